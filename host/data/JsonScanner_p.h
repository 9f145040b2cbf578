#pragma once
// A strict, allocation-light reader of JSON text (RFC 8259), not API. It walks the bytes
// in place: strings without escapes come back as views into the document, numbers as their
// checked text. Anything that is not JSON stops it with a message naming the byte offset.

#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <string>

namespace lirk {

struct JsonNumberText {
    QByteArrayView text;
    bool integral = true; // neither a fraction nor an exponent
};

class JsonScanner {
public:
    explicit JsonScanner(QByteArrayView doc);

    void SkipBlanks()
    {
        while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
            ++m_pos;
    }
    /// The next byte after blanks, 0 at the end.
    char Peek()
    {
        SkipBlanks();
        return m_pos < m_end ? *m_pos : '\0';
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos == m_end;
    }
    /// Consumes c after blanks; false (no error set) when the next byte is another.
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool Expect(char c, const char* what);
    /// Consumes exactly these bytes after blanks when they come next.
    bool TakeRaw(QByteArrayView raw)
    {
        SkipBlanks();
        if (m_end - m_pos < raw.size() || std::memcmp(m_pos, raw.data(), static_cast<size_t>(raw.size())) != 0)
            return false;
        m_pos += raw.size();
        return true;
    }

    /// At a '"': the unescaped UTF-8 text; a view into the document, or into scratch when
    /// the string holds escapes. Checks UTF-8 and control characters.
    bool ReadString(QByteArrayView& out, std::string& scratch);
    bool ReadNumber(JsonNumberText& out);
    /// At 't', 'f' or 'n': the literal true, false or null.
    bool ReadLiteral(QByteArrayView word);
    /// Checks and passes over one value of any kind.
    bool SkipValue();

    const char* Position() const { return m_pos; }
    qsizetype Offset() const { return m_pos - m_begin; }

    /// Records a failure at the current offset; always false.
    bool Fail(const QString& what);
    const QString& Error() const { return m_error; }

private:
    bool SkipValue(int depth);
    bool ReadEscape(std::string& scratch);
    bool CheckUtf8(const char*& p);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    QString m_error;
};

} // namespace lirk
