#pragma once
// A strict, allocation-light reader of JSON text (RFC 8259), the one grammar of every JSON
// reader of client and backend. It walks the bytes in place: strings without escapes come
// back as views into the document, numbers as their checked text. Anything that is not JSON
// stops it with a failure naming the line and column where the text broke.

#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <string>

namespace core::json {

struct NumberText {
    QByteArrayView text;
    bool integral = true; // neither a fraction nor an exponent
};

/// Where and why a text is not JSON. Lines and columns count from 1; a column counts
/// characters, not bytes.
struct Failure {
    QString reason;
    qsizetype offset = 0;
    int line = 0;
    int column = 0;

    /// "Malformed JSON at line 3, column 7: reason."
    QString message() const;
};

class Scanner {
public:
    /// How deep arrays and objects may nest; deeper text is refused before the stack is.
    static constexpr int kMaxDepth = 512;

    explicit Scanner(QByteArrayView doc);

    void skipBlanks()
    {
        while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
            ++m_pos;
    }
    /// The next byte after blanks, 0 at the end.
    char peek()
    {
        skipBlanks();
        return m_pos < m_end ? *m_pos : '\0';
    }
    bool atEnd()
    {
        skipBlanks();
        return m_pos == m_end;
    }
    /// Consumes c after blanks; false (no failure recorded) when the next byte is another.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool expect(char c, const char* what);
    /// Consumes exactly these bytes after blanks when they come next.
    bool takeRaw(QByteArrayView raw)
    {
        skipBlanks();
        if (m_end - m_pos < raw.size() || std::memcmp(m_pos, raw.data(), static_cast<size_t>(raw.size())) != 0)
            return false;
        m_pos += raw.size();
        return true;
    }

    /// At a '"': the unescaped UTF-8 text; a view into the document, or into scratch when
    /// the string holds escapes. Checks UTF-8 and control characters.
    bool readString(QByteArrayView& out, std::string& scratch);
    bool readNumber(NumberText& out);
    /// At 't', 'f' or 'n': the literal true, false or null.
    bool readLiteral(QByteArrayView word);
    /// Checks and passes over one value of any kind; depth is that of the value's container.
    bool skipValue(int depth = 0);
    /// Fails unless only blanks are left.
    bool expectEnd();

    const char* position() const { return m_pos; }
    /// Goes back to an offset met before, to read a value a first pass went over.
    void seek(qsizetype offset) { m_pos = m_begin + offset; }
    qsizetype offset() const { return m_pos - m_begin; }

    /// Records a failure at the current offset (the first one counts); always false.
    bool fail(const QString& what);
    /// The same, at an earlier offset (where the value at fault began).
    bool failAt(qsizetype at, const QString& what);
    bool failed() const { return !m_reason.isEmpty(); }
    /// Empty when nothing failed.
    QString error() const;
    Failure failure() const;

private:
    bool readEscape(std::string& scratch);
    bool checkUtf8(const char*& p);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    QString m_reason;
    qsizetype m_failedAt = 0;
};

} // namespace core::json
