/*
 * Turns CSV records into checked values for the importers. readHeader() must run first: it ties
 * column names to positions and fixes the width that next() compares every record with. After each
 * next(), the typed getters read the current record by column name. A bad value is added to the
 * shared ImportProblems with its line and column and reading goes on, so one run can report many
 * problems and the importer must look at them before it writes.
 */
#include "backend/admin/ImportFile.h"

#include "core/WireFormat.h"

#include <algorithm>

namespace backend {

// Builds the number from digits without floating point. "12.5" gives whole 12 and fraction 5,
// padded to 5000 for four places. ".5" is accepted; "5.", a lone sign, an empty text and a fifth
// decimal are not.
std::optional<core::Currency> parseDecimal(QStringView text)
{
    qsizetype at = 0;
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        ++at;
    std::int64_t whole = 0;
    int digits = 0;
    // isDigit() is also true for digits of other scripts, for which subtracting '0' would give a
    // wrong value, hence the ASCII bound.
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
        if (whole > (INT64_MAX / core::Currency::kScale) / 10)
            return std::nullopt;
        whole = whole * 10 + (text[at].unicode() - '0');
        ++at;
        ++digits;
    }
    std::int64_t fraction = 0;
    int places = 0;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
            if (++places > 4)
                return std::nullopt;
            fraction = fraction * 10 + (text[at].unicode() - '0');
            ++at;
        }
        if (places == 0)
            return std::nullopt;
    }
    if (at != text.size() || (digits == 0 && places == 0))
        return std::nullopt;
    for (int p = places; p < 4; ++p)
        fraction *= 10;
    const std::int64_t units = whole * core::Currency::kScale + fraction;
    // The sign is applied last because "-0.5" has a whole part of 0, which cannot carry it.
    return core::Currency::fromUnits(negative ? -units : units);
}

ImportFile::ImportFile(QByteArray text, std::vector<ImportColumn> columns, ImportProblems& problems)
    : m_reader(std::move(text))
    , m_columns(std::move(columns))
    , m_problems(problems)
{
}

// Columns may come in any order, but their names must match exactly, including case. All header
// problems are collected before false is returned.
bool ImportFile::readHeader()
{
    QString error;
    csv::Record header;
    if (!m_reader.next(&header, &error)) {
        m_problems.add(1, QStringLiteral("header"), error.isEmpty() ? QStringLiteral("the file is empty") : error);
        return false;
    }
    bool good = true;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        const bool known = std::any_of(m_columns.begin(), m_columns.end(),
            [&name](const ImportColumn& column) { return name == QLatin1String(column.name); });
        if (!known) {
            QStringList names;
            for (const ImportColumn& column : m_columns)
                names.append(QLatin1String(column.name));
            m_problems.add(header.line, name.isEmpty() ? QStringLiteral("header") : name,
                QStringLiteral("not a column of this kind (it has %1)").arg(names.join(QStringLiteral(", "))));
            good = false;
        } else if (m_index.contains(name)) {
            m_problems.add(header.line, name, QStringLiteral("named twice in the header"));
            good = false;
        } else {
            // The position is kept for text(), and columns with a length limit also go into
            // m_limited. That list points into m_columns, which must therefore not change
            // afterwards.
            m_index.insert(name, i);
            for (const ImportColumn& column : m_columns)
                if (name == QLatin1String(column.name) && column.maxLength > 0)
                    m_limited.emplace_back(i, &column);
        }
    }
    for (const ImportColumn& column : m_columns)
        if (column.required && !m_index.contains(QLatin1String(column.name))) {
            m_problems.add(header.line, QLatin1String(column.name), QStringLiteral("required column missing"));
            good = false;
        }
    m_width = header.fields.size();
    return good;
}

// True means that a record was read, not that it is good. False comes at the end of the file and
// also after broken CSV, which is told apart only by the problem added here.
bool ImportFile::next()
{
    QString error;
    if (!m_reader.next(&m_record, &error)) {
        if (!error.isEmpty())
            m_problems.add(m_record.line, QStringLiteral("line"), error);
        return false;
    }
    if (m_record.fields.size() != m_width) {
        m_problems.add(m_record.line, QStringLiteral("line"),
            QStringLiteral("%1 fields where the header has %2").arg(m_record.fields.size()).arg(m_width));
        // A record of 2 fields under a header of 4 gets two empty ones, so the index into fields
        // below stays in range and the remaining columns are still checked.
        while (m_record.fields.size() < m_width)
            m_record.fields.append(QString());
    }
    for (const auto& [index, column] : m_limited) {
        // Measured after trimming, as text() returns the value, so blanks at the edges do not
        // count against the limit.
        const qsizetype length = m_record.fields[index].trimmed().size();
        if (length > column->maxLength)
            m_problems.add(m_record.line, QLatin1String(column->name),
                QStringLiteral("%1 characters, at most %2 are kept").arg(length).arg(column->maxLength));
    }
    return true;
}

// A column the header leaves out reads as empty, just like a blank cell; optional columns rely on
// this.
QString ImportFile::text(const char* column) const
{
    const auto found = m_index.constFind(QLatin1String(column));
    return found == m_index.cend() ? QString() : m_record.fields.value(*found).trimmed();
}

void ImportFile::problem(const char* column, const QString& what)
{
    m_problems.add(m_record.line, QLatin1String(column), what);
}

// Returns the empty value after reporting it, so callers test for empty to avoid a second message
// about the same cell.
QString ImportFile::required(const char* column)
{
    const QString value = text(column);
    if (value.isEmpty())
        problem(column, QStringLiteral("required, but empty"));
    return value;
}

// Empty gives no value, with a problem only if mandatory; decimal() and whole() do the same.
std::optional<QDate> ImportFile::date(const char* column, bool mandatory)
{
    const QString value = mandatory ? required(column) : text(column);
    if (value.isEmpty())
        return std::nullopt;
    const QDate parsed = core::wire::parseDate(value);
    // The length check holds dates to the full form: "2024-1-5" has 8 characters and is refused.
    if (!parsed.isValid() || value.size() != 10) {
        problem(column, QStringLiteral("\"%1\" is not a date (YYYY-MM-DD)").arg(value));
        return std::nullopt;
    }
    return parsed;
}

std::optional<core::Currency> ImportFile::decimal(const char* column, bool mandatory)
{
    const QString value = mandatory ? required(column) : text(column);
    if (value.isEmpty())
        return std::nullopt;
    const auto parsed = parseDecimal(value);
    if (!parsed)
        problem(column, QStringLiteral("\"%1\" is not a number with at most four decimals").arg(value));
    return parsed;
}

std::optional<int> ImportFile::whole(const char* column, int min, bool mandatory)
{
    const QString value = mandatory ? required(column) : text(column);
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int parsed = value.toInt(&ok);
    // toInt() also fails for a number too large for int and for "2.0", so these get the same
    // message as a value below min.
    if (!ok || parsed < min) {
        problem(column, QStringLiteral("\"%1\" is not a whole number from %2 up").arg(value).arg(min));
        return std::nullopt;
    }
    return parsed;
}

// Case does not matter, so "Yes" is true. An unknown word is reported and then answered with
// `otherwise`, so the caller always has a value to go on with.
bool ImportFile::flag(const char* column, bool otherwise)
{
    const QString value = text(column).toLower();
    if (value.isEmpty())
        return otherwise;
    if (value == u"1" || value == u"true" || value == u"yes")
        return true;
    if (value == u"0" || value == u"false" || value == u"no")
        return false;
    problem(column, QStringLiteral("\"%1\" is not one of 1, 0, true, false, yes, no").arg(text(column)));
    return otherwise;
}

} // namespace backend
