#include "host/report/TrueTypeFace_p.h"

#include <QtEndian>
#include <algorithm>
#include <map>

namespace lirk::report {

namespace {

quint16 U16(const QByteArray& table, qsizetype at)
{
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}

qint16 S16(const QByteArray& table, qsizetype at)
{
    return qint16(U16(table, at));
}

quint32 U32(const QByteArray& table, qsizetype at)
{
    return at + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + at) : 0;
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
        if (id != 6 || strings + offset + length > name.size())
            continue;
        const QByteArray bytes = name.mid(strings + offset, length);
        QByteArray ascii;
        if (platform == 3 || platform == 0) {
            for (qsizetype c = 1; c < bytes.size(); c += 2)
                ascii += bytes[c];
        } else if (platform == 1) {
            ascii = bytes;
        }
        if (!ascii.isEmpty() && (found.isEmpty() || platform == 3))
            found = ascii;
    }
    QByteArray clean;
    for (const char c : found)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            clean += c;
    return clean;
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
    m_cvt = font.fontTable("cvt ");
    m_fpgm = font.fontTable("fpgm");
    m_prep = font.fontTable("prep");
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || m_glyf.isEmpty() || m_loca.isEmpty())
        return;
    m_unitsPerEm = std::max<int>(U16(m_head, 18), 16);
    m_bbox = QRectF(QPointF(S16(m_head, 36), S16(m_head, 38)), QPointF(S16(m_head, 40), S16(m_head, 42)));
    m_longLoca = S16(m_head, 50) == 1;
    m_glyphCount = U16(m_maxp, 4);
    m_metricCount = U16(m_hhea, 34);
    m_ascent = S16(m_hhea, 4);
    m_descent = S16(m_hhea, 6);
    if (m_loca.size() < (qsizetype(m_glyphCount) + 1) * (m_longLoca ? 4 : 2) || m_metricCount < 1
        || m_hmtx.size() < qsizetype(m_metricCount) * 4)
        return;
    const QByteArray os2 = font.fontTable("OS/2");
    m_capHeight = U16(os2, 0) >= 2 ? S16(os2, 88) : m_ascent;
    m_serif = os2.size() > 32 && quint8(os2[32]) == 2 && quint8(os2[33]) >= 2 && quint8(os2[33]) <= 10;
    const QByteArray post = font.fontTable("post");
    m_italicAngle = qint32(U32(post, 4)) / 65536.0;
    m_fixedPitch = U32(post, 12) != 0;
    m_postScriptName = PostScriptName(font.fontTable("name"));
    if (m_postScriptName.isEmpty())
        m_postScriptName = (font.familyName() + u'-' + font.styleName()).toLatin1().replace(' ', "");
    m_valid = true;
}

int TrueTypeFace::advance(quint32 glyph) const
{
    const quint32 metric = std::min<quint32>(glyph, quint32(m_metricCount - 1));
    return U16(m_hmtx, qsizetype(metric) * 4);
}

quint32 TrueTypeFace::glyphOffset(quint32 glyph) const
{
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
        if (g >= keep.size() || keep[g])
            continue;
        keep[g] = true;
        const quint32 start = glyphOffset(g), end = glyphOffset(g + 1);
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
    QByteArray glyf, loca;
    loca.reserve((qsizetype(m_glyphCount) + 1) * 4);
    for (quint32 g = 0; g < quint32(m_glyphCount); ++g) {
        Put32(loca, quint32(glyf.size()));
        if (!keep[g])
            continue;
        const quint32 start = glyphOffset(g), end = glyphOffset(g + 1);
        if (end > start && end <= quint32(m_glyf.size())) {
            glyf.append(m_glyf.constData() + start, end - start);
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    Put32(loca, quint32(glyf.size()));
    QByteArray head = m_head;
    head[50] = 0;
    head[51] = 1; // long offsets
    std::fill(head.begin() + 8, head.begin() + 12, '\0'); // checkSumAdjustment, set below

    std::map<QByteArray, const QByteArray*> tables { { "glyf", &glyf }, { "head", &head }, { "hhea", &m_hhea },
        { "hmtx", &m_hmtx }, { "loca", &loca }, { "maxp", &m_maxp } };
    if (!m_cvt.isEmpty())
        tables["cvt "] = &m_cvt;
    if (!m_fpgm.isEmpty())
        tables["fpgm"] = &m_fpgm;
    if (!m_prep.isEmpty())
        tables["prep"] = &m_prep;
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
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
    const quint32 adjustment = 0xB1B0AFBA - Checksum(file);
    for (int b = 0; b < 4; ++b)
        file[headAt + 8 + b] = char(adjustment >> (24 - 8 * b));
    return file;
}

} // namespace lirk::report
