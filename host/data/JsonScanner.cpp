/*
 * Walks JSON text forward in a single pass, checking syntax and UTF-8 as it reads. Each reader
 * leaves m_pos just past what it accepted and returns false on failure, and the first failure's
 * message is the one kept. Strings and numbers come back as views into the document, except that a
 * string with escapes is rebuilt in the caller's scratch buffer. The document must therefore
 * outlive the scanner and those views.
 */
#include "host/data/JsonScanner_p.h"

#include <QCoreApplication>
#include <bit>
#include <cstdint>
#include <cstring>

namespace lirk {

namespace {

// Bounds the recursion of SkipValue, so that deeply nested input ends in an error instead of
// exhausting the stack. The outermost value counts as depth 0.
constexpr int kMaxDepth = 512;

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

// Takes a code point that is no surrogate and at most 0x10FFFF, which ReadEscape ensures. For
// example 0x20AC becomes E2 82 AC.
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
    // The bit trick below takes the lowest marked bits for the first byte, which holds only on
    // little-endian machines.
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
    // Copied because p may be unaligned. The caller must have eight readable bytes at p.
    std::memcpy(&v, p, sizeof v);
    // XOR with a repeated character turns its matches into zero bytes, which this marks in their
    // high bit.
    const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    // Bytes below 0x20 borrow into their high bit; bytes with the high bit set are marked
    // anyway, so the only false marks fall on bytes that are special themselves.
    const std::uint64_t marks
        = ((v - ones * 0x20) & ~v & highs) | zeroByte(v ^ (ones * '"')) | zeroByte(v ^ (ones * '\\')) | (v & highs);
    // The lowest mark decides. A borrow only travels upwards from a byte already marked, so it
    // cannot disturb the first one. With a quote as the third byte the lowest mark is bit 23, and
    // 23 / 8 gives offset 2.
    return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

} // namespace

JsonScanner::JsonScanner(QByteArrayView doc)
    : m_begin(doc.data())
    , m_pos(doc.data())
    , m_end(doc.data() + doc.size())
{
}

// Later failures leave the first message alone. It returns false so that a reader can fail and
// return in one statement.
bool JsonScanner::Fail(const QString& what)
{
    if (m_error.isEmpty())
        m_error = QCoreApplication::translate("lirk", "Malformed JSON at byte %1: %2.").arg(Offset()).arg(what);
    return false;
}

bool JsonScanner::Expect(char c, const char* what)
{
    if (Take(c))
        return true;
    if (m_pos == m_end)
        return Fail(
            QCoreApplication::translate("lirk", "the text ends where %1 was expected").arg(QLatin1String(what)));
    return Fail(QCoreApplication::translate("lirk", "%1 expected").arg(QLatin1String(what)));
}

// Checks one multi-byte sequence at p and moves p past it only on success. The lead byte sets the
// length and the range of the second byte: E0 and F0 raise the lower bound to refuse overlong
// forms, F4 lowers the upper one to stop at U+10FFFF.
bool JsonScanner::CheckUtf8(const char*& p)
{
    // Past the end this yields 0, which fits no continuation range, so a truncated sequence fails
    // without reading outside the document.
    const auto byte = [&](qsizetype i) { return p + i < m_end ? static_cast<unsigned char>(p[i]) : 0u; };
    const unsigned lead = byte(0);
    int extra = 0;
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
        return Fail(QCoreApplication::translate("lirk", "invalid UTF-8"));
    }
    const unsigned second = byte(1);
    if (second < low || second > high)
        return Fail(QCoreApplication::translate("lirk", "invalid UTF-8"));
    for (int i = 2; i <= extra; ++i) {
        const unsigned next = byte(i);
        if (next < 0x80 || next > 0xBF)
            return Fail(QCoreApplication::translate("lirk", "invalid UTF-8"));
    }
    p += extra + 1;
    return true;
}

// On success out points into the document, or into scratch when the string held an escape; in that
// case it lasts only until scratch changes. Once an escape was seen, m_pos marks the start of the
// text not yet copied. For a\nb, scratch takes a, then the line feed, and finally b at the closing
// quote.
bool JsonScanner::ReadString(QByteArrayView& out, std::string& scratch)
{
    if (Peek() != '"')
        return Fail(QCoreApplication::translate("lirk", "a string expected"));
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
        // Finishes a tail shorter than eight bytes; when the loop above stopped at a special byte,
        // this ends at once.
        while (p < m_end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++p;
        }
        if (p == m_end) {
            m_pos = p;
            return Fail(QCoreApplication::translate("lirk", "unterminated string"));
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c < 0x20) {
            m_pos = p;
            return Fail(QCoreApplication::translate("lirk", "control character in a string"));
        }
        if (c >= 0x80) {
            if (!CheckUtf8(p)) {
                m_pos = p;
                return false;
            }
            // The sequence stays part of the current run, so non-ASCII text alone causes no
            // copying.
            continue;
        }
        // A backslash: from here on the text is rebuilt in scratch.
        if (!escaped) {
            // Assigning drops what an earlier string left behind, so one scratch can serve many
            // calls.
            scratch.assign(start, p);
            escaped = true;
        } else {
            scratch.append(m_pos, p);
        }
        // ReadEscape expects m_pos on the backslash.
        m_pos = p;
        if (!ReadEscape(scratch))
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
bool JsonScanner::ReadEscape(std::string& scratch)
{
    if (m_pos + 1 >= m_end)
        return Fail(QCoreApplication::translate("lirk", "unterminated string"));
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
        // Steps back so that the reported offset is that of the backslash.
        m_pos -= 2;
        return Fail(QCoreApplication::translate("lirk", "unknown escape in a string"));
    }
    // Moves m_pos only when all four digits are good.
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
        return Fail(QCoreApplication::translate("lirk", "bad \\u escape"));
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return Fail(QCoreApplication::translate("lirk", "lone low surrogate in a \\u escape"));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low = 0;
        if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u')
            return Fail(QCoreApplication::translate("lirk", "lone high surrogate in a \\u escape"));
        m_pos += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return Fail(QCoreApplication::translate("lirk", "lone high surrogate in a \\u escape"));
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(scratch, unit);
    return true;
}

// Checks the grammar and hands out the text unconverted, so range is left to the caller. A
// fraction or an exponent clears integral, even for 1e2.
bool JsonScanner::ReadNumber(JsonNumberText& out)
{
    SkipBlanks();
    const char* start = m_pos;
    const char* p = m_pos;
    out.integral = true;
    if (p < m_end && *p == '-')
        ++p;
    if (p < m_end && *p == '0') {
        // A leading zero ends the whole part: of 012 only the 0 is taken, and the rest is left for
        // the next read to meet.
        ++p;
    } else if (p < m_end && *p >= '1' && *p <= '9') {
        while (p < m_end && IsDigit(*p))
            ++p;
    } else {
        m_pos = p;
        return Fail(QCoreApplication::translate("lirk", "a value expected"));
    }
    if (p < m_end && *p == '.') {
        out.integral = false;
        ++p;
        if (p == m_end || !IsDigit(*p)) {
            m_pos = p;
            return Fail(QCoreApplication::translate("lirk", "a digit expected after the decimal point"));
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
            return Fail(QCoreApplication::translate("lirk", "a digit expected in the exponent"));
        }
        while (p < m_end && IsDigit(*p))
            ++p;
    }
    out.text = QByteArrayView(start, p - start);
    m_pos = p;
    return true;
}

bool JsonScanner::ReadLiteral(QByteArrayView word)
{
    SkipBlanks();
    // The length is compared first, so the view never reaches past the end. Only the word itself
    // is matched; whatever follows it stays unread.
    if (m_end - m_pos < word.size() || QByteArrayView(m_pos, word.size()) != word)
        return Fail(QCoreApplication::translate("lirk", "a value expected"));
    m_pos += word.size();
    return true;
}

bool JsonScanner::SkipValue()
{
    return SkipValue(0);
}

// Checks one value of whatever kind with everything inside it, and keeps nothing. Repeated member
// names are accepted.
bool JsonScanner::SkipValue(int depth)
{
    if (depth > kMaxDepth)
        return Fail(QCoreApplication::translate("lirk", "nested too deeply"));
    std::string scratch;
    QByteArrayView text;
    JsonNumberText number;
    switch (Peek()) {
    case '"':
        return ReadString(text, scratch);
    case 't':
        return ReadLiteral("true");
    case 'f':
        return ReadLiteral("false");
    case 'n':
        return ReadLiteral("null");
    case '[':
        ++m_pos;
        // Emptiness is settled here because the loop demands a value after each comma, which makes
        // [1,] an error.
        if (Take(']'))
            return true;
        do {
            if (!SkipValue(depth + 1))
                return false;
        } while (Take(','));
        return Expect(']', "',' or ']'");
    case '{':
        ++m_pos;
        if (Take('}'))
            return true;
        do {
            // The name is decoded only to check it; scratch may then be reused for the next one.
            if (!ReadString(text, scratch) || !Expect(':', "':'") || !SkipValue(depth + 1))
                return false;
        } while (Take(','));
        return Expect('}', "',' or '}'");
    // Peek gives a zero both at the end and for a real zero byte; the position tells them apart.
    case '\0':
        if (m_pos == m_end)
            return Fail(QCoreApplication::translate("lirk", "the text ends where a value was expected"));
        return Fail(QCoreApplication::translate("lirk", "a value expected"));
    default:
        // Any other character lands here too, and ReadNumber refuses what cannot start a number.
        return ReadNumber(number);
    }
}

} // namespace lirk
