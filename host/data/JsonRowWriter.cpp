/*
 * Turns rows held in typed columns into JSON object text. The constructor escapes each sent
 * field's name once into a ready prefix together with the field's index, so Append only has to
 * walk these prefixes, pick the column by index and format the cell by the column's type. That
 * list is fixed at construction: a row must come with columns in the same field order. Output goes
 * onto the end of the caller's buffer, with nothing written between rows.
 */
#include "host/data/DateCells_p.h"
#include "host/data/JsonRowWriter_p.h"

#include <charconv>
#include <cmath>

namespace lirk {

namespace {

// The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of room
// and its error code needs no check. It writes no terminator; the length comes from the returned
// pointer.
void AppendInteger(QByteArray& out, std::int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr - text);
}

void AppendDouble(QByteArray& out, double value)
{
    if (!std::isfinite(value)) {
        out.append("null"); // JSON has no NaN or infinity; the setters never store them
        return;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr - text);
}

// The units are ten-thousandths: -12500 gives the sign, 1 and the fraction 2500, whose zeros are
// trimmed to leave -1.25.
void AppendCurrency(QByteArray& out, std::int64_t units)
{
    const bool negative = units < 0;
    // Magnitude as unsigned, so the most negative value needs no special case.
    const std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // The sign is written apart from the whole part, which may be 0: -5000 must come out as -0.5.
    if (negative)
        out.append('-');
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, magnitude / 10000);
    out.append(text, result.ptr - text);
    std::uint64_t fraction = magnitude % 10000;
    if (fraction == 0)
        return;
    // Filled from the right so that leading zeros survive: a fraction of 5 becomes .0005.
    char digits[5] = { '.', '0', '0', '0', '0' };
    for (int i = 4; i >= 1; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int length = 5;
    // Stops before the point, because a zero fraction has already returned.
    while (digits[length - 1] == '0')
        --length;
    out.append(digits, length);
}

} // namespace

JsonRowWriter::JsonRowWriter(const std::deque<TFieldDef>& fields)
{
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        if (!fields[static_cast<size_t>(i)].Sent())
            continue;
        // The field's own index is kept, since skipped fields make positions in m_members differ
        // from column positions.
        QByteArray prefix;
        AppendString(prefix, fields[static_cast<size_t>(i)].Name().toUtf8());
        prefix.append(':');
        m_members.push_back({ i, prefix });
    }
}

void JsonRowWriter::Append(QByteArray& out, const std::vector<TFieldColumn>& columns, qsizetype row) const
{
    out.append('{');
    bool first = true;
    for (const Member& member : m_members) {
        if (!first)
            out.append(',');
        first = false;
        out.append(member.prefix);
        const TFieldColumn& column = columns[static_cast<size_t>(member.field)];
        if (column.IsNull(row)) {
            out.append("null");
            continue;
        }
        // Text columns hold no word to fetch; their cells are read through Text below.
        const std::int64_t word = column.IsText() ? 0 : column.Word(row);
        switch (column.Type()) {
        case TFieldType::LargeInt:
        case TFieldType::Integer:
        case TFieldType::SmallInt:
            AppendInteger(out, word);
            break;
        case TFieldType::Float:
            AppendDouble(out, column.Float(row));
            break;
        case TFieldType::Currency:
        case TFieldType::Quantity:
            AppendCurrency(out, word);
            break;
        case TFieldType::Boolean:
            out.append(word != 0 ? "true" : "false");
            break;
        case TFieldType::String:
        case TFieldType::Memo:
            AppendString(out, column.Text(row));
            break;
        case TFieldType::Date: {
            // Opening quote, ten characters of date, closing quote: twelve bytes with no
            // terminator.
            char text[12] = { '"' };
            cells::WriteDate(word, text + 1);
            text[11] = '"';
            out.append(text, 12);
            break;
        }
        case TFieldType::DateTime:
            out.append('"');
            cells::AppendDateTime(word, out);
            out.append('"');
            break;
        }
    }
    out.append('}');
}

// Copies stretches that need no escape in one piece. Bytes from 0x80 up pass unchanged, so the
// input must already be valid UTF-8.
void JsonRowWriter::AppendString(QByteArray& out, QByteArrayView utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.append('"');
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    const char* run = p;
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default: {
            const char escape[6] = { '\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF] };
            out.append(escape, 6);
        }
        }
    }
    out.append(run, end - run);
    out.append('"');
}

} // namespace lirk
