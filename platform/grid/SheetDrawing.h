#pragma once
// A page of a printed sheet laid out beforehand: everything painted on it, in
// the device's units. The pages of a grid sheet are laid out one at a time as
// they print; all of them at once measure the painting alone.

#include "platform/core/Api.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;
class TNextGrid;
struct TGridSheet;

struct TSheetDrawing {
    // A text the painter places in its box.
    struct TBoxText {
        QRectF Box;
        int Flags = 0; // Qt::AlignmentFlag and Qt::TextFlag
        QFont Font;
        QString Text;
    };
    // A cell's line, its glyphs shaped beforehand, from its baseline's left end.
    struct TGlyphs {
        QPointF Baseline;
        QGlyphRun Run;
    };
    std::vector<QRectF> Fills; // in the header's grey, under the rest
    std::vector<QLineF> Lines;
    std::vector<TBoxText> Texts;
    std::vector<TGlyphs> Glyphs;
};

// The header's grey.
PLATFORM_API QColor SheetFillColor();
// The pen of the sheet's lines on a device.
PLATFORM_API QPen SheetPen(const QPaintDevice& device);

// Every page of the grid's sheet as printed on device.
PLATFORM_API std::vector<TSheetDrawing> DrawGridSheet(const TNextGrid& grid, const TGridSheet& sheet,
                                                      const QPaintDevice& device);
