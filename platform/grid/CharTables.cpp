/*
 * Measures texts and builds their glyph runs from two tables with a slot for each of the 65,536
 * UTF-16 units. A slot starts with a negative advance and is filled from the font the first time
 * its unit is met, so later texts only add up stored numbers. Surrogate pairs have no slot and are
 * asked of the font each time.
 */
#include "platform/grid/CharTables.h"

namespace {

constexpr size_t Units = 0x10000;

} // namespace

TAdvanceTable::TAdvanceTable(const QFontMetricsF& metrics) : FMetrics(metrics), FAdvances(Units, -1) {}

double TAdvanceTable::Advance(QChar c)
{
    // A reference, so the measured advance lands in the table.
    double& advance = FAdvances[c.unicode()];
    if (advance < 0)
        advance = FMetrics.horizontalAdvance(c);
    return advance;
}

double TAdvanceTable::Width(const QString& text)
{
    double width = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isHighSurrogate() && at + 1 < text.size()) { // a pair, measured as one character
            width += FMetrics.horizontalAdvance(text.mid(at, 2));
            ++at;
            continue;
        }
        width += Advance(text[at]);
    }
    return width;
}

TGlyphTable::TGlyphTable(const QRawFont& font) : FFont(font), FGlyphs(Units) {}

const TGlyphTable::TGlyph& TGlyphTable::Of(QChar c)
{
    TGlyph& glyph = FGlyphs[c.unicode()];
    if (glyph.Advance < 0) {
        const QList<quint32> indexes = FFont.glyphIndexesForString(QString(c));
        // value(0) falls back to 0 when the font returns no index.
        glyph.Index = indexes.value(0);
        glyph.Advance = FFont.advancesForGlyphIndexes({glyph.Index}).value(0).x();
    }
    return glyph;
}

QGlyphRun TGlyphTable::Run(const QString& text, double& width)
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    width = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The position is the width so far, taken before this glyph's advance is added: advances
        // of 5 and 7 give positions 0 and 5 and a width of 12.
        positions.append(QPointF(width, 0));
        if (text[at].isHighSurrogate() && at + 1 < text.size()) { // a pair: one glyph, not kept
            const QList<quint32> pair = FFont.glyphIndexesForString(text.mid(at, 2));
            indexes.append(pair.value(0));
            width += FFont.advancesForGlyphIndexes({pair.value(0)}).value(0).x();
            ++at;
            continue;
        }
        const TGlyph& glyph = Of(text[at]);
        indexes.append(glyph.Index);
        width += glyph.Advance;
    }
    QGlyphRun run;
    run.setRawFont(FFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}
