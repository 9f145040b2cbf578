/*
 * Builds a tree of Qt JSON values by recursive descent over a Scanner. TreeReader::value looks at
 * the next byte and picks the reader for that kind of value; array and object call value again for
 * their contents, one level deeper. The Scanner holds the position and the failure, so each step
 * only returns false and the callers pass it up. parse() reads a whole document and demands its
 * end, while readValue() takes one value from a scanner that the caller goes on using.
 */
#include "core/JsonParse.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <charconv>

namespace core::json {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("core", text);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// For a number a double cannot hold: whether it is too large (rather than too small), told
// by the power of ten of its first non-zero digit.
bool tooLarge(QByteArrayView text)
{
    // Needs a number that readNumber has accepted, as the first byte is read unchecked. For
    // 0.001e400 the first non-zero digit stands at 10^-3, and -3 + 400 is not negative, so it is
    // too large; 123e-400 gives 2 - 400, too small.
    const char* p = text.data();
    const char* end = p + text.size();
    if (*p == '-')
        ++p;
    const char* integerStart = p;
    while (p < end && isDigit(*p))
        ++p;
    long long lead = 0;
    if (p - integerStart > 1 || *integerStart != '0') {
        lead = p - integerStart - 1;
    } else if (p < end && *p == '.') {
        for (++p; p < end && *p == '0'; ++p)
            --lead;
        --lead;
    }
    while (p < end && (isDigit(*p) || *p == '.'))
        ++p;
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        // The cap keeps a very long exponent from overflowing the sum.
        for (; p < end; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    return lead + exponent >= 0;
}

class TreeReader {
public:
    TreeReader(Scanner& in, RepeatedNames names)
        : m_in(in)
        , m_names(names)
    {
    }

    std::optional<QJsonValue> document()
    {
        QJsonValue out;
        if (!value(out, 0) || !m_in.expectEnd())
            return std::nullopt;
        return out;
    }
    bool value(QJsonValue& out, int depth);

private:
    bool array(QJsonValue& out, int depth);
    bool object(QJsonValue& out, int depth);
    bool number(QJsonValue& out);

    Scanner& m_in;
    RepeatedNames m_names;
    // Shared by all levels of the recursion, so a string read into it must be copied before the
    // next one is read.
    std::string m_scratch;
};

bool TreeReader::value(QJsonValue& out, int depth)
{
    // Checked on each level before going deeper, which bounds the recursion and so the stack.
    if (depth > Scanner::kMaxDepth)
        return m_in.fail(tr("nested too deeply"));
    switch (m_in.peek()) {
    case '"': {
        QByteArrayView text;
        if (!m_in.readString(text, m_scratch))
            return false;
        out = QString::fromUtf8(text);
        return true;
    }
    case 't':
        // Set before the word is checked, so `out` means something only when the result is true.
        out = true;
        return m_in.readLiteral("true");
    case 'f':
        out = false;
        return m_in.readLiteral("false");
    case 'n':
        out = QJsonValue::Null;
        return m_in.readLiteral("null");
    case '[':
        return array(out, depth);
    case '{':
        return object(out, depth);
    case '\0':
        return m_in.skipValue(depth); // says why there is no value here
    default:
        return number(out);
    }
}

bool TreeReader::array(QJsonValue& out, int depth)
{
    m_in.take('[');
    QJsonArray items;
    if (!m_in.take(']')) {
        do {
            QJsonValue item;
            // After a comma another value must follow, so [1,] fails here.
            if (!value(item, depth + 1))
                return false;
            items.append(item);
        } while (m_in.take(','));
        if (!m_in.expect(']', "',' or ']'"))
            return false;
    }
    out = items;
    return true;
}

bool TreeReader::object(QJsonValue& out, int depth)
{
    m_in.take('{');
    QJsonObject members;
    if (!m_in.take('}')) {
        do {
            // Blanks are passed first so that a failure about the name points at the name itself.
            m_in.skipBlanks();
            const qsizetype nameAt = m_in.offset();
            QByteArrayView name;
            if (!m_in.readString(name, m_scratch))
                return false;
            // Copied now, because reading the member's value may overwrite the scratch buffer that
            // the view points into.
            const QString key = QString::fromUtf8(name);
            if (m_names == RepeatedNames::Refused && members.contains(key))
                return m_in.failAt(nameAt, tr("the name \"%1\" appears twice in one object").arg(key));
            QJsonValue member;
            if (!m_in.expect(':', "':'") || !value(member, depth + 1))
                return false;
            members.insert(key, member); // a repeated name: the last one counts
        } while (m_in.take(','));
        if (!m_in.expect('}', "',' or '}'"))
            return false;
    }
    out = members;
    return true;
}

bool TreeReader::number(QJsonValue& out)
{
    m_in.skipBlanks();
    const qsizetype start = m_in.offset();
    NumberText number;
    if (!m_in.readNumber(number))
        return false;
    const char* begin = number.text.data();
    const char* end = begin + number.text.size();
    // Tried first because a double cannot hold every 64-bit integer: 9007199254740993 would lose
    // its last digit. An integer beyond 64 bits falls through to the double below.
    if (number.integral) {
        qint64 whole = 0;
        const auto [at, ec] = std::from_chars(begin, end, whole);
        if (ec == std::errc() && at == end) {
            out = whole;
            return true;
        }
    }
    // from_chars ignores the process locale, which strtod would follow.
    double value = 0;
    const auto [at, ec] = std::from_chars(begin, end, value);
    // This code covers both ends of the range, so tooLarge has to tell 1e400, which is refused,
    // from 1e-400, which becomes 0.
    if (ec == std::errc::result_out_of_range) {
        if (tooLarge(number.text))
            return m_in.failAt(
                start, tr("the number %1 is beyond the range this reader takes").arg(QString::fromLatin1(number.text)));
        value = 0;
    } else if (ec != std::errc() || at != end) {
        return m_in.failAt(start, tr("a number expected"));
    }
    out = value;
    return true;
}

} // namespace

std::optional<QJsonValue> parse(QByteArrayView text, Failure* failure, RepeatedNames names)
{
    Scanner in(text);
    TreeReader reader(in, names);
    std::optional<QJsonValue> value = reader.document();
    // The failure is written only when parsing failed; on success the caller's object is left as
    // it was.
    if (!value && failure)
        *failure = in.failure();
    return value;
}

bool readValue(Scanner& in, QJsonValue& out, int depth, RepeatedNames names)
{
    // The given depth counts towards the nesting limit, so a caller deep inside a document cannot
    // start again from zero.
    return TreeReader(in, names).value(out, depth);
}

} // namespace core::json
