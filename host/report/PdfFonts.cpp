/*
 * Gives each font face met an index, gathers the glyphs drawn with it and the text they stand for,
 * and writes the font objects once the document's content is complete. fontOf() supplies the index
 * that width() and use() take; -1 must not be passed on to them. finish() has to follow the last
 * use(), because the embedded subset, the width list and the ToUnicode map are all made from the
 * glyphs marked by then.
 */
#include "host/report/PdfFonts_p.h"

#include <QCryptographicHash>
#include <cmath>

namespace lirk::report {

namespace {

void AppendHex16(QByteArray& out, uint value)
{
    static const char digits[] = "0123456789ABCDEF";
    out.append(digits[(value >> 12) & 15]).append(digits[(value >> 8) & 15]);
    out.append(digits[(value >> 4) & 15]).append(digits[value & 15]);
}

// The code points of text, each with the glyph raw's character map gives it.
struct MappedChar {
    QString text;
    quint32 glyph = 0;
};

std::vector<MappedChar> CharsOf(const QRawFont& raw, const QString& text)
{
    std::vector<MappedChar> chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units but must yield one entry, so
        // U+1F600 advances i by two. A high surrogate at the very end is taken alone.
        const int length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        MappedChar c { text.mid(i, length) };
        int count = 1;
        raw.glyphIndexesForChars(text.constData() + i, length, &c.glyph, &count);
        chars.push_back(std::move(c));
        i += length - 1;
    }
    return chars;
}

// "ABCDEF+": a subset's tag, made from what it holds, so that two subsets of a face differ.
QByteArray SubsetTag(const std::vector<bool>& used)
{
    // One bit per glyph, eight to a byte: glyph 10 sets bit 2 of byte 1. The same set of glyphs in
    // a face of the same glyph count gives the same tag.
    QByteArray bits(qsizetype((used.size() + 7) / 8), '\0');
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g])
            bits[qsizetype(g / 8)] = char(bits[qsizetype(g / 8)] | (1 << (g % 8)));
    const QByteArray hash = QCryptographicHash::hash(bits, QCryptographicHash::Sha1);
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag += char('A' + quint8(hash[i]) % 26);
    return tag + '+';
}

} // namespace

// A face that is not valid is stored too, with a null face, so that fontOf() finds it next time
// and answers -1 without parsing it again. The returned reference holds only until the next add().
PdfFonts::Font& PdfFonts::add(const QRawFont& raw)
{
    Font font;
    font.raw = raw;
    font.family = raw.familyName();
    font.style = raw.styleName();
    font.weight = raw.weight();
    font.slant = raw.style();
    auto face = std::make_unique<TrueTypeFace>(raw);
    if (face->isValid()) {
        font.face = std::move(face);
        // Reserved now so that resources() can name the font before writeFont() has written it.
        font.object = m_file.reserve();
        const size_t glyphs = size_t(font.face->glyphCount());
        font.widths.assign(glyphs, -1.0f);
        font.used.assign(glyphs, false);
        font.unicode.resize(glyphs);
    }
    m_fonts.push_back(std::move(font));
    return m_fonts.back();
}

// Size is not compared, so 9 and 12 point text of one face share an index and one embedded subset.
int PdfFonts::fontOf(const QRawFont& raw)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const Font& font = m_fonts[i];
        if (font.weight == raw.weight() && font.slant == raw.style() && font.family == raw.familyName()
            && font.style == raw.styleName())
            return font.face ? int(i) : -1;
    }
    // The condition is evaluated first, so size() already counts the new entry.
    return add(raw).face ? int(m_fonts.size() - 1) : -1;
}

double PdfFonts::width(int index, quint32 glyph)
{
    Font& font = m_fonts[size_t(index)];
    if (glyph >= font.widths.size())
        return 0.0;
    float& w = font.widths[glyph];
    // Rounded to a tenth, the precision writeFont() prints, so that text is placed by the same
    // widths the file declares. An advance of 1139 in a 2048 unit em gives 5562, then 556.2.
    if (w < 0)
        w = float(std::round(font.face->advance(glyph) * 10000.0 / font.face->unitsPerEm()) / 10.0);
    return w;
}

void PdfFonts::use(int index, const QGlyphRun& run, const QString& text, bool onlyRun)
{
    Font& font = m_fonts[size_t(index)];
    const QList<quint32> glyphs = run.glyphIndexes();
    for (quint32 g : glyphs)
        if (g < font.used.size())
            font.used[g] = true;
    const std::vector<MappedChar> chars = CharsOf(run.rawFont(), text);
    // The first meaning learned for a glyph stays; later text cannot replace it, and an empty
    // string teaches nothing.
    auto learn = [&](quint32 glyph, const QString& stands) {
        if (glyph < font.unicode.size() && font.unicode[glyph].isEmpty() && !stands.isEmpty())
            font.unicode[glyph] = stands;
    };
    if (!onlyRun) {
        // Runs of several fonts: each glyph by the character that maps to it.
        for (quint32 g : glyphs)
            for (const MappedChar& c : chars)
                if (c.glyph == g) {
                    learn(g, c.text);
                    break;
                }
        return;
    }
    // One run for the whole text: glyphs follow the characters in order; a glyph that no
    // character maps to (a ligature) stands for those up to the next glyph's character.
    size_t at = 0;
    // With the text "office" shaped as o, ffi, c, e: o matches and moves at to 1; ffi matches no
    // character, so the search for c stops at 4 and the ligature learns characters 1 to 3; c then
    // matches at 4.
    for (qsizetype j = 0; j < glyphs.size(); ++j) {
        if (at < chars.size() && chars[at].glyph == glyphs[j]) {
            learn(glyphs[j], chars[at++].text);
            continue;
        }
        size_t next = at;
        if (j + 1 < glyphs.size()) {
            while (next < chars.size() && chars[next].glyph != glyphs[j + 1])
                ++next;
            // The next glyph has no character of its own either, as with two ligatures in a row.
            // The split between them is unknown, so nothing is learned and at stays put.
            if (next == chars.size())
                continue;
        } else {
            // The last glyph takes all the characters that remain.
            next = chars.size();
        }
        QString stands;
        for (size_t c = at; c < next; ++c)
            stands += chars[c].text;
        learn(glyphs[j], stands);
        at = next;
    }
}

// Names follow the index in m_fonts, so a face without an embedded font leaves a gap, such as F1
// followed by F3.
QByteArray PdfFonts::resources() const
{
    QByteArray out;
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].face)
            out += "/" + name(int(i)) + " " + QByteArray::number(m_fonts[i].object) + " 0 R";
    return out;
}

void PdfFonts::finish()
{
    for (Font& font : m_fonts)
        if (font.face)
            writeFont(font);
}

// Objects are written from the inside out, because each one names the number of those before it:
// font program, descriptor, CID font, ToUnicode map and finally the Type0 font under its reserved
// number.
void PdfFonts::writeFont(Font& font)
{
    PdfFile& file = m_file;
    const TrueTypeFace& face = *font.face;
    // width() wants an index, so font must be an element of m_fonts and not a copy.
    const int index = int(&font - m_fonts.data());
    const double toThousandths = 1000.0 / face.unitsPerEm();
    auto scaled = [&](QByteArray& out, double units) { AppendPdfNumber(out, units * toThousandths, 0); };

    const QByteArray program = face.subset(font.used);
    // /Length1 is the size before deflating; writeStream() adds the stored size as /Length.
    const int fontFile = file.writeStream(0, "/Length1 " + QByteArray::number(program.size()), program);
    const QByteArray baseName = SubsetTag(font.used) + face.postScriptName();

    QByteArray descriptor = "<</Type/FontDescriptor/FontName/" + baseName;
    int flags = 4; // symbolic: glyphs are named by id, not by a standard encoding
    if (face.fixedPitch())
        flags |= 1;
    if (face.serif())
        flags |= 2;
    if (face.italicAngle() != 0)
        flags |= 64;
    descriptor += "/Flags " + QByteArray::number(flags) + "/FontBBox[";
    const QRectF box = face.boundingBox();
    for (double v : { box.left(), box.top(), box.right(), box.bottom() }) {
        scaled(descriptor, v);
        descriptor += ' ';
    }
    descriptor += "]/ItalicAngle ";
    AppendPdfNumber(descriptor, face.italicAngle(), 2);
    descriptor += "/Ascent ";
    scaled(descriptor, face.ascent());
    descriptor += "/Descent ";
    scaled(descriptor, face.descent());
    descriptor += "/CapHeight ";
    scaled(descriptor, face.capHeight());
    // The stem width is an estimate from the weight, not a value read from the face.
    descriptor += "/StemV " + QByteArray(font.weight >= QFont::Bold ? "120" : "80");
    descriptor += "/FontFile2 " + QByteArray::number(fontFile) + " 0 R>>";
    const int descriptorObject = file.write(0, descriptor);

    QByteArray widths = "[";
    // Neighbouring used glyphs share one bracket: with 3, 4 and 7 used the array reads [3[w3
    // w4]7[w7]]. Unused glyphs get no entry.
    for (size_t g = 0; g < font.used.size();) {
        if (!font.used[g]) {
            ++g;
            continue;
        }
        widths += QByteArray::number(qulonglong(g)) + "[";
        for (; g < font.used.size() && font.used[g]; ++g) {
            AppendPdfNumber(widths, width(index, quint32(g)), 1);
            widths += ' ';
        }
        widths.chop(1);
        widths += "]";
    }
    widths += "]";
    const int cidFont = file.write(0,
        "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + baseName
            + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
            + QByteArray::number(descriptorObject) + " 0 R/CIDToGIDMap/Identity/W " + widths + ">>");

    QByteArray cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<quint32> mapped;
    for (size_t g = 0; g < font.unicode.size(); ++g)
        if (font.used[g] && !font.unicode[g].isEmpty())
            mapped.push_back(quint32(g));
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        cmap += QByteArray::number(qulonglong(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += '<';
            AppendHex16(cmap, mapped[i]);
            cmap += "><";
            // Written as UTF-16 units, so a ligature or a surrogate pair simply gives a longer
            // string: ffi becomes 006600660069.
            for (const QChar c : font.unicode[mapped[i]])
                AppendHex16(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    const int toUnicode = file.writeStream(0, {}, cmap);

    file.write(font.object,
        "<</Type/Font/Subtype/Type0/BaseFont/" + baseName + "/Encoding/Identity-H/DescendantFonts["
            + QByteArray::number(cidFont) + " 0 R]/ToUnicode " + QByteArray::number(toUnicode) + " 0 R>>");
}

} // namespace lirk::report
