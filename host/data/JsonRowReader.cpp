/*
 * Fills typed columns straight from JSON text, taking rows from a whole document or from one named
 * member of an object. ReadRows walks the array, ReadRow matches each member to a field, and
 * ReadCell converts its value and appends one cell. Columns must arrive empty, one per field in
 * field order, since rows are counted from 0 and each row has to leave every column equally long.
 * Type errors are kept in m_error and syntax errors in the scanner; Finish picks the one to
 * report. Member order learnt from earlier rows speeds up the later ones.
 */
#include "core/JsonScanner.h"
#include "host/data/CellCodec_p.h"
#include "host/data/DateCells_p.h"
#include "host/data/DecimalText_p.h"
#include "host/data/JsonRowReader_p.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace lirk {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("lirk", text);
}

std::optional<std::int64_t> IntegerOf(const core::json::NumberText& number)
{
    const QByteArrayView text = number.text;
    // The 18 characters include the sign. Longer numbers and those with a fraction or exponent,
    // such as "1e2", go to ParseExactInteger.
    if (number.integral && text.size() <= 18) {
        // Up to 18 digits cannot overflow: the common case needs no general parse.
        const char* p = text.data();
        const char* end = p + text.size();
        const bool negative = *p == '-';
        if (negative)
            ++p;
        std::int64_t value = 0;
        for (; p < end; ++p)
            value = value * 10 + (*p - '0');
        return negative ? -value : value;
    }
    return ParseExactInteger(text);
}

std::optional<double> DoubleOf(QByteArrayView text)
{
    // from_chars ignores the process locale (strtod would read "12.5" as 12 under a
    // locale with a decimal comma).
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size())
        return value;
    if (ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Too small for a double reads as zero; too large is an error. The scaled value tells
    // which: its integer part is zero exactly when the number is below one.
    const std::optional<ScaledDecimal> whole = ParseScaledDecimal(text, 0);
    // "1e-400" gives 0 and keeps its sign as -0.0 when negative, while "1e400" has no 64-bit
    // integer part and ends as an error.
    if (whole && whole->value == 0)
        return text.startsWith('-') ? -0.0 : 0.0;
    return std::nullopt;
}

} // namespace

JsonRowReader::JsonRowReader(const std::deque<TFieldDef>& fields)
    : m_fields(fields)
{
    // The names are encoded once, in field order, so that member names can be compared as bytes
    // and an index here is also a field index.
    for (const TFieldDef& field : fields)
        m_names.push_back(field.Name().toUtf8());
}

bool JsonRowReader::Read(QByteArrayView json, std::vector<TFieldColumn>& columns, QString& error)
{
    core::json::Scanner in(json);
    // Rows count from 0, so -1 means that no row has filled the field yet.
    m_filledInRow.assign(m_fields.size(), -1);
    m_error.clear();
    bool ok = true;
    // Empty text is accepted and gives no rows. A NUL character inside the text also peeks as
    // '\0', which is why atEnd is asked as well.
    if (in.peek() == '\0') {
        if (!in.atEnd())
            ok = in.fail(Tr("a value expected"));
    } else {
        ok = ReadRows(in, json.size(), columns);
    }
    if (ok && !in.atEnd())
        ok = in.fail(Tr("unexpected text after the end of the value"));
    return Finish(in, ok, columns, error);
}

// Lists the members of an object with their raw value texts and, on the way, reads the rows of the
// one called name. The values are views, so the document's text must outlive the list.
bool JsonRowReader::ReadMember(QByteArrayView document, QByteArrayView name, std::vector<TFieldColumn>& columns,
    QList<JsonMember>& members, QString& error)
{
    core::json::Scanner in(document);
    members.clear();
    m_filledInRow.assign(m_fields.size(), -1);
    m_error.clear();
    bool ok = true;
    if (in.peek() != '{') {
        ok = in.fail(Tr("a JSON object expected"));
    } else {
        in.take('{');
        bool seen = false;
        if (!in.take('}')) {
            do {
                QByteArrayView memberName;
                if (!in.readString(memberName, m_keyScratch) || !in.expect(':', "':'")) {
                    ok = false;
                    break;
                }
                JsonMember member;
                // The name is copied now because its view may lie in m_keyScratch, which ReadRows
                // uses again for the names inside the rows.
                member.name = memberName.toByteArray();
                in.skipBlanks();
                const char* start = in.position();
                const char first = in.peek();
                // Only the first member of that name can supply rows, and only if it starts like
                // an array, an object or null. With {"a":5,"a":[]} and name "a", the 5 is skipped
                // and the later array is not read as rows either.
                const bool rows
                    = !seen && QByteArrayView(member.name) == name && (first == '[' || first == '{' || first == 'n');
                seen = seen || QByteArrayView(member.name) == name;
                if (!(rows ? ReadRows(in, document.size(), columns) : in.skipValue())) {
                    ok = false;
                    break;
                }
                member.value = QByteArrayView(start, in.position() - start);
                members.append(std::move(member));
            } while (in.take(','));
            ok = ok && in.expect('}', "',' or '}'");
        }
        if (ok && !in.atEnd())
            ok = in.fail(Tr("unexpected text after the end of the object"));
    }
    // A failed read hands out no members, not even those parsed before the error.
    if (!ok)
        members.clear();
    return Finish(in, ok, columns, error);
}

bool JsonRowReader::ReadRows(core::json::Scanner& in, qsizetype documentSize, std::vector<TFieldColumn>& columns)
{
    qsizetype rows = 0;
    // Null gives no rows, a single object gives one row, and an array gives one row for each
    // object in it.
    switch (in.peek()) {
    case 'n':
        return in.readLiteral("null");
    case '{':
        return ReadRow(in, columns, rows);
    case '[': {
        in.take('[');
        if (in.take(']'))
            return true;
        bool ok = true;
        do {
            // The value is skipped first so that broken JSON is reported as a syntax error, and
            // only a well-formed value as a row of the wrong kind.
            if (in.peek() != '{')
                return !in.skipValue() ? false : in.fail(Tr("row %1 is not an object").arg(rows + 1));
            const qsizetype rowStart = in.offset();
            ok = ReadRow(in, columns, rows++);
            // The estimate needs one complete row, so it is made once, right after the first.
            if (ok && rows == 1)
                ReserveLike(in, rowStart, documentSize, columns);
        } while (ok && in.take(','));
        return ok && in.expect(']', "',' or ']'");
    }
    default:
        // As with a wrong row, a syntax error inside the value takes precedence over this message.
        return in.skipValue() && in.fail(Tr("rows must be an array of objects, an object or null"));
    }
}

bool JsonRowReader::Finish(core::json::Scanner& in, bool ok, std::vector<TFieldColumn>& columns, QString& error)
{
    if (!ok) {
        // A message in m_error names the row and member, so it wins over the scanner's own error.
        error = m_error.isEmpty() ? in.error() : m_error;
        return false;
    }
    for (TFieldColumn& column : columns)
        column.Squeeze();
    return true;
}

// The rows of one answer are much alike: the first tells how many fit in the rest of the
// text and how much text each brings, so the columns grow once instead of doubling up.
void JsonRowReader::ReserveLike(
    const core::json::Scanner& in, qsizetype firstRowStart, qsizetype documentSize, std::vector<TFieldColumn>& columns)
{
    // The minimum of 1 keeps the division below valid.
    const qsizetype rowBytes = std::max<qsizetype>(in.offset() - firstRowStart, 1);
    // With a first row of 100 bytes ending at offset 101 in a text of 10000, this gives 9899 / 100
    // + 1 = 99 more rows. Text that follows the rows is counted too, so the figure may be too
    // high.
    const qsizetype moreRows = (documentSize - in.offset()) / rowBytes + 1;
    for (TFieldColumn& column : columns)
        column.Reserve(1 + moreRows, column.TextBytes() * moreRows);
}

// Reads one object into the given row. On success every column has gained exactly one cell,
// whatever members the object held.
bool JsonRowReader::ReadRow(core::json::Scanner& in, std::vector<TFieldColumn>& columns, qsizetype row)
{
    in.take('{');
    if (!in.take('}')) {
        int position = 0;
        do {
            int field = -1;
            const auto at = static_cast<size_t>(position);
            // Rows tend to repeat their members in the same order, so the quoted name last seen at
            // this position is compared as raw text first. A match saves decoding the name and
            // looking up the field; otherwise the name is read normally.
            if (at < m_guess.size() && !m_guess[at].raw.isEmpty() && in.takeRaw(m_guess[at].raw)) {
                field = m_guess[at].field;
            } else {
                QByteArrayView name;
                if (!in.readString(name, m_keyScratch) || !in.expect(':', "':'"))
                    return false;
                field = Lookup(position, name);
            }
            ++position;
            // Members without a field, and those of calculated fields, are skipped but must still
            // be valid JSON. A calculated field then gets its null in the loop at the end.
            if (field < 0 || m_fields[static_cast<size_t>(field)].Calculated()) {
                if (!in.skipValue())
                    return false;
                continue;
            }
            TFieldColumn& column = columns[static_cast<size_t>(field)];
            // Without the removal the column would gain two cells in one row and shift all later
            // rows. Names that differ only in case can also meet here, as "ID" and "id" may find
            // the same field.
            if (m_filledInRow[static_cast<size_t>(field)] == row)
                column.Remove(row); // the same member twice: the last one counts
            if (!ReadCell(in, column, field, row))
                return false;
            m_filledInRow[static_cast<size_t>(field)] = row;
        } while (in.take(','));
        if (!in.expect('}', "',' or '}'"))
            return false;
    }
    // Fields that the object did not mention become null. Comparing with the row number means that
    // m_filledInRow needs no reset between rows.
    for (size_t f = 0; f < columns.size(); ++f)
        if (m_filledInRow[f] != row)
            columns[f].AppendNull();
    return true;
}

// Finds the field for a member name and remembers the answer for this position. An unknown name is
// remembered as well, as -1, so its repeats also avoid the search.
int JsonRowReader::Lookup(int position, QByteArrayView name)
{
    const auto at = static_cast<size_t>(position);
    // This still helps when the raw comparison failed only because of spacing, such as a blank
    // before the colon.
    if (at < m_guess.size() && QByteArrayView(m_guess[at].name) == name)
        return m_guess[at].field;
    const int found = FieldOf(name);
    if (at >= m_guess.size())
        m_guess.resize(at + 1);
    Guess& guess = m_guess[at];
    guess.name = name.toByteArray();
    guess.field = found;
    guess.raw.clear();
    // A name with quotes, backslashes or control characters is written with escapes in JSON, so
    // its decoded form would not match the raw text. For such names raw stays empty and ReadRow
    // takes the normal path.
    const bool plain = std::none_of(
        name.begin(), name.end(), [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    if (plain)
        guess.raw = '"' + guess.name + "\":";
    return found;
}

int JsonRowReader::FieldOf(QByteArrayView name) const
{
    // An exact match among all fields comes before one that ignores case, so with fields "Id" and
    // "ID" the member "ID" finds the second. Among equals the first field wins.
    int found = -1;
    for (size_t i = 0; i < m_names.size() && found < 0; ++i)
        if (QByteArrayView(m_names[i]) == name)
            found = static_cast<int>(i);
    if (found < 0) {
        const QString text = QString::fromUtf8(name);
        for (size_t i = 0; i < m_fields.size() && found < 0; ++i)
            if (m_fields[i].Name().compare(text, Qt::CaseInsensitive) == 0)
                found = static_cast<int>(i);
    }
    return found;
}

// Converts the next value for the field and appends it to the column. Success adds one cell;
// failure adds none, and leaves the reason in m_error or in the scanner.
bool JsonRowReader::ReadCell(core::json::Scanner& in, TFieldColumn& column, int field, qsizetype row)
{
    const TFieldDef& def = m_fields[static_cast<size_t>(field)];
    const char next = in.peek();
    // Null is accepted for every field type, so it is handled before the types part ways.
    if (next == 'n') {
        if (!in.readLiteral("null"))
            return false;
        column.AppendNull();
        return true;
    }
    switch (def.Type()) {
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt: {
        if (next != '-' && (next < '0' || next > '9'))
            return Mismatch(in, field, row);
        core::json::NumberText number;
        if (!in.readNumber(number))
            return false;
        const std::optional<std::int64_t> value = IntegerOf(number);
        if (!value) {
            // This only chooses the wording: "1.5" has a rounded value and is called a fraction,
            // while "1e30" has none and is out of range.
            const bool fraction = !number.integral && ParseScaledDecimal(number.text, 0).has_value();
            return WrongType(field, row,
                fraction ? Tr("a fraction (%1)").arg(QString::fromLatin1(number.text))
                         : Tr("a number out of range (%1)").arg(QString::fromLatin1(number.text)));
        }
        // The value fits 64 bits by now, but the smaller integer types have narrower limits.
        if (!cells::IntegerFits(def.Type(), *value))
            return WrongType(field, row, Tr("a number out of range (%1)").arg(*value));
        column.AppendWord(*value);
        return true;
    }
    case TFieldType::Float: {
        if (next != '-' && (next < '0' || next > '9'))
            return Mismatch(in, field, row);
        core::json::NumberText number;
        if (!in.readNumber(number))
            return false;
        const std::optional<double> value = DoubleOf(number.text);
        if (!value)
            return WrongType(field, row, Tr("a number out of range (%1)").arg(QString::fromLatin1(number.text)));
        column.AppendFloat(*value);
        return true;
    }
    case TFieldType::Currency:
    case TFieldType::Quantity: {
        if (next != '-' && (next < '0' || next > '9'))
            return Mismatch(in, field, row);
        core::json::NumberText number;
        if (!in.readNumber(number))
            return false;
        // Four decimals are kept, so 12.345 is stored as 123450. Further decimals are rounded
        // rather than refused, because exact is not looked at here.
        const std::optional<ScaledDecimal> units = ParseScaledDecimal(number.text, 4);
        if (!units)
            return WrongType(field, row, Tr("a number out of range (%1)").arg(QString::fromLatin1(number.text)));
        column.AppendWord(units->value);
        return true;
    }
    case TFieldType::Boolean: {
        if (next == 't' || next == 'f') {
            if (!in.readLiteral(next == 't' ? "true" : "false"))
                return false;
            column.AppendWord(next == 't' ? 1 : 0);
            return true;
        }
        if (next != '0' && next != '1')
            return Mismatch(in, field, row);
        core::json::NumberText number;
        if (!in.readNumber(number))
            return false;
        // The first character alone is not enough: 10 and 1.0 also start with 1 and are refused
        // here.
        if (number.text != "0" && number.text != "1")
            return WrongType(field, row, Tr("the number %1").arg(QString::fromLatin1(number.text)));
        column.AppendWord(number.text == "1" ? 1 : 0);
        return true;
    }
    // These types all arrive as JSON strings and share the reading below.
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::Date:
    case TFieldType::DateTime:
        break;
    }
    if (next != '"')
        return Mismatch(in, field, row);
    QByteArrayView text;
    if (!in.readString(text, m_valueScratch))
        return false;
    switch (def.Type()) {
    case TFieldType::String:
        if (text.size() > def.Size()) { // bytes bound characters from above
            // Counting characters is needed only when the bytes exceed the limit. For size 3, the
            // text "éé" has 4 bytes but 2 characters and passes.
            const qsizetype length = cells::CodePoints(text);
            if (length > def.Size()) {
                m_error
                    = Tr("Row %1, member \"%2\": %3").arg(row + 1).arg(def.Name(), cells::TooLongError(def, length));
                return false;
            }
        }
        [[fallthrough]];
    case TFieldType::Memo:
        if (!column.AppendText(text)) {
            m_error = Tr("Row %1, member \"%2\": the texts of this field pass 4 GiB.").arg(row + 1).arg(def.Name());
            return false;
        }
        return true;
    case TFieldType::Date: {
        // The plain date is tried first. A stamp given in UTC is converted to local time before
        // its day is taken, so it can land on a neighbouring date.
        std::optional<std::int64_t> day = cells::ParseDateWord(text);
        if (!day) {
            // A date sent as a time stamp keeps its (local) day.
            if (const std::optional<std::int64_t> stamp = cells::ParseDateTimeWord(text))
                day = cells::DayOf(*stamp);
        }
        if (!day)
            return WrongType(field, row, Tr("the text \"%1\"").arg(QString::fromUtf8(text)));
        column.AppendWord(*day);
        return true;
    }
    case TFieldType::DateTime: {
        const std::optional<std::int64_t> stamp = cells::ParseDateTimeWord(text);
        if (!stamp)
            return WrongType(field, row, Tr("the text \"%1\"").arg(QString::fromUtf8(text)));
        column.AppendWord(*stamp);
        return true;
    }
    default:
        return false;
    }
}

bool JsonRowReader::Mismatch(core::json::Scanner& in, int field, qsizetype row)
{
    // The kind of value must be noted before skipValue moves past it.
    const QString found = Found(in);
    // What is no JSON at all is reported as such, not as a value of the wrong kind.
    if (!in.skipValue())
        return false;
    return WrongType(field, row, found);
}

QString JsonRowReader::Found(core::json::Scanner& in)
{
    switch (in.peek()) {
    case '"':
        return Tr("a text");
    case '{':
        return Tr("an object");
    case '[':
        return Tr("an array");
    case 't':
    case 'f':
        return Tr("true or false");
    case '\0':
        return Tr("nothing");
    // Null does not get here, since ReadCell has dealt with it. Characters that begin no JSON
    // value do, but Mismatch drops this wording when skipValue fails.
    default:
        return Tr("a number");
    }
}

// Records the message and returns false in every case, so that callers can return its result
// directly.
bool JsonRowReader::WrongType(int field, qsizetype row, const QString& problem)
{
    const TFieldDef& def = m_fields[static_cast<size_t>(field)];
    QString expected = QLatin1String(FieldTypeName(def.Type()));
    if (def.Type() == TFieldType::String)
        expected = QStringLiteral("text(%1)").arg(def.Size());
    // The row is shown counting from 1. The three texts go into one arg call, so a "%1" inside a
    // value from the document is not taken for a placeholder.
    m_error = Tr("Row %1, member \"%2\" (%3) holds %4.").arg(row + 1).arg(def.Name(), expected, problem);
    return false;
}

} // namespace lirk
