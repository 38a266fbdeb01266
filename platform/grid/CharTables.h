#pragma once
// The per-character figures of a font, each character looked up once: what a
// sheet measures and draws for many cells. Texts are taken as the sums of
// their characters' advances (no kerning), as the sheet lays them out.

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <vector>

// The advances of a font's characters in a device's units.
class TAdvanceTable {
public:
    explicit TAdvanceTable(const QFontMetricsF& metrics);
    // The width of a text on one line.
    double Width(const QString& text);

private:
    double Advance(QChar c);

    QFontMetricsF FMetrics;
    std::vector<double> FAdvances; // by UTF-16 unit; negative: not measured yet
};

// The glyphs of a raw font's characters with their advances.
class TGlyphTable {
public:
    explicit TGlyphTable(const QRawFont& font);
    // The glyphs of a text placed one after the other from 0, and its width.
    QGlyphRun Run(const QString& text, double& width);

private:
    struct TGlyph {
        quint32 Index = 0;
        double Advance = -1; // negative: not looked up yet
    };
    const TGlyph& Of(QChar c);

    QRawFont FFont;
    std::vector<TGlyph> FGlyphs; // by UTF-16 unit
};
