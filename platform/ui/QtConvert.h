#pragma once
// Conversions between the controls' value types and Qt's (inside the platform only).

#include "platform/ui/Types.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QString>

#include <string>

class QWidget;

inline QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text)
{
    return text.toStdString();
}

// System colours come from the application palette.
QColor ToQColor(TColor color);
// A font with the family, pixel height and style bits of font.
QFont ToQFont(const TFont& font);
// Applies a cursor to a widget; crDefault takes the parent's.
void ApplyCursor(QWidget* widget, TCursor cursor);
Qt::CursorShape ToCursorShape(TCursor cursor);
QKeySequence ToKeySequence(TShortCut shortCut);
