/*
 * Holds Writer to the exact bytes of Qt's compact JSON, with Qt itself as the reference. Strings
 * and numbers go one at a time through a pair of helpers that wrap the value alike on both sides.
 * Whole Qt values are then written in one call, and the last test makes the begin, name and end
 * calls by hand. The text is complete only after the outermost end call.
 */
#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using core::json::Writer;

namespace {

// The value is wrapped in an array because a QJsonDocument is built from an array or an object,
// not from a bare value; 7 gives [7].
QByteArray qtText(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

template <class Write> QByteArray ourText(Write write)
{
    QByteArray out;
    Writer writer(out);
    writer.beginArray();
    write(writer);
    writer.endArray();
    return out;
}

// Builds the text from raw UTF-16 units, which allows unpaired surrogates.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

// Copies the bytes, so any bit pattern can become a double, NaNs and subnormal numbers included.
double fromBits(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Texts as the database hands them over, and halves of surrogate pairs that only a value
// made in code can hold: each written as Qt writes it.
TEST(JsonWriter, StringsMatchQt)
{
    QString everyAscii;
    for (char16_t unit = 0; unit < 0x80; ++unit)
        everyAscii.append(QChar(unit));
    const QString texts[] = {
        QString(),
        everyAscii,
        QStringLiteral("Müller & Söhne — \u20ac 12,50 \u2028 \u2029 \ufeff"),
        QStringLiteral("\U0001F600 \U00010000 \U0010FFFF"),
        QStringLiteral("quote \" backslash \\ slash / tab \t newline \n"),
        units({ 0xd800 }),
        units({ 0xdc00, 'x' }),
        units({ 0xd83d, 'x', 0xd83d }),
        units({ 0xdbff, 0xdfff, 0xd800, 0xd800, 0xdc00 }),
        units({ 0xfffe, 0xffff, 0xfdd0, 0x7ff, 0x800, 0x80 }),
    };
    for (const QString& text : texts)
        EXPECT_EQ(ourText([&](Writer& w) { w.string(text); }), qtText(text)) << qPrintable(text.toHtmlEscaped());

    // Every single code unit, alone and between letters.
    for (uint unit = 0; unit <= 0xffff; ++unit) {
        const QString text = QStringLiteral("a") + QChar(char16_t(unit)) + QStringLiteral("b");
        ASSERT_EQ(ourText([&](Writer& w) { w.string(text); }), qtText(text)) << unit;
    }
}

TEST(JsonWriter, NumbersMatchQt)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Values around 9007199254740992 (2 to the power 53) sit where doubles stop holding every
    // whole number. Infinities and NaN have no JSON form, and Qt writes null for them.
    const double doubles[] = { 0.0, -0.0, 3.0, -2.5, 0.1, 0.0001, 1e-5, 1e-7, 12.5, 1234.5678, 1234567.5,
        123456789012.3456, 922337203685477.5807, -922337203685477.5808, 1e15, 1e16, 1e20, 1e21, 9007199254740991.0,
        9007199254740992.0, 9007199254740994.0, -9007199254740992.0, -9007199254740994.0, 4503599627370497.0, 1e300,
        -1e300, 5e-324, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), inf, -inf, std::nan("") };
    for (double value : doubles)
        EXPECT_EQ(ourText([&](Writer& w) { w.number(value); }), qtText(value)) << value;

    // A fixed seed gives the same values in each run, so a failure can be repeated.
    QRandomGenerator random(24);
    // Odd rounds take random bit patterns. Even rounds shift a random integer right by up to 58
    // bits and divide it by 10000, which gives amounts of many sizes with about four decimals.
    for (int i = 0; i < 20000; ++i) {
        const double value
            = i % 2 ? fromBits(random.generate64()) : double(qint64(random.generate64()) >> (i % 60)) / 1e4;
        ASSERT_EQ(ourText([&](Writer& w) { w.number(value); }), qtText(value)) << value;
    }

    // The last value is one above 2 to the power 53 and has no exact double, so an integer sent
    // through a double would come out wrong.
    const qint64 integers[] = { 0, 1, -1, 42, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(),
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 9007199254740993 };
    for (qint64 value : integers)
        EXPECT_EQ(ourText([&](Writer& w) { w.integer(value); }), qtText(value)) << value;
}

// Objects and arrays given as Qt's values: members in Qt's order, nesting, every kind.
TEST(JsonWriter, QtValuesAsQtWritesThem)
{
    // Qt keeps members sorted by key, so the order written here is not the order of the output.
    // The keys mix cases, an underscore, a non-ASCII letter and a newline that needs escaping.
    const QJsonObject inner { { QStringLiteral("b"), 1 }, { QStringLiteral("a_b"), 1e16 },
        { QStringLiteral("ab"), 0.5 }, { QStringLiteral("B"), QJsonValue::Null }, { QStringLiteral("\u00e9"), true },
        { QStringLiteral("\n"), false } };
    const QJsonObject object { { QStringLiteral("data"), QJsonArray { inner, QJsonArray {}, QJsonObject {}, 7, "x" } },
        { QStringLiteral("paging"),
            QJsonObject { { QStringLiteral("page"), 1 }, { QStringLiteral("total_rows"), 25 } } },
        { QStringLiteral("big"), std::numeric_limits<qint64>::max() }, { QStringLiteral("empty"), QString() } };
    EXPECT_EQ(core::json::compact(object), QJsonDocument(object).toJson(QJsonDocument::Compact));
    EXPECT_EQ(core::json::compact({}), QByteArray("{}"));
    // A double Qt was handed as a double stays one, a whole one too.
    const QJsonValue parsed = QJsonDocument::fromJson("[1e15]").array().at(0);
    // Qt may hold a whole number as an integer or a double, so the parsed value itself is passed
    // on, not a number taken from it.
    EXPECT_EQ(ourText([&](Writer& w) { w.value(parsed); }), qtText(parsed));
}

// Members and values written one by one get their commas and colons where Qt puts them.
TEST(JsonWriter, StreamedMembersMatchTheTree)
{
    QByteArray out;
    Writer w(out);
    w.beginObject();
    w.name("data");
    w.beginArray();
    // Two rows are needed to see the comma between elements, and that the second object starts
    // again without one.
    for (int row = 0; row < 2; ++row) {
        w.beginObject();
        w.name("a");
        w.integer(row);
        w.name(QStringLiteral("b\u00e9"));
        w.null();
        w.name("c");
        w.beginArray();
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.name("paging");
    w.boolean(false);
    w.endObject();
    const QJsonObject row0 { { QStringLiteral("a"), 0 }, { QStringLiteral("b\u00e9"), QJsonValue::Null },
        { QStringLiteral("c"), QJsonArray {} } };
    QJsonObject row1 = row0;
    row1[QStringLiteral("a")] = 1;
    EXPECT_EQ(out,
        QJsonDocument(
            QJsonObject { { QStringLiteral("data"), QJsonArray { row0, row1 } }, { QStringLiteral("paging"), false } })
            .toJson(QJsonDocument::Compact));
}
