// Answers written straight from a statement's columns against the same rows made into a
// tree of Qt's JSON values and printed by QJsonDocument, as the backend answered before:
// byte for byte the same, over a table of rows holding texts beyond ASCII, control
// characters, nulls of every kind and big and small numbers, on SQLite and PostgreSQL.
#include "backend/db/RowShape.h"

#include "tests/backend/StoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

using namespace backend;
using namespace backend::test;

namespace {

using K = ValueKind;

// Members out of name order, as the route tables have them.
constexpr Column kCase[] = {
    { "z_id", K::Integer, "c.z_id" },
    { "text", K::Text, "c.text" },
    { "amount", K::Money, "c.amount" },
    { "qty", K::Real, "c.qty" },
    { "day", K::Date, "c.day" },
    { "stamp", K::Stamp, "c.stamp" },
    { "is_on", K::Boolean, "c.is_on" },
    { "a_count", K::Integer, "c.a_count" },
    { "a_", K::Text, "c.text" },
};

// Values as they are bound to the INSERT in SetUp(). They are QVariants so that any of them can be
// null, and `count` fills two columns, z_id and a_count.
struct Row {
    QVariant count;
    QVariant text;
    QVariant amount;
    QVariant qty;
    QVariant day;
    QVariant stamp;
    QVariant isOn;
};

// Gives the units 1 to 31, leaving out 0, and then DEL, a quote, a backslash and a slash. JSON
// demands an escape for the control characters, the quote and the backslash but not for DEL and
// the slash, so a writer that escapes too much differs from Qt too.
QString controlCharacters()
{
    QString text;
    for (char16_t unit = 1; unit < 0x20; ++unit)
        text.append(QChar(unit));
    return text + QStringLiteral("\x7f\"\\/");
}

// The numbers sit at edges where a conversion would show. 9007199254740993 is 2^53 + 1, which a
// double cannot hold, 2147483648 is one more than a 32-bit integer takes, and 0.1 + 0.2 needs 17
// digits to be printed exactly. The second row is null throughout, and the third holds a null
// QString instead of a null QVariant.
const Row kRows[] = {
    { 0, QStringLiteral("plain"), 0, 0.0, QStringLiteral("2025-01-31"), QStringLiteral("2025-01-31 08:09:10"), true },
    { QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant() },
    { -1, QString(), 1, 0.0001, QStringLiteral("1999-12-31"), QStringLiteral("1999-12-31 23:59:59"), false },
    { std::numeric_limits<qint64>::max(), controlCharacters(), std::numeric_limits<qint64>::max(), 1e300,
        QStringLiteral("2000-02-29"), QStringLiteral("2000-02-29 00:00:00"), true },
    { std::numeric_limits<qint64>::min() + 1, QStringLiteral("Müller — \u20ac 12,50 \u2028\u2029 \ufeff \U0001F600"),
        std::numeric_limits<qint64>::min() + 1, -1e-300, QVariant(), QVariant(), QVariant() },
    { qint64(9007199254740993), QStringLiteral("tab\there, line\nthere\r\n"), 123456789, 1234.5678, QVariant(),
        QVariant(), false },
    { qint64(2147483648),
        QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u4e2d\u6587 \u0939\u093f\u0928\u094d"), -5, 1e16,
        QVariant(), QVariant(), true },
    { 42, QStringLiteral("<script>&amp;</script>"), qint64(99999999999999), 9007199254740992.0, QVariant(), QVariant(),
        true },
    { 7, QStringLiteral(" "), 50000, 0.1 + 0.2, QVariant(), QVariant(), false },
};

class RowShapeTest : public StoreFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDatabase(QStringLiteral("rows")));
        db().execute(QStringLiteral("CREATE TABLE cases (id @pk, z_id @ref, text TEXT, amount @money, qty @real,"
                                    " day @dt, stamp @ts, is_on @bool, a_count @ref)"));
        // a_count is a third of the count in whole numbers, so 42 gives 14 and -1 gives 0. A null
        // count is passed on as null, because toLongLong() would turn it into 0.
        for (const Row& row : kRows)
            db().run(u"INSERT INTO cases (z_id, text, amount, qty, day, stamp, is_on, a_count)"
                     u" VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                { row.count, row.text, row.amount, row.qty, row.day, row.stamp, row.isOn,
                    row.count.isNull() ? QVariant() : QVariant(row.count.toLongLong() / 3) });
    }

    static SqlResult select()
    {
        // The order by id is needed: the tests compare the output of separate runs byte for byte,
        // and SQL promises no order without it.
        return Database::current().run(
            QStringLiteral("SELECT ") + selectList(kCase) + QStringLiteral(" FROM cases c ORDER BY c.id"));
    }
};

TEST_P(RowShapeTest, WrittenRowsAreTheTreeAsQtPrintsIt)
{
    QJsonArray tree;
    {
        // The block ends this result before the same statement is run again below.
        auto rows = select();
        while (rows.next())
            tree.append(rowObject(rows, kCase));
    }
    // Checked against the table in code, so that two equally empty answers cannot pass as equal.
    ASSERT_EQ(tree.size(), static_cast<qsizetype>(std::size(kRows)));

    QByteArray written;
    {
        core::json::Writer out(written);
        auto rows = select();
        EXPECT_EQ(writeRows(out, rows, kCase), static_cast<qsizetype>(std::size(kRows)));
    }
    // QJsonObject keeps its members sorted by name, so the writer has to do the same whatever the
    // order in kCase: z_id is declared first but printed last, and a_ comes before a_count.
    EXPECT_EQ(written, QJsonDocument(tree).toJson(QJsonDocument::Compact));

    auto empty = Database::current().run(
        QStringLiteral("SELECT ") + selectList(kCase) + QStringLiteral(" FROM cases c WHERE c.id < 0"));
    EXPECT_EQ(dataAnswer(empty, kCase), QByteArray(R"({"data":[]})"));
}

// SQLite's rows are written from its statement itself: running the same prepared statement
// again, both ways, gives the same rows each time.
TEST_P(RowShapeTest, RowsWrittenAgainAfterEitherWay)
{
    // Reads every row to the end through rowObject(), the way the other lambda is measured
    // against.
    const auto treeText = [] {
        QJsonArray tree;
        auto rows = select();
        while (rows.next())
            tree.append(rowObject(rows, kCase));
        return QJsonDocument(tree).toJson(QJsonDocument::Compact);
    };
    const auto writtenText = [] {
        QByteArray written;
        core::json::Writer out(written);
        auto rows = select();
        writeRows(out, rows, kCase);
        // writeRows() has to leave the result at its end, just as a loop over next() would.
        EXPECT_FALSE(rows.next());
        return written;
    };
    // The order of the calls matters: it covers writing after the tree, writing after writing, and
    // the tree after writing. A statement left half read or not reset by one way would spoil the
    // rows of the next.
    const QByteArray expected = treeText();
    EXPECT_EQ(writtenText(), expected);
    EXPECT_EQ(writtenText(), expected);
    EXPECT_EQ(treeText(), expected);
    EXPECT_EQ(writtenText(), expected);
}

// A cell SQLite stores in another type than its column's is written as Qt reads it.
TEST_P(RowShapeTest, CellsStoredAsAnotherTypeAsQtReadsThem)
{
    if (GetParam() != Store::Sqlite)
        GTEST_SKIP() << "only SQLite stores a cell in another type than its column's";
    constexpr Column kLoose[] = {
        { "count", K::Integer, "l.a" },
        { "text", K::Text, "l.b" },
        { "qty", K::Real, "l.c" },
        { "is_on", K::Boolean, "l.d" },
        { "amount", K::Money, "l.e" },
    };
    // The columns a to e have no declared type, so SQLite converts nothing and stores each value
    // in the type it was bound with.
    db().execute(QStringLiteral("CREATE TABLE loose (id INTEGER PRIMARY KEY, a, b, c, d, e)"));
    // Each value goes to the column of kLoose in the same place, so "12abc" is read as an integer
    // and "x" as a boolean. No results are spelled out, because the tree made by rowObject() sets
    // what is expected.
    const QVariantList cases[] = {
        { QStringLiteral("12abc"), 42, QStringLiteral("2.5"), QStringLiteral("x"), 2.75 },
        { 3.7, 0.1 + 0.2, QStringLiteral("abc"), 2.0, QStringLiteral("15000") },
        { QByteArray("\x01\x02", 2), QByteArray("blob"), -0.5, 0, QStringLiteral("") },
    };
    for (const QVariantList& values : cases)
        db().run(u"INSERT INTO loose (a, b, c, d, e) VALUES (?, ?, ?, ?, ?)", values);
    const QString statement
        = QStringLiteral("SELECT ") + selectList(kLoose) + QStringLiteral(" FROM loose l ORDER BY l.id");
    QJsonArray tree;
    {
        auto rows = Database::current().run(statement);
        while (rows.next())
            tree.append(rowObject(rows, kLoose));
    }
    QByteArray written;
    core::json::Writer out(written);
    auto rows = Database::current().run(statement);
    EXPECT_EQ(writeRows(out, rows, kLoose), static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(written, QJsonDocument(tree).toJson(QJsonDocument::Compact));
}

// A text given in code takes the place of the column of its name.
TEST_P(RowShapeTest, ReplacedTextTakesItsColumnsPlace)
{
    // The accent and the quotes make the replaced text go through encoding and escaping just like
    // a text from a column.
    const QString replaced = QStringLiteral("Dit\u00e9 \"quoted\"");
    auto rows = select();
    while (rows.next()) {
        QJsonObject tree = rowObject(rows, kCase);
        // insert() overwrites the member of that name, so the expected row has the new text even
        // where the column is null.
        tree.insert(QStringLiteral("text"), replaced);
        QByteArray written;
        core::json::Writer out(written);
        writeRow(out, rows, kCase, ReplacedText { "text", replaced });
        EXPECT_EQ(written, QJsonDocument(tree).toJson(QJsonDocument::Compact));
    }
}

// Members made in code join the row's in name order; one named as a column replaces it.
TEST_P(RowShapeTest, MembersMadeInCodeJoinInNameOrder)
{
    // The names fall at different places among the columns: "0first" before a_, "steps" between
    // stamp and text, "zz_last" after z_id. "qty" is the name of a column and must appear once,
    // with the value given here.
    const QJsonObject extra { { QStringLiteral("0first"), 1 }, { QStringLiteral("qty"), QStringLiteral("replaced") },
        { QStringLiteral("steps"), QJsonArray { 2, 3 } }, { QStringLiteral("zz_last"), QJsonValue::Null } };
    auto rows = select();
    while (rows.next()) {
        QJsonObject tree = rowObject(rows, kCase);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            tree.insert(it.key(), it.value());
        QByteArray written;
        core::json::Writer out(written);
        writeRow(out, rows, kCase, 0, extra);
        EXPECT_EQ(written, QJsonDocument(tree).toJson(QJsonDocument::Compact));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, RowShapeTest, allStores(), storeName);

} // namespace
