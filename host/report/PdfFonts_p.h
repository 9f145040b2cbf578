#pragma once
// The fonts of a PDF document: each face met is embedded once as a CIDFontType2 font (glyph
// ids as character codes, Identity-H), its TrueType file cut to the glyphs the document
// uses, with the widths the glyphs are placed by and a ToUnicode map, so that text copied
// or searched in a reader reads as it was written.

#include "host/report/PdfFile_p.h"
#include "host/report/TrueTypeFace_p.h"

#include <QByteArray>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <memory>
#include <vector>

namespace lirk::report {

class PdfFonts {
public:
    explicit PdfFonts(PdfFile& file)
        : m_file(file)
    {
    }
    /// The document's font for raw's face, or -1 when the face has no TrueType outlines
    /// (its glyphs are then drawn as shapes).
    int fontOf(const QRawFont& raw);
    /// Glyph width as PDF places it, in thousandths of the font size.
    double width(int font, quint32 glyph);
    /// Marks run's glyphs used by font and learns the characters they stand for from text
    /// (the whole text the run was shaped from).
    void use(int font, const QGlyphRun& run, const QString& text, bool onlyRun);
    /// "/F1 n 0 R/F2 ..." for a resource dictionary; the objects are written by finish().
    QByteArray resources() const;
    QByteArray name(int font) const { return "F" + QByteArray::number(font + 1); }
    /// Writes every font's objects (their Type0 object numbers were reserved when met).
    void finish();

private:
    struct Font {
        QRawFont raw; // at the size first met
        QString family, style;
        int weight = 0;
        QFont::Style slant = QFont::StyleNormal;
        std::unique_ptr<TrueTypeFace> face; // null when not TrueType
        int object = 0; // of its Type0 font
        std::vector<float> widths; // per glyph, -1 while not yet read
        std::vector<bool> used;
        std::vector<QString> unicode; // per glyph, the characters it stands for
    };
    Font& add(const QRawFont& raw);
    void writeFont(Font& font);

    PdfFile& m_file;
    std::vector<Font> m_fonts;
};

} // namespace lirk::report
