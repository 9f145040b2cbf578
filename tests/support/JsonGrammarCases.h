#pragma once
// JSON texts drawn from RFC 8259's grammar, each breaking one of its rules once or standing
// at an edge that parsers get wrong, for every JSON reader of client and backend to be run
// against. A case is a value, which a reader's test places as a member's value (document()),
// unless it is a whole document of its own.

#include <QByteArray>
#include <QJsonValue>
#include <ostream>
#include <vector>

namespace jsoncases {

enum class Verdict {
    Valid,
    Invalid,
    // JSON by the grammar, beyond the range of a double: refused with a clear error by every
    // reader that keeps the number (RFC 8259 lets a reader bound the range), never stored as
    // infinity.
    TooLarge,
    // JSON by the grammar with the name "a" twice in one object: refused by the backend's
    // request bodies (which member would count is a guess), read by the client's readers
    // with the last one counting.
    RepeatedName,
};

struct Case {
    const char* name;
    QByteArray text;
    Verdict verdict;
    QJsonValue value = QJsonValue::Undefined; // what a valid string or number reads as, when checked
    bool whole = false; // the text is the whole document
};

inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

/// The document a reader is given for the case: {"<member>": value}, or the whole text.
inline QByteArray document(const Case& c, const char* member = "v")
{
    return c.whole ? c.text : QByteArray("{\"") + member + "\":" + c.text + "}";
}

inline QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

inline const std::vector<Case>& cases()
{
    using V = Verdict;
    static const std::vector<Case> all = {
        // number = [ minus ] int [ frac ] [ exp ]
        { "zero", "0", V::Valid, 0 },
        { "minusZero", "-0", V::Valid, 0 },
        { "integer", "123", V::Valid, 123 },
        { "negative", "-12", V::Valid, -12 },
        { "fraction", "1.5", V::Valid, 1.5 },
        { "exponent", "1e2", V::Valid, 100 },
        { "exponentUpperPlus", "1E+2", V::Valid, 100 },
        { "fractionExponent", "-0.5E-3", V::Valid, -0.0005 },
        { "zeroExponent", "0e1", V::Valid, 0 },
        { "beyond64Bits", "123456789012345678901234567890", V::Valid, 1.2345678901234568e29 },
        { "tooSmallReadsAsZero", "1e-400", V::Valid, 0 },
        { "tooLarge", "1E400", V::TooLarge },
        { "tooLargeNegative", "-1e400", V::TooLarge },
        { "pointWithoutFraction", "2.", V::Invalid },
        { "minusPointWithoutFraction", "-2.", V::Invalid },
        { "fractionWithoutInteger", ".2e-3", V::Invalid },
        { "pointThenExponent", "0.e1", V::Invalid },
        { "leadingZero", "01", V::Invalid },
        { "minusLeadingZero", "-012", V::Invalid },
        { "plusSign", "+1", V::Invalid },
        { "minusAlone", "-", V::Invalid },
        { "minusThenBlank", "- 1", V::Invalid },
        { "exponentWithoutDigits", "1e", V::Invalid },
        { "exponentSignWithoutDigits", "1e+", V::Invalid },
        { "hexadecimal", "0x10", V::Invalid },
        { "twoPoints", "1.2.3", V::Invalid },
        { "notANumber", "NaN", V::Invalid },
        { "infinity", "Infinity", V::Invalid },
        // string = quotation-mark *char quotation-mark
        { "emptyString", R"("")", V::Valid, QString() },
        { "everyShortEscape", R"("\" \\ \/ \b \f \n \r \t")", V::Valid, QStringLiteral("\" \\ / \b \f \n \r \t") },
        { "unicodeEscape", R"("\u0041\u00e4\u20AC")", V::Valid, QStringLiteral("A\u00e4\u20ac") },
        { "surrogatePair", R"("\uD83D\uDE00")", V::Valid, QString::fromUtf8("\xF0\x9F\x98\x80") },
        { "escapedNul", R"("a\u0000b")", V::Valid, QString::fromUtf16(u"a\u0000b", 3) },
        { "rawUtf8", "\"M\xC3\xBCller \xE2\x9C\x93 \xF0\x9F\x98\x80\"", V::Valid,
            QString::fromUtf8("M\xC3\xBCller \xE2\x9C\x93 \xF0\x9F\x98\x80") },
        { "rawDelete", "\"a\x7F\"", V::Valid, QStringLiteral("a\x7F") },
        { "largestCodePoint", "\"\xF4\x8F\xBF\xBF\"", V::Valid, QString::fromUtf8("\xF4\x8F\xBF\xBF") },
        { "unknownEscapeX", R"("\x41")", V::Invalid },
        { "unknownEscapeUpperU", R"("\UA66D")", V::Invalid },
        { "unknownEscapeLetter", R"("\a")", V::Invalid },
        { "escapedApostrophe", R"("\'")", V::Invalid },
        { "shortUnicodeEscape", R"("\u12")", V::Invalid },
        { "unicodeEscapeNotHex", R"("\u12G4")", V::Invalid },
        { "loneHighSurrogate", R"("\uD800")", V::Invalid },
        { "loneLowSurrogate", R"("\uDC00")", V::Invalid },
        { "highSurrogateThenLetter", R"("\uD800\u0041")", V::Invalid },
        { "highSurrogateThenText", R"("\uD800abcdef")", V::Invalid },
        { "surrogatesReversed", R"("\uDE00\uD83D")", V::Invalid },
        { "backslashThenRawNul", QByteArray("\"\\\0\"", 4), V::Invalid },
        { "backslashThenBadUtf8", "\"\\\xFF\"", V::Invalid },
        { "backslashThenUtf8", "\"\\\xC3\xA4\"", V::Invalid },
        { "rawTab", "\"a\tb\"", V::Invalid },
        { "rawNewline", "\"a\nb\"", V::Invalid },
        { "rawNul", QByteArray("\"a\0b\"", 5), V::Invalid },
        { "rawUnitSeparator", "\"a\x1F\"", V::Invalid },
        { "unterminatedString", R"("abc)", V::Invalid },
        { "singleQuotes", "'a'", V::Invalid },
        // well-formed UTF-8 (RFC 3629)
        { "loneContinuationByte", "\"\x80\"", V::Invalid },
        { "overlongSlash", "\"\xC0\xAF\"", V::Invalid },
        { "overlongThreeBytes", "\"\xE0\x80\xAF\"", V::Invalid },
        { "encodedSurrogate", "\"\xED\xA0\x80\"", V::Invalid },
        { "beyondLargestCodePoint", "\"\xF4\x90\x80\x80\"", V::Invalid },
        { "truncatedSequence", "\"\xE2\x82\"", V::Invalid },
        { "byteFF", "\"\xFF\"", V::Invalid },
        // literals, arrays, objects
        { "literals", "[true,false,null]", V::Valid },
        { "emptyArray", "[]", V::Valid },
        { "emptyObject", "{}", V::Valid },
        { "everyBlank", " \t\r\n[ \t\r\n1 \t\r\n, \t\r\n{ \"a\" \t\r\n: \t\r\n2 } ] \t\r\n", V::Valid },
        { "nestedDeepButBounded", nested(500), V::Valid },
        { "nestedTooDeep", nested(600), V::Invalid },
        { "literalCut", "tru", V::Invalid },
        { "literalCapital", "True", V::Invalid },
        { "undefined", "undefined", V::Invalid },
        { "arrayTrailingComma", "[1,]", V::Invalid },
        { "arrayMissingValue", "[1,,2]", V::Invalid },
        { "arrayUnclosed", "[1", V::Invalid },
        { "arrayClosedTwice", "[1]]", V::Invalid },
        { "objectTrailingComma", R"({"a":1,})", V::Invalid },
        { "objectMissingColon", R"({"a" 1})", V::Invalid },
        { "objectNameUnquoted", "{a:1}", V::Invalid },
        { "objectNameNumber", "{1:1}", V::Invalid },
        { "formFeedIsNoBlank", "[\f1]", V::Invalid },
        { "noBreakSpaceIsNoBlank",
            "[\xC2\xA0"
            "1]",
            V::Invalid },
        { "comment", "[1 /* one */]", V::Invalid },
        // names are compared after their escapes are read
        { "repeatedName", R"({"a":1,"b":2,"a":3})", V::RepeatedName },
        { "repeatedNameInObjectInArray", R"([1,{"a":1,"b":[],"a":{}}])", V::RepeatedName },
        { "repeatedNameEscaped", R"({"a":1,"\u0061":2})", V::RepeatedName },
        { "sameNameInSiblingObjects", R"([{"a":1},{"a":2}])", V::Valid },
        { "sameNameInNestedObject", R"({"a":{"a":{"a":1}}})", V::Valid },
        // JSON-text = ws value ws
        { "byteOrderMark", "\xEF\xBB\xBF{}", V::Invalid, QJsonValue::Undefined, true },
        { "empty", "", V::Invalid, QJsonValue::Undefined, true },
        { "onlyBlanks", " \n", V::Invalid, QJsonValue::Undefined, true },
        { "textAfterTheDocument", R"({"v":1} x)", V::Invalid, QJsonValue::Undefined, true },
        { "twoDocuments", R"({"v":1}{"v":2})", V::Invalid, QJsonValue::Undefined, true },
        { "nulAfterTheDocument", QByteArray("{\"v\":1}\0", 8), V::Invalid, QJsonValue::Undefined, true },
        { "repeatedNameAtTop", R"({"a":1,"a":2})", V::RepeatedName, QJsonValue::Undefined, true },
    };
    return all;
}

} // namespace jsoncases
