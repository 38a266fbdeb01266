#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor ToQColor(TColor color)
{
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QApplication::palette();
        switch (color & 0xFFu) {
        case 5: return palette.color(QPalette::Base);            // window background
        case 8: return palette.color(QPalette::Text);            // window text
        case 30: return palette.color(QPalette::Window);         // menu bar
        default: return palette.color(QPalette::Button);         // button face and the rest
        }
    }
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

QFont ToQFont(const TFont& font)
{
    QFont result;
    // The common Chinese system face falls back to the CJK fonts of this machine.
    result.setFamilies({ToQString(font.Name), QStringLiteral("SimSun"),
                        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    // Negative heights give the character height; positive ones the cell height.
    int pixels = font.Height < 0 ? -font.Height : font.Height * 7 / 8;
    if (pixels > 0)
        result.setPixelSize(pixels);
    result.setBold(font.Style & fsBold);
    result.setItalic(font.Style & fsItalic);
    result.setUnderline(font.Style & fsUnderline);
    result.setStrikeOut(font.Style & fsStrikeOut);
    return result;
}

Qt::CursorShape ToCursorShape(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass: return Qt::WaitCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    default: return Qt::ArrowCursor;
    }
}

void ApplyCursor(QWidget* widget, TCursor cursor)
{
    if (!widget)
        return;
    if (cursor == crDefault)
        widget->unsetCursor();
    else
        widget->setCursor(ToCursorShape(cursor));
}

QKeySequence ToKeySequence(TShortCut shortCut)
{
    if (shortCut == 0)
        return {};
    int key = int(shortCut & 0xFFu);
    if (key >= 'a' && key <= 'z')
        key = key - 'a' + 'A';
    int combined = key == VK_INSERT ? int(Qt::Key_Insert) : key; // letters and digits share their Qt key codes
    if (shortCut & ssShift)
        combined |= Qt::SHIFT;
    if (shortCut & ssCtrl)
        combined |= Qt::CTRL;
    if (shortCut & ssAlt)
        combined |= Qt::ALT;
    return QKeySequence(combined);
}
