#pragma once
// The frame of a PDF file written front to back: numbered objects, streams deflated with
// zlib, the cross-reference table and the trailer. What the objects say is the caller's.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

namespace lirk::report {

/// Appends a number as PDF writes it: at most `decimals` places, no trailing zeros, no exponent.
void AppendPdfNumber(QByteArray& out, double value, int decimals = 3);
/// A text string for the document information: UTF-16BE with its byte order mark, in hex.
QByteArray PdfTextString(const QString& text);

class PdfFile {
public:
    /// zlib's level for every stream. Measured on the content of the 100,000-row detail list
    /// (149 MB of operators): level 1 makes 19.1 MB in 0.57 s, 2 17.9 MB in 0.71 s, 6 (zlib's
    /// default) 15.7 MB in 3.5 s: a fifth larger for a sixth of the time.
    static constexpr int kDeflateLevel = 1;

    bool open(const QString& path, QString* error);
    /// A number for an object written later (one that names objects not yet written).
    int reserve();
    /// Writes object `number` (from reserve(), or 0 for a new one) with body as it stands.
    int write(int number, const QByteArray& body);
    /// Writes a stream object: dictionary entries (without << >> and /Length), its data
    /// deflated unless `deflate` is false.
    int writeStream(int number, const QByteArray& entries, const QByteArray& data, bool deflate = true);
    /// Writes the cross-reference table and trailer and closes the file.
    bool finish(int catalog, int info, QString* error);

private:
    void put(const QByteArray& bytes);
    void flush();

    QFile m_file;
    QByteArray m_buffer;
    QByteArray m_deflated;
    qint64 m_written = 0; // bytes before m_buffer
    std::vector<qint64> m_offsets; // of object n at n - 1; -1 while reserved
    bool m_failed = false;
};

} // namespace lirk::report
