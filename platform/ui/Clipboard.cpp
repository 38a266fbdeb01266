/*
 * Passes plain text to and from Qt's clipboard, which needs a QGuiApplication to exist first.
 */
#include "platform/ui/Clipboard.h"

#include "platform/ui/QtConvert.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(ToQString(text));
}

std::string ClipboardText()
{
    return FromQString(QGuiApplication::clipboard()->text());
}
