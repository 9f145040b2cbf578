// Cell texts: literal text mixed with bracketed expressions.
#include "host/report/TextExpression.h"

#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

using namespace lirk::report;

namespace {

// One line per part, so a case reads as what the engine will do with the text.
QString Describe(const TextExpression& expression)
{
    // The quotes around a field name don't show in the result, so a quoted and an unquoted field
    // read the same. A text without parts gives an empty string.
    QStringList out;
    for (const ExpressionPart& p : expression.parts) {
        switch (p.kind) {
        case ExpressionPart::Kind::Literal:
            out << QStringLiteral("text '%1'").arg(p.text);
            break;
        case ExpressionPart::Kind::Field:
            out << QStringLiteral("field %1.%2").arg(p.dataSet, p.field);
            break;
        case ExpressionPart::Kind::Line:
            out << QStringLiteral("line");
            break;
        case ExpressionPart::Kind::Page:
            out << QStringLiteral("page");
            break;
        case ExpressionPart::Kind::Sum:
            // The three names are filled in together as strings; the flags are a number and need a
            // call of their own.
            out << QStringLiteral("sum %1.%2 over %3 flags %4").arg(p.dataSet, p.field, p.band).arg(p.flags);
            break;
        case ExpressionPart::Kind::Variable:
            out << QStringLiteral("variable %1").arg(p.text);
            break;
        }
    }
    return out.join(u" | ");
}

// Used by both tests: parts is the description of the parsed text in the first and a fragment of
// the error in the second.
struct ParseCase {
    const char* text;
    const char* parts;
};

} // namespace

TEST(TextExpression, ParsesLiteralsAndExpressions)
{
    // A doubled opening bracket stands for one literal bracket, and a closing bracket outside an
    // expression is plain text. Inside quotes a closing bracket belongs to the field name. Line is
    // matched in either case, and a single name that isn't a keyword becomes a variable. In a sum
    // the angle brackets may be left out, and missing flags count as 0.
    const ParseCase cases[] = {
        { "GOODS RECEIPT NOTES", "text 'GOODS RECEIPT NOTES'" },
        { ": [fdsData.\"grn_no\"]", "text ': ' | field fdsData.grn_no" },
        { "Reg. Code : [fdsData.\"vdr_quote_no\"] end",
            "text 'Reg. Code : ' | field fdsData.vdr_quote_no | text ' end'" },
        { "[fdsDet.item_name]", "field fdsDet.item_name" },
        { "[fdsDet.\"odd ] name\"]", "field fdsDet.odd ] name" },
        { "[Line]", "line" },
        { "[line]", "line" },
        { "Page [Page]", "text 'Page ' | page" },
        { "[SUM(<fdsDet.\"total\">,MasterData1,2)]", "sum fdsDet.total over MasterData1 flags 2" },
        { "[SUM( fdsDet.\"total\" , MasterData1 )]", "sum fdsDet.total over MasterData1 flags 0" },
        { "[memPeriods]", "variable memPeriods" },
        { "[[not an expression]", "text '[not an expression]'" },
        { "a ] b", "text 'a ] b'" },
        { "", "" },
    };
    for (const ParseCase& c : cases) {
        QString error;
        const auto parsed = TextExpression::parse(QString::fromUtf8(c.text), &error);
        // The result is dereferenced next, so a failed parse has to end the test here, with the
        // parser's message.
        ASSERT_TRUE(parsed) << c.text << ": " << error.toStdString();
        EXPECT_EQ(Describe(*parsed), QString::fromUtf8(c.parts)) << c.text;
        EXPECT_EQ(parsed->source, QString::fromUtf8(c.text));
    }
}

TEST(TextExpression, RefusesWhatItCannotRead)
{
    // A missing closing quote is reported as an unclosed expression, because the bracket after it
    // is taken as part of the name. A sum needs its data band as well as the field, and flags of 7
    // are refused. COUNT isn't a known function, so it fails at what follows the name.
    const ParseCase cases[] = {
        { "[fdsData.\"grn_no\"", "is not closed" },
        { "[]", "expected a name" },
        { "[fdsData.\"grn_no]", "is not closed" },
        { "[fdsData.]", "empty field name" },
        { "[fdsData.\"\"]", "empty field name" },
        { "[SUM(fdsDet.\"total\")]", "name of the data band" },
        { "[SUM(<fdsDet.\"total\",MasterData1)]", "without \">\"" },
        { "[SUM(fdsDet.\"total\",MasterData1,7)]", "flags" },
        { "[SUM(fdsDet.\"total\",MasterData1]", "missing \")\"" },
        { "[SUM(total,MasterData1)]", "ds.\\\"field\\\"" },
        { "[COUNT(MasterData1)]", "unexpected" },
        { "[a b]", "unexpected" },
        { "[fdsData.\"x\" y]", "after the field" },
    };
    for (const ParseCase& c : cases) {
        QString error;
        EXPECT_FALSE(TextExpression::parse(QString::fromUtf8(c.text), &error)) << c.text;
        // One expected text is written with backslashes before its quotes; they are removed here,
        // so the message is searched for ds."field".
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.parts).replace(QStringLiteral("\\\""), QStringLiteral("\""))))
            << c.text << " gave " << error.toStdString();
    }
}
