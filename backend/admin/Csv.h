#pragma once
// Comma-separated values as RFC 4180 has them, in UTF-8: fields split at commas, a field
// in double quotes may hold commas, line ends and doubled quotes, records end at CRLF or
// LF. A record keeps the line it starts on, so that a problem can be named by its line.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace backend::csv {

struct Record {
    int line = 0;
    QStringList fields;
};

class Reader {
public:
    explicit Reader(QByteArray text);
    /// The next record; false at the end, or with `error` set when the text breaks the rules
    /// (a quote inside an unquoted field, text after a closing quote, an open quote at the end).
    bool next(Record* record, QString* error);
    /// How far through the text the reader is, 0 to 1.
    double progress() const;

private:
    QByteArray m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

/// Writes records to a device, buffered.
class Writer {
public:
    explicit Writer(QIODevice& out)
        : m_out(out)
    {
    }
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void write(const QStringList& fields);
    void flush();

private:
    QIODevice& m_out;
    QByteArray m_buffer;
};

/// One field as written: quoted when it holds a comma, a quote, a line end or blanks at an edge.
QString field(const QString& value);
/// One record with its CRLF.
QByteArray line(const QStringList& fields);

} // namespace backend::csv
