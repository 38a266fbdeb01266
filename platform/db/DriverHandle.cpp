/*
 * Fetches the raw C handle from a Qt connection's driver without opening the connection; the
 * driver keeps ownership.
 */
#include "platform/db/DriverHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <cstring>

const void* DriverHandle(const std::string& connectionName, std::initializer_list<const char*> typeNames)
{
    QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(connectionName), false);
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid())
        return nullptr;
    // The variant holds the pointer itself, so its data is read as a pointer to a pointer, once
    // the type name matches.
    for (const char* typeName : typeNames)
        if (std::strcmp(handle.typeName(), typeName) == 0)
            return *static_cast<void* const*>(handle.constData());
    return nullptr;
}
