/*
 * Adds each file in the resource folder :/icons to a single QIcon.
 */
#include "host/ProgramIcon.h"

#include <QDir>
#include <QFileInfo>

QIcon ProgramIcon()
{
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}
