/*
 * The constructor copies a font's tables, checks their sizes and reads the descriptor values,
 * setting m_valid as its last step; advance() and subset() rely on those checks. subset() first
 * gathers the used glyphs and the parts of composites, then rebuilds the outlines and their
 * offsets, shortens the metrics to match, and writes six tables with their directory and
 * checksums. Numbers in these tables are big-endian, read and written through the small helpers.
 */
#include "host/report/TrueTypeFace_p.h"

#include <algorithm>
#include <map>

namespace lirk::report {

namespace {

// Bytes read one by one: GCC's bounds check takes a memcpy from an empty table's shared
// buffer for an overrun at -O2, even behind the size test.
quint8 Byte(const QByteArray& table, qsizetype at)
{
    return quint8(table.at(at));
}

quint16 U16(const QByteArray& table, qsizetype at)
{
    // A read that would run past the end gives 0, so an absent optional table reads as zeros and
    // needs no test by the caller.
    return at + 2 <= table.size() ? quint16(Byte(table, at) << 8 | Byte(table, at + 1)) : 0;
}

qint16 S16(const QByteArray& table, qsizetype at)
{
    return qint16(U16(table, at));
}

quint32 U32(const QByteArray& table, qsizetype at)
{
    return at + 4 <= table.size() ? quint32(U16(table, at)) << 16 | U16(table, at + 2) : 0;
}

void Put16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xff));
}

void Put32(QByteArray& out, quint32 v)
{
    Put16(out, quint16(v >> 16));
    Put16(out, quint16(v & 0xffff));
}

quint32 Checksum(const QByteArray& table)
{
    quint32 sum = 0;
    // The table is summed as big-endian words modulo 2^32, the last one filled up with zeros: 00
    // 01 00 00 80 gives 0x00010000 + 0x80000000 = 0x80010000.
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = (word << 8) | quint8(i + b < table.size() ? table[i + b] : 0);
        sum += word;
    }
    return sum;
}

// The PostScript name (name id 6), as PDF names a font: Windows' UTF-16 record first, else the
// Macintosh one; letters, digits and a few signs only.
QByteArray PostScriptName(const QByteArray& name)
{
    const int count = U16(name, 2);
    const int strings = U16(name, 4);
    QByteArray found;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = U16(name, record), id = U16(name, record + 6);
        const int length = U16(name, record + 8), offset = U16(name, record + 10);
        // A record whose text would reach past the table is passed over, so mid() below returns
        // the full length.
        if (id != 6 || strings + offset + length > name.size())
            continue;
        const QByteArray bytes = name.mid(strings + offset, length);
        QByteArray ascii;
        if (platform == 3 || platform == 0) {
            // The low byte of a big-endian UTF-16 unit is the second one, hence the start at 1: 00
            // 41 gives 'A'.
            for (qsizetype c = 1; c < bytes.size(); c += 2)
                ascii += bytes[c];
        } else if (platform == 1) {
            ascii = bytes;
        }
        // A platform 3 record replaces whatever was found before it; the others count only while
        // nothing has been found.
        if (!ascii.isEmpty() && (found.isEmpty() || platform == 3))
            found = ascii;
    }
    QByteArray clean;
    for (const char c : found)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            clean += c;
    return clean;
}

// A glyph without its hinting instructions: a PDF is drawn at any size on any device, and its
// readers set glyphs unhinted. Without them the face needs no programs ('fpgm', 'prep', 'cvt ').
QByteArray WithoutInstructions(QByteArray glyph)
{
    if (glyph.size() < 10)
        return glyph;
    const qint16 contours = S16(glyph, 0);
    if (contours >= 0) {
        // The end points of the contours, two bytes each, follow the 10-byte header, then comes
        // the instruction length. With 2 contours the length is at 14 and the instructions start
        // at 16.
        const qsizetype lengthAt = 10 + qsizetype(contours) * 2;
        const qsizetype length = U16(glyph, lengthAt);
        if (lengthAt + 2 + length > glyph.size())
            return glyph;
        glyph.remove(lengthAt + 2, length);
        glyph[lengthAt] = 0;
        glyph[lengthAt + 1] = 0;
        return glyph;
    }
    qsizetype at = 10;
    for (;;) {
        const qsizetype flagsAt = at;
        const quint16 flags = U16(glyph, at);
        // A component is its flags and glyph id (4 bytes), two offsets as words or bytes, then a
        // scale of 2, 4 or 8 bytes or none. Flags 0x0003 thus take 4 + 4 = 8 bytes.
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        at += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
        if (at > glyph.size())
            return glyph;
        if (!(flags & 0x0020)) {
            if (flags & 0x0100) { // instructions follow the last component
                // The instruction flag lies in the high byte, so that byte alone is rewritten; the
                // cut then drops the instruction count along with the instructions.
                glyph[flagsAt] = char((flags & ~0x0100) >> 8);
                glyph.truncate(at);
            }
            return glyph;
        }
    }
}

} // namespace

TrueTypeFace::TrueTypeFace(const QRawFont& font)
{
    m_head = font.fontTable("head");
    m_hhea = font.fontTable("hhea");
    m_maxp = font.fontTable("maxp");
    m_hmtx = font.fontTable("hmtx");
    m_loca = font.fontTable("loca");
    m_glyf = font.fontTable("glyf");
    // These sizes cover the fixed offsets read below. Either early return leaves m_valid false.
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || m_glyf.isEmpty() || m_loca.isEmpty())
        return;
    m_unitsPerEm = std::max<int>(U16(m_head, 18), 16);
    m_bbox = QRectF(QPointF(S16(m_head, 36), S16(m_head, 38)), QPointF(S16(m_head, 40), S16(m_head, 42)));
    m_longLoca = S16(m_head, 50) == 1;
    m_glyphCount = U16(m_maxp, 4);
    m_metricCount = U16(m_hhea, 34);
    m_ascent = S16(m_hhea, 4);
    m_descent = S16(m_hhea, 6);
    // The offsets number one more than the glyphs, as a glyph ends where the next one starts: 100
    // glyphs in the short form need 202 bytes. glyphOffset(g + 1) depends on this for the last
    // glyph.
    if (m_loca.size() < (qsizetype(m_glyphCount) + 1) * (m_longLoca ? 4 : 2) || m_metricCount < 1
        || m_hmtx.size() < qsizetype(m_metricCount) * 4)
        return;
    const QByteArray os2 = font.fontTable("OS/2");
    m_capHeight = U16(os2, 0) >= 2 ? S16(os2, 88) : m_ascent;
    m_serif = os2.size() > 32 && quint8(os2[32]) == 2 && quint8(os2[33]) >= 2 && quint8(os2[33]) <= 10;
    const QByteArray post = font.fontTable("post");
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -12 degrees.
    m_italicAngle = qint32(U32(post, 4)) / 65536.0;
    m_fixedPitch = U32(post, 12) != 0;
    m_postScriptName = PostScriptName(font.fontTable("name"));
    if (m_postScriptName.isEmpty())
        m_postScriptName = (font.familyName() + u'-' + font.styleName()).toLatin1().replace(' ', "");
    m_valid = true;
}

int TrueTypeFace::advance(quint32 glyph) const
{
    // Glyphs past the last whole metric share its advance: with 3 metrics, glyph 10 reads metric
    // 2, at byte 8.
    const quint32 metric = std::min<quint32>(glyph, quint32(m_metricCount - 1));
    return U16(m_hmtx, qsizetype(metric) * 4);
}

quint32 TrueTypeFace::glyphOffset(quint32 glyph) const
{
    // The short form stores half the offset, so 500 means byte 1000.
    return m_longLoca ? U32(m_loca, qsizetype(glyph) * 4) : quint32(U16(m_loca, qsizetype(glyph) * 2)) * 2;
}

QByteArray TrueTypeFace::subset(const std::vector<bool>& used) const
{
    std::vector<bool> keep(size_t(m_glyphCount), false);
    std::vector<quint32> pending;
    for (size_t g = 0; g < used.size() && g < keep.size(); ++g)
        if (used[g])
            pending.push_back(quint32(g));
    pending.push_back(0);
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        // Testing keep before going on handles a part shared by several composites once, and ends
        // the loop even if composites refer to each other.
        if (g >= keep.size() || keep[g])
            continue;
        keep[g] = true;
        const quint32 start = glyphOffset(g), end = glyphOffset(g + 1);
        // An empty glyph has equal offsets, and a contour count of zero or more marks a simple
        // one; neither has parts to follow.
        if (end <= start + 10 || end > quint32(m_glyf.size()) || S16(m_glyf, start) >= 0)
            continue;
        // A composite glyph: its parts are kept with it.
        qsizetype at = start + 10;
        for (;;) {
            const quint16 flags = U16(m_glyf, at);
            pending.push_back(U16(m_glyf, at + 2));
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            at += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
            if (!(flags & 0x0020) || at >= end)
                break;
        }
    }
    // Glyphs past the last one kept are left out: their ids are not used.
    quint32 glyphs = quint32(m_glyphCount);
    // If 40 is the highest id kept, 41 glyphs remain. Glyph 0 was kept above, so at least one is
    // left.
    while (glyphs > 1 && !keep[glyphs - 1])
        --glyphs;
    QByteArray glyf, loca;
    loca.reserve((qsizetype(glyphs) + 1) * 4);
    for (quint32 g = 0; g < glyphs; ++g) {
        // The offset is noted before the outline is added, so a glyph not kept gets the same
        // offset as its successor, which marks it as empty while its id stays in place.
        Put32(loca, quint32(glyf.size()));
        if (!keep[g])
            continue;
        const quint32 start = glyphOffset(g), end = glyphOffset(g + 1);
        if (end > start && end <= quint32(m_glyf.size())) {
            glyf.append(WithoutInstructions(m_glyf.mid(start, end - start)));
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    Put32(loca, quint32(glyf.size()));
    QByteArray head = m_head;
    head[50] = 0;
    head[51] = 1; // long offsets
    // The field must be zero while the checksums of this table and of the whole file are taken.
    std::fill(head.begin() + 8, head.begin() + 12, '\0'); // checkSumAdjustment, set below
    QByteArray maxp = m_maxp;
    maxp[4] = char(glyphs >> 8);
    maxp[5] = char(glyphs & 0xff);
    // With 3 whole metrics and 41 glyphs, hmtx below takes 3 * 4 + 38 * 2 = 88 bytes; with 300
    // metrics, 41 whole ones and no bearings.
    const quint32 metrics = std::min<quint32>(quint32(m_metricCount), glyphs);
    QByteArray hhea = m_hhea;
    hhea[34] = char(metrics >> 8);
    hhea[35] = char(metrics & 0xff);
    // Whole metrics for the first ones, then left side bearings alone, as the face has them.
    const QByteArray hmtx = m_hmtx.left(qsizetype(metrics) * 4 + qsizetype(glyphs - metrics) * 2);

    // The map sorts by tag, which is the order the table directory has to be in.
    std::map<QByteArray, const QByteArray*> tables { { "glyf", &glyf }, { "head", &head }, { "hhea", &hhea },
        { "hmtx", &hmtx }, { "loca", &loca }, { "maxp", &maxp } };
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // The header wants the largest power of two within the count, for binary search: 6 tables give
    // power 4 and log2 2, hence 64, 2 and 32 in the three fields below.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    Put32(file, 0x00010000);
    Put16(file, count);
    Put16(file, quint16(power * 16));
    Put16(file, log2);
    Put16(file, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * count;
    QByteArray body;
    qsizetype headAt = 0;
    for (const auto& [tag, table] : tables) {
        file.append(tag);
        Put32(file, Checksum(*table));
        Put32(file, offset + quint32(body.size()));
        Put32(file, quint32(table->size()));
        if (tag == "head")
            headAt = offset + body.size();
        body.append(*table);
        while (body.size() % 4)
            body.append('\0');
    }
    file.append(body);
    // The tables are padded to four bytes, so the adjustment fills exactly one word of the sum,
    // and storing it brings the file's total to the constant. The subtraction wraps as unsigned.
    const quint32 adjustment = 0xB1B0AFBA - Checksum(file);
    for (int b = 0; b < 4; ++b)
        file[headAt + 8 + b] = char(adjustment >> (24 - 8 * b));
    return file;
}

} // namespace lirk::report
