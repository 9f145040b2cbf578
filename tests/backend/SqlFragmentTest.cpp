// Statement parts joined with their bound values: however a statement is put together
// (parts appended, prepended, nested, wrapped by the dialect), each placeholder keeps its
// own value, and a part whose placeholders and values differ in number is refused.
#include "backend/db/SqlFragment.h"

#include "backend/db/Dialect.h"
#include "tests/support/PrintTo.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace backend;

namespace {

/// Each placeholder of the statements below follows the name its value must be.
QVariantList namesBeforePlaceholders(const QString& statement)
{
    QVariantList names;
    static const QRegularExpression placeholder(QStringLiteral("(\\w+) = \\?"));
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(statement))
        names << match.captured(1);
    return names;
}

} // namespace

TEST(SqlFragment, EveryPlaceholderKeepsItsValueHoweverThePartsAreJoined)
{
    for (const Dialect::Kind kind : { Dialect::Kind::Sqlite, Dialect::Kind::Postgres }) {
        const Dialect dialect(kind);
        // Made inside out, as the note search makes its statements: the innermost select first.
        const SqlFragment inner = SqlFragment("SELECT id FROM t WHERE c = ?", { QStringLiteral("c") }) + " AND d = 1";
        const SqlFragment wrapped
            = SqlFragment("SELECT e FROM u WHERE b = ? AND ", { QStringLiteral("b") }) + dialect.keyIn("e", inner);
        SqlFragment statement = SqlFragment("SELECT * FROM v WHERE a = ?", { QStringLiteral("a") });
        statement += " AND (" + dialect.keyIn("f", wrapped) + ")";
        statement += SqlFragment(" AND g = ? AND h = ?", { QStringLiteral("g"), QStringLiteral("h") });
        statement = SqlFragment("SELECT 1 WHERE z = ? UNION ", { QStringLiteral("z") }) + statement;
        ASSERT_EQ(statement.values().size(), 6);
        EXPECT_EQ(statement.values(), namesBeforePlaceholders(statement.text())) << statement.text().toStdString();
    }
}

TEST(SqlFragment, APartWhosePlaceholdersAndValuesDifferIsRefused)
{
    struct Case {
        const char* text;
        QVariantList values;
    };
    const Case cases[] = {
        { " AND a = ?", {} },
        { " AND a = 1", { 1 } },
        { " AND a = ? AND b = ?", { 1 } },
        { " LIMIT ?", { 1, 2 } },
    };
    for (const Case& c : cases)
        EXPECT_THROW(SqlFragment(c.text, c.values), std::logic_error) << c.text;
    EXPECT_NO_THROW(SqlFragment(" AND a = ? AND b = ?", { 1, 2 }));
}
