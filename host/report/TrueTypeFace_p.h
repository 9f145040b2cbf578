#pragma once
// A TrueType face read from the tables of a QRawFont: what a PDF font descriptor states of it
// (name, metrics, advances) and a subset of it to embed, the glyphs a document uses kept under
// their own ids so that the text's glyph ids stay valid.

#include <QByteArray>
#include <QRawFont>
#include <QRectF>
#include <vector>

namespace lirk::report {

class TrueTypeFace {
public:
    explicit TrueTypeFace(const QRawFont& font);
    /// False when the face has no TrueType outlines (no 'glyf' table) or a table is short.
    bool isValid() const { return m_valid; }

    int unitsPerEm() const { return m_unitsPerEm; }
    int glyphCount() const { return m_glyphCount; }
    QByteArray postScriptName() const { return m_postScriptName; }
    QRectF boundingBox() const { return m_bbox; } // in font units, y up
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int capHeight() const { return m_capHeight; }
    double italicAngle() const { return m_italicAngle; }
    bool fixedPitch() const { return m_fixedPitch; }
    bool serif() const { return m_serif; }
    /// Advance of a glyph in font units.
    int advance(quint32 glyph) const;

    /// The face with only the glyphs marked in used (and those their composites are made
    /// of, and glyph 0) keeping their outlines, unhinted, as a TrueType file for FontFile2.
    QByteArray subset(const std::vector<bool>& used) const;

private:
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf;
    QByteArray m_postScriptName;
    QRectF m_bbox;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    int m_metricCount = 0;
    int m_ascent = 0, m_descent = 0, m_capHeight = 0;
    double m_italicAngle = 0;
    bool m_fixedPitch = false;
    bool m_serif = false;
    bool m_longLoca = false;
    bool m_valid = false;

    quint32 glyphOffset(quint32 glyph) const;
};

} // namespace lirk::report
