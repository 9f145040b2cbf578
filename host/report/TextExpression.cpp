/*
 * Turns a report cell's text into a list of parts by scanning it once from left to right.
 * TextExpression::parse gathers plain characters into a literal, finds the closing bracket of an
 * expression with closingBracket and hands the inside to an ExpressionReader. The reader moves a
 * single cursor, m_pos, through that inside, and its helpers leave the cursor on the first
 * character they did not use, so the order of their calls is the grammar. A failure at any depth
 * ends the whole parse with a message and no parts.
 */
#include "host/report/TextExpression.h"

namespace lirk::report {

namespace {

// Reads one bracketed expression's inside; the reader stops on the first thing it cannot use.
class ExpressionReader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader. parse() keeps to this by
    // using the reader within one statement, on a view of its own argument.
    explicit ExpressionReader(QStringView text)
        : m_text(text)
    {
    }

    // Reads a name first and lets what follows choose the kind: nothing means Line, Page or a
    // variable, a dot means a field, and "(" after SUM means a sum. Text left over after a
    // complete expression is an error, so a typing mistake is reported and not dropped.
    std::optional<ExpressionPart> read(QString* error)
    {
        skipBlanks();
        const QString first = identifier();
        if (first.isEmpty())
            return fail(error, QStringLiteral("expected a name"));
        skipBlanks();
        if (atEnd()) {
            // The keywords count in any letter case, but only when they stand alone: [line] is the
            // row number, while [Line.x] is the field x of a data set called Line.
            if (first.compare(u"Line", Qt::CaseInsensitive) == 0)
                return ExpressionPart { ExpressionPart::Kind::Line, {}, {}, {}, {}, 0 };
            if (first.compare(u"Page", Qt::CaseInsensitive) == 0)
                return ExpressionPart { ExpressionPart::Kind::Page, {}, {}, {}, {}, 0 };
            return ExpressionPart { ExpressionPart::Kind::Variable, first, {}, {}, {}, 0 };
        }
        if (peek() == u'.') {
            // The braces fill the members by position (kind, text, dataSet, field, band, flags),
            // so the order in ExpressionPart must stay in step with them.
            ExpressionPart part { ExpressionPart::Kind::Field, {}, first, {}, {}, 0 };
            ++m_pos;
            if (!fieldName(part.field, error))
                return std::nullopt;
            skipBlanks();
            if (!atEnd())
                return fail(error, QStringLiteral("unexpected text after the field"));
            return part;
        }
        if (first.compare(u"SUM", Qt::CaseInsensitive) == 0 && peek() == u'(')
            return sum(error);
        return fail(error, QStringLiteral("unexpected \"%1\" after \"%2\"").arg(peek()).arg(first));
    }

private:
    // Expects the cursor on the "(" that read() has already seen. For <ds."qty">,Main,2) it fills
    // dataSet ds, field qty, band Main and flags 2.
    std::optional<ExpressionPart> sum(QString* error)
    {
        ++m_pos; // (
        skipBlanks();
        // Remembered so that ">" is required exactly when "<" was given; a ">" without its "<"
        // fails at the comma check below.
        const bool angled = take(u'<');
        skipBlanks();
        ExpressionPart part { ExpressionPart::Kind::Sum, {}, identifier(), {}, {}, 0 };
        if (part.dataSet.isEmpty() || !take(u'.'))
            return fail(error, QStringLiteral("SUM needs a field as ds.\"field\""));
        if (!fieldName(part.field, error))
            return std::nullopt;
        skipBlanks();
        if (angled && !take(u'>'))
            return fail(error, QStringLiteral("SUM: \"<\" without \">\""));
        skipBlanks();
        if (!take(u','))
            return fail(error, QStringLiteral("SUM needs the name of the data band it sums over"));
        skipBlanks();
        part.band = identifier();
        if (part.band.isEmpty())
            return fail(error, QStringLiteral("SUM needs the name of the data band it sums over"));
        skipBlanks();
        // The flags are optional and stay 0 without a second comma. After that comma a number must
        // follow: with no digits, or too many for an int, toInt clears ok and the range message is
        // given.
        if (take(u',')) {
            skipBlanks();
            const qsizetype start = m_pos;
            while (!atEnd() && peek().isDigit())
                ++m_pos;
            bool ok = false;
            part.flags = m_text.mid(start, m_pos - start).toInt(&ok);
            if (!ok || part.flags < 0 || part.flags > 3)
                return fail(error, QStringLiteral("SUM: the flags are a number from 0 to 3"));
            skipBlanks();
        }
        if (!take(u')'))
            return fail(error, QStringLiteral("SUM: missing \")\""));
        skipBlanks();
        if (!atEnd())
            return fail(error, QStringLiteral("unexpected text after SUM(...)"));
        return part;
    }

    // A quoted name runs to the next quote and may hold blanks, dots or "]"; there is no escape
    // for a quote inside it. An unquoted name follows the rules of identifier(). An empty name is
    // refused in both forms.
    bool fieldName(QString& out, QString* error)
    {
        skipBlanks();
        if (take(u'"')) {
            const qsizetype close = m_text.indexOf(u'"', m_pos);
            if (close < 0) {
                fail(error, QStringLiteral("the field name's quote is not closed"));
                return false;
            }
            out = m_text.mid(m_pos, close - m_pos).toString();
            m_pos = close + 1;
        } else {
            out = identifier();
        }
        if (out.isEmpty()) {
            fail(error, QStringLiteral("empty field name"));
            return false;
        }
        return true;
    }

    // Gives an empty string, with the cursor where it was, when no name starts here. A leading
    // digit counts as no name, so "2nd" is refused as a whole and not read from "nd".
    QString identifier()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == u'_'))
            ++m_pos;
        if (m_pos > start && m_text[start].isDigit()) {
            m_pos = start;
            return {};
        }
        return m_text.mid(start, m_pos - start).toString();
    }

    void skipBlanks()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }
    // Moves on only when c is next, which lets the same call test for an optional mark and demand
    // a required one.
    bool take(QChar c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The null character at the end matches none of the marks looked for, so callers may peek
    // without testing atEnd() first.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    // Returns nullopt so that a caller can store the message and leave in one statement; error may
    // be null.
    std::nullopt_t fail(QString* error, const QString& what)
    {
        if (error)
            *error = what;
        return std::nullopt;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// The index of the "]" that closes the expression opened before from; quotes may hold "]".
qsizetype closingBracket(const QString& text, qsizetype from)
{
    // In [ds."a]b"] the first "]" lies between quotes and is passed over. A quote left open hides
    // the brackets after it, and the result is then -1.
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u']' && !quoted)
            return i;
    }
    return -1;
}

} // namespace

// Also true when there are no parts, which is what an empty text parses to.
bool TextExpression::isLiteral() const
{
    for (const ExpressionPart& part : parts) {
        if (part.kind != ExpressionPart::Kind::Literal)
            return false;
    }
    return true;
}

// "Total: [SUM(ds.qty,Main)] pcs" becomes three parts: the literal "Total: ", the sum and the
// literal " pcs". A "]" outside an expression is ordinary text.
std::optional<TextExpression> TextExpression::parse(const QString& text, QString* error)
{
    TextExpression out;
    out.source = text;
    QString literal;
    // Emptying the literal as it is stored lets the next one start fresh. Nothing is added for an
    // empty one, so "[Line][Page]" gives two parts and not five.
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            out.parts.push_back({ ExpressionPart::Kind::Literal, std::exchange(literal, {}), {}, {}, {}, 0 });
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'[') {
            literal += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            ++i;
            continue;
        }
        const qsizetype close = closingBracket(text, i + 1);
        if (close < 0) {
            // Counted from 1 for the reader of the message: in "ab[cd" the bracket is at index 2
            // and is reported as character 3.
            if (error)
                *error = QStringLiteral("\"[\" at character %1 is not closed by \"]\"").arg(i + 1);
            return std::nullopt;
        }
        const QStringView inside = QStringView(text).mid(i + 1, close - i - 1);
        QString why;
        auto part = ExpressionReader(inside).read(&why);
        if (!part) {
            if (error)
                *error = QStringLiteral("cannot read [%1]: %2").arg(inside.toString(), why);
            return std::nullopt;
        }
        // The text before the bracket has to be stored ahead of the expression, or the parts would
        // print in the wrong order.
        flushLiteral();
        out.parts.push_back(std::move(*part));
        // Lands on the "]"; the loop's own step then moves past it.
        i = close;
    }
    flushLiteral();
    return out;
}

} // namespace lirk::report
