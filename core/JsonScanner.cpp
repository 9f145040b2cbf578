/*
 * Walks JSON text with one cursor, m_pos, and checks the grammar as it goes. The readers move the
 * cursor past what they accept; skipValue picks one by the next byte and calls itself for what
 * arrays and objects hold. Strings are not copied until their first backslash; from there
 * readEscape and readString collect the pieces in the caller's scratch. A refusal is kept by fail
 * or failAt as a reason and an offset, which failure() turns into line and column on demand. A
 * caller that wants a whole document finishes with expectEnd, since the value readers leave
 * whatever follows them unread.
 */
#include "core/JsonScanner.h"

#include <QCoreApplication>
#include <bit>
#include <cstdint>
#include <cstring>

namespace core::json {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("core", text);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes one code point as one to four bytes: U+00E9 becomes C3 A9. It does not look for
// surrogates, so readEscape has to join or refuse them first.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Eight bytes at a time: the offset of the first byte that ends a plain run of string
// text ('"', '\\', a control character or a non-ASCII byte), 8 when there is none.
int FirstSpecialByte(const char* p)
{
    // The word trick below needs the first byte of the text in the lowest bits, which holds on
    // little-endian machines only.
    if constexpr (std::endian::native != std::endian::little) {
        for (int i = 0; i < 8; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                return i;
        }
        return 8;
    }
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    std::uint64_t v;
    // Copied because p may stand at any address, while a direct 64-bit read would need an aligned
    // one.
    std::memcpy(&v, p, sizeof v);
    const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    // Bytes below 0x20 borrow into their high bit; bytes with the high bit set are marked
    // anyway, so the only false marks fall on bytes that are special themselves.
    const std::uint64_t marks
        = ((v - ones * 0x20) & ~v & highs) | zeroByte(v ^ (ones * '"')) | zeroByte(v ^ (ones * '\\')) | (v & highs);
    // Borrows run only towards later bytes, so the lowest mark is exact even where a higher one is
    // not. For ab"# the lowest mark is bit 23, and 23 / 8 gives offset 2.
    return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

} // namespace

// Keeps pointers and no copy, so the document must outlive the scanner and the views it hands out.
// No closing zero byte is needed, since reads are checked against m_end.
Scanner::Scanner(QByteArrayView doc)
    : m_begin(doc.data())
    , m_pos(doc.data())
    , m_end(doc.data() + doc.size())
{
}

QString Failure::message() const
{
    // The reason goes in last, so a percent sign with a digit in it is not taken for a place to
    // fill.
    return tr("Malformed JSON at line %1, column %2: %3.").arg(line).arg(column).arg(reason);
}

bool Scanner::fail(const QString& what)
{
    return failAt(offset(), what);
}

bool Scanner::failAt(qsizetype at, const QString& what)
{
    // The first failure stays, whatever callers report later. The reason must not be empty,
    // because failed() tests nothing else.
    if (m_reason.isEmpty()) {
        m_reason = what;
        m_failedAt = at;
    }
    return false;
}

QString Scanner::error() const
{
    return failed() ? failure().message() : QString();
}

Failure Scanner::failure() const
{
    Failure out { m_reason, m_failedAt, 1, 1 };
    // Counted only when something failed, so the happy path never walks the text twice.
    const char* lineStart = m_begin;
    for (const char* p = m_begin; p < m_begin + m_failedAt; ++p) {
        if (*p == '\n') {
            ++out.line;
            lineStart = p + 1;
        }
    }
    for (const char* p = lineStart; p < m_begin + m_failedAt; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) // continuation bytes add no character
            ++out.column;
    return out;
}

bool Scanner::expectEnd()
{
    return atEnd() || fail(tr("unexpected text after the end of the document"));
}

bool Scanner::expect(char c, const char* what)
{
    if (take(c))
        return true;
    if (m_pos == m_end)
        return fail(tr("the text ends where %1 was expected").arg(QLatin1String(what)));
    return fail(tr("%1 expected").arg(QLatin1String(what)));
}

// Checks one multi-byte character at p and moves p past it; on failure p stays where it was.
bool Scanner::checkUtf8(const char*& p)
{
    // Past the end this yields 0, which is no continuation byte, so a character cut off by the end
    // is refused without reading beyond it.
    const auto byte = [&](qsizetype i) { return p + i < m_end ? static_cast<unsigned char>(p[i]) : 0u; };
    const unsigned lead = byte(0);
    int extra = 0;
    // The bounds of the second byte narrow for some lead bytes: after E0 a value below A0 would be
    // an overlong form, and after F4 one above 8F would pass U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return fail(tr("invalid UTF-8"));
    }
    const unsigned second = byte(1);
    if (second < low || second > high)
        return fail(tr("invalid UTF-8"));
    for (int i = 2; i <= extra; ++i) {
        const unsigned next = byte(i);
        if (next < 0x80 || next > 0xBF)
            return fail(tr("invalid UTF-8"));
    }
    p += extra + 1;
    return true;
}

// While it runs, m_pos marks the start of the piece not yet copied and p runs ahead. With no
// escape the piece is the whole string and scratch stays untouched.
bool Scanner::readString(QByteArrayView& out, std::string& scratch)
{
    if (peek() != '"')
        return fail(tr("a string expected"));
    const char* start = ++m_pos;
    const char* p = start;
    bool escaped = false;
    for (;;) {
        // Plain ASCII is the common case: run over it before looking closer.
        while (m_end - p >= 8) {
            const int step = FirstSpecialByte(p);
            p += step;
            if (step < 8)
                break;
        }
        // Finishes the last bytes, fewer than eight; when the loop above stopped at a special
        // byte, this one ends at once.
        while (p < m_end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++p;
        }
        if (p == m_end) {
            m_pos = p;
            return fail(tr("unterminated string"));
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c < 0x20) {
            // Moved before the call, because fail records the current offset.
            m_pos = p;
            return fail(tr("control character in a string"));
        }
        if (c >= 0x80) {
            if (!checkUtf8(p)) {
                m_pos = p;
                return false;
            }
            continue;
        }
        // A backslash: from here on the text is rebuilt in scratch.
        if (!escaped) {
            // assign drops what an earlier string left in scratch; later pieces are appended.
            scratch.assign(start, p);
            escaped = true;
        } else {
            scratch.append(m_pos, p);
        }
        m_pos = p;
        if (!readEscape(scratch))
            return false;
        p = m_pos;
        continue;
    }
    if (escaped) {
        scratch.append(m_pos, p);
        out = QByteArrayView(scratch.data(), static_cast<qsizetype>(scratch.size()));
    } else {
        out = QByteArrayView(start, p - start);
    }
    m_pos = p + 1;
    return true;
}

// At the backslash; leaves m_pos after the escape, which is appended to scratch. The
// caller appends what lies between escapes from m_pos on.
bool Scanner::readEscape(std::string& scratch)
{
    if (m_pos + 1 >= m_end)
        return fail(tr("unterminated string"));
    const char kind = m_pos[1];
    m_pos += 2;
    switch (kind) {
    case '"':
        scratch += '"';
        return true;
    case '\\':
        scratch += '\\';
        return true;
    case '/':
        scratch += '/';
        return true;
    case 'b':
        scratch += '\b';
        return true;
    case 'f':
        scratch += '\f';
        return true;
    case 'n':
        scratch += '\n';
        return true;
    case 'r':
        scratch += '\r';
        return true;
    case 't':
        scratch += '\t';
        return true;
    case 'u':
        break;
    default:
        // Back to the backslash, so the failure points at the escape itself.
        m_pos -= 2;
        return fail(tr("unknown escape in a string"));
    }
    // Reads four hex digits and moves m_pos only when all four are good.
    const auto hex4 = [&](char32_t& unit) {
        if (m_end - m_pos < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = HexValue(m_pos[i]);
            if (v < 0)
                return false;
            unit = unit * 16 + static_cast<char32_t>(v);
        }
        m_pos += 4;
        return true;
    };
    char32_t unit = 0;
    if (!hex4(unit))
        return fail(tr("bad \\u escape"));
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return fail(tr("lone low surrogate in a \\u escape"));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low = 0;
        if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u')
            return fail(tr("lone high surrogate in a \\u escape"));
        m_pos += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return fail(tr("lone high surrogate in a \\u escape"));
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(scratch, unit);
    return true;
}

// Checks the form and hands back the text unconverted, so range and precision are the caller's
// matter.
bool Scanner::readNumber(NumberText& out)
{
    skipBlanks();
    const char* start = m_pos;
    const char* p = m_pos;
    out.integral = true;
    if (p < m_end && *p == '-')
        ++p;
    // A leading zero stands alone: of 01 only the 0 is read, and the 1 left over fails at the
    // caller's next expect or expectEnd.
    if (p < m_end && *p == '0') {
        ++p;
    } else if (p < m_end && *p >= '1' && *p <= '9') {
        while (p < m_end && IsDigit(*p))
            ++p;
    } else {
        m_pos = p;
        // skipValue sends any byte that starts no other value here, so a byte order mark at the
        // very start arrives here too and gets its own reason.
        if (m_pos == m_begin && QByteArrayView(m_begin, m_end - m_begin).startsWith("\xEF\xBB\xBF"))
            return fail(tr("a byte order mark, which JSON text never starts with"));
        return fail(tr("a value expected"));
    }
    if (p < m_end && *p == '.') {
        out.integral = false;
        ++p;
        if (p == m_end || !IsDigit(*p)) {
            m_pos = p;
            return fail(tr("a digit expected after the decimal point"));
        }
        while (p < m_end && IsDigit(*p))
            ++p;
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        out.integral = false;
        ++p;
        if (p < m_end && (*p == '+' || *p == '-'))
            ++p;
        if (p == m_end || !IsDigit(*p)) {
            m_pos = p;
            return fail(tr("a digit expected in the exponent"));
        }
        while (p < m_end && IsDigit(*p))
            ++p;
    }
    out.text = QByteArrayView(start, p - start);
    m_pos = p;
    return true;
}

bool Scanner::readLiteral(QByteArrayView word)
{
    skipBlanks();
    // The length is compared first, so the view never reaches past the end. What follows the word
    // is not looked at: truex passes here and leaves the x to the caller.
    if (m_end - m_pos < word.size() || QByteArrayView(m_pos, word.size()) != word)
        return fail(tr("a value expected"));
    m_pos += word.size();
    return true;
}

bool Scanner::skipValue(int depth)
{
    // Tested before anything is read, so a value called with depth 513 is refused and the
    // recursion stays bounded.
    if (depth > kMaxDepth)
        return fail(tr("nested too deeply"));
    std::string scratch;
    QByteArrayView text;
    NumberText number;
    switch (peek()) {
    case '"':
        return readString(text, scratch);
    case 't':
        return readLiteral("true");
    case 'f':
        return readLiteral("false");
    case 'n':
        return readLiteral("null");
    case '[':
        ++m_pos;
        if (take(']'))
            return true;
        // After a comma another value must come, so [1,] fails: skipValue meets the bracket and
        // finds no value.
        do {
            if (!skipValue(depth + 1))
                return false;
        } while (take(','));
        return expect(']', "',' or ']'");
    case '{':
        ++m_pos;
        if (take('}'))
            return true;
        do {
            if (!readString(text, scratch) || !expect(':', "':'") || !skipValue(depth + 1))
                return false;
        } while (take(','));
        return expect('}', "',' or '}'");
    // peek gives 0 both at the end and for a real zero byte in the text; the position tells them
    // apart.
    case '\0':
        if (m_pos == m_end)
            return fail(tr("the text ends where a value was expected"));
        return fail(tr("a value expected"));
    default:
        return readNumber(number);
    }
}

} // namespace core::json
