/*
 * Splits CSV text into records and writes records back as CSV. Reader walks the bytes once,
 * keeping its position and line number between calls, and Writer collects finished lines before
 * passing them to the device. Scanning bytes works for UTF-8 because a comma, quote or line end
 * never occurs inside a longer character.
 */
#include "backend/admin/Csv.h"

namespace backend::csv {

Reader::Reader(QByteArray text)
    : m_text(std::move(text))
{
    // Starts behind a byte order mark, so a quote that opens the first field is seen as its first
    // byte.
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_at = 3;
}

double Reader::progress() const
{
    return m_text.isEmpty() ? 1.0 : static_cast<double>(m_at) / static_cast<double>(m_text.size());
}

bool Reader::next(Record* record, QString* error)
{
    const qsizetype size = m_text.size();
    // Blank lines between records carry nothing; a lone field still needs some text.
    while (m_at < size && (m_text[m_at] == '\n' || m_text[m_at] == '\r')) {
        if (m_text[m_at] == '\n')
            ++m_line;
        ++m_at;
    }
    if (m_at >= size)
        return false;
    // Set before the fields are read, so after an error the record still tells the line it began
    // on, even if a quoted field ran over several lines.
    record->line = m_line;
    record->fields.clear();
    QByteArray current;
    const char* data = m_text.constData();
    while (true) {
        current.clear();
        if (m_at < size && data[m_at] == '"') {
            ++m_at;
            while (true) {
                if (m_at >= size) {
                    *error = QStringLiteral("a quoted field is never closed");
                    return false;
                }
                const char c = data[m_at++];
                if (c == '"') {
                    // Two quotes stand for one: "a""b" is read as a"b. A single quote closes the
                    // field.
                    if (m_at < size && data[m_at] == '"') {
                        current += '"';
                        ++m_at;
                        continue;
                    }
                    break;
                }
                if (c == '\n')
                    ++m_line;
                current += c;
            }
            if (m_at < size && data[m_at] != ',' && data[m_at] != '\n' && data[m_at] != '\r') {
                *error = QStringLiteral("text after the closing quote of a field");
                return false;
            }
        } else {
            const qsizetype start = m_at;
            while (m_at < size && data[m_at] != ',' && data[m_at] != '\n' && data[m_at] != '\r') {
                if (data[m_at] == '"') {
                    *error = QStringLiteral("a quote inside a field that does not start with one");
                    return false;
                }
                ++m_at;
            }
            current = QByteArray(data + start, m_at - start);
        }
        record->fields.append(QString::fromUtf8(current));
        // A text ending in a comma comes round once more with nothing left, gets an empty last
        // field and ends here as a full record.
        if (m_at >= size)
            return true;
        const char end = data[m_at++];
        if (end == ',')
            continue;
        // CRLF is taken as one line end, so the line number rises by one.
        if (end == '\r' && m_at < size && data[m_at] == '\n')
            ++m_at;
        ++m_line;
        return true;
    }
}

QString field(const QString& value)
{
    // Blanks at an edge are quoted to mark them as part of the value.
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote)
        return value;
    QString quoted = value;
    // The value 5" pipe becomes "5"" pipe", which Reader turns back into the same text.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray line(const QStringList& fields)
{
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        text += field(fields[i]);
    }
    return text.toUtf8() + "\r\n";
}

void Writer::write(const QStringList& fields)
{
    m_buffer += line(fields);
    // Passes the text on once it exceeds 65536 bytes. The rest goes out with flush() or the
    // destructor, so the device must outlive the Writer.
    if (m_buffer.size() > 1 << 16)
        flush();
}

void Writer::flush()
{
    if (!m_buffer.isEmpty())
        m_out.write(m_buffer);
    m_buffer.clear();
}

} // namespace backend::csv
