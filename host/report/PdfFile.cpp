/*
 * Collects PDF bytes in a buffer, appends them to the file about a megabyte at a time and
 * remembers where each numbered object starts. open() comes first, then the objects in any order,
 * and finish() last, which turns the remembered offsets into the cross-reference table. A failed
 * write or compression only sets m_failed; the caller learns of it from finish().
 */
#include "host/report/PdfFile_p.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <zlib.h>

namespace lirk::report {

namespace {
constexpr qsizetype kFlushAt = 1 << 20;
}

// Works on a rounded integer, so no exponent can appear: 12.34 at three decimals becomes 12340,
// split into 12 and 340, and the trailing zero is then dropped.
void AppendPdfNumber(QByteArray& out, double value, int decimals)
{
    static constexpr long long kScale[] = { 1, 10, 100, 1000, 10000, 100000 };
    const long long scale = kScale[std::clamp(decimals, 0, 5)];
    long long fixed = std::llround(value * double(scale));
    // The sign is tested after rounding, so -0.0004 at three decimals prints 0 and not -0.
    if (fixed < 0) {
        out.append('-');
        fixed = -fixed;
    }
    char digits[24];
    int n = 0;
    long long whole = fixed / scale;
    long long part = fixed % scale;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n)
        out.append(digits[--n]);
    // Also keeps the zero-stripping loop below from running forever on a part of 0.
    if (part == 0)
        return;
    int places = 0;
    for (long long s = scale; s > 1; s /= 10)
        ++places;
    while (part % 10 == 0) {
        part /= 10;
        --places;
    }
    out.append('.');
    // Filled from the back so that leading zeros survive: 1.05 leaves part 5 with two places,
    // giving 05.
    for (int i = places - 1; i >= 0; --i) {
        digits[i] = char('0' + part % 10);
        part /= 10;
    }
    out.append(digits, places);
}

// Setting bit 16 forces five hex digits and mid(1) drops the first: A gives 10041, then 0041.
QByteArray PdfTextString(const QString& text)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : text)
        bytes += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return bytes + '>';
}

bool PdfFile::open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("%1: cannot write: %2").arg(path, m_file.errorString());
        return false;
    }
    // The binary comment line tells transfer programs that the file is not text.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    return true;
}

int PdfFile::reserve()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfFile::put(const QByteArray& bytes)
{
    m_buffer += bytes;
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void PdfFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_written += m_buffer.size();
    m_buffer.clear();
}

int PdfFile::write(int number, const QByteArray& body)
{
    if (number == 0)
        number = reserve();
    // Taken before the object's own bytes are buffered. A flush only moves bytes from one term to
    // the other, so the sum holds.
    m_offsets[size_t(number - 1)] = m_written + m_buffer.size();
    put(QByteArray::number(number) + " 0 obj\n");
    put(body);
    put("\nendobj\n");
    return number;
}

int PdfFile::writeStream(int number, const QByteArray& entries, const QByteArray& data, bool deflate)
{
    const QByteArray* payload = &data;
    if (deflate) {
        // size goes in as the room available and comes back as the bytes used, which become
        // /Length.
        uLongf size = compressBound(uLong(data.size()));
        m_deflated.resize(qsizetype(size));
        if (compress2(reinterpret_cast<Bytef*>(m_deflated.data()), &size,
                reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), kDeflateLevel)
            != Z_OK) {
            m_failed = true;
            size = 0;
        }
        m_deflated.resize(qsizetype(size));
        payload = &m_deflated;
    }
    QByteArray head = "<<" + entries + (deflate ? "/Filter/FlateDecode" : "") + "/Length "
        + QByteArray::number(payload->size()) + ">>\nstream\n";
    if (number == 0)
        number = reserve();
    m_offsets[size_t(number - 1)] = m_written + m_buffer.size();
    put(QByteArray::number(number) + " 0 obj\n");
    put(head);
    put(*payload);
    put("\nendstream\nendobj\n");
    return number;
}

bool PdfFile::finish(int catalog, int info, QString* error)
{
    const qint64 xref = m_written + m_buffer.size();
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size() + 1)) + "\n0000000000 65535 f \n";
    char entry[32];
    for (qint64 offset : m_offsets) {
        // A number reserved but never written fails the whole file.
        if (offset < 0) {
            m_failed = true;
            offset = 0;
        }
        // Each entry must be exactly 20 bytes, because readers find entry n by multiplication.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        table.append(entry, 20);
    }
    put(table);
    put("trailer\n<</Size " + QByteArray::number(qsizetype(m_offsets.size() + 1)) + "/Root "
        + QByteArray::number(catalog) + " 0 R/Info " + QByteArray::number(info) + " 0 R>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n");
    flush();
    m_file.close();
    if (m_failed || m_file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: writing the PDF failed: %2").arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    return true;
}

} // namespace lirk::report
