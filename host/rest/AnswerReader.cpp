/*
 * Checks the shape of a backend answer and hands out its parts as views, so rows are not copied on
 * the way to a record set. ReadListAnswer and FillFromListAnswer share listOf, which finds the
 * rows and passes a paging block to ReadPaging. ReadDocument does the same for an answer with one
 * member per table, and TrialFill lets a caller test such a value before the real table is
 * changed. A reader that fails returns an empty optional or false and puts the reason in error.
 */
#include "host/rest/AnswerReader.h"

#include "core/JsonParse.h"
#include "host/data/JsonSpans.h"
#include "host/data/TRecordSet.h"

#include <QJsonObject>
#include <cmath>
#include <limits>

namespace lirk {

namespace {

// The first byte after JSON blanks and where it stands; 0 when there is none.
char firstChar(QByteArrayView text, qsizetype* at = nullptr)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (at)
        *at = i;
    return i < text.size() ? text[i] : 0;
}

// Takes a JSON number or a string of digits, so 25 and "25" both give 25. Null, true, an array or
// an object leave number at -1 and end in the "not a count" error; a name that is absent gets its
// own message.
std::optional<int> countOf(const QJsonObject& object, const char* name, QString& error)
{
    const QJsonValue value = object.value(QLatin1String(name));
    double number = -1;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().toInt(&ok);
        if (!ok)
            number = -1;
    } else if (value.isUndefined()) {
        error = QStringLiteral("the paging lacks \"%1\"").arg(QLatin1String(name));
        return std::nullopt;
    }
    // Refuses 2.5, negative values and whatever is too large for an int before the cast below,
    // which would otherwise cut or overflow.
    if (number < 0 || number != std::trunc(number) || number > std::numeric_limits<int>::max()) {
        error = QStringLiteral("the paging's \"%1\" is not a count").arg(QLatin1String(name));
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<TListAnswer> listOf(const QList<JsonMember>& members, QString& error)
{
    const std::optional<QByteArrayView> rows = FindJsonMember(members, "data");
    if (!rows) {
        error = QStringLiteral("the answer has no \"data\"");
        return std::nullopt;
    }
    const char rowsFirst = firstChar(*rows);
    // Null is let through as a list without rows; a plain number, string or boolean is refused.
    if (rowsFirst != '[' && rowsFirst != '{' && *rows != "null") {
        error = QStringLiteral("the answer's \"data\" holds no rows");
        return std::nullopt;
    }
    TListAnswer answer { *rows, std::nullopt };
    // A null paging counts as none, but a paging block that is there and malformed fails the whole
    // answer, even when the rows are good.
    if (const std::optional<QByteArrayView> paging = FindJsonMember(members, "paging"); paging && *paging != "null") {
        answer.Paging = ReadPaging(*paging, error);
        if (!answer.Paging)
            return std::nullopt;
    }
    return answer;
}

} // namespace

std::optional<TPagingInfo> ReadPaging(QByteArrayView json, QString& error)
{
    const std::optional<QJsonValue> doc = core::json::parse(json);
    if (!doc || !doc->isObject()) {
        error = QStringLiteral("the paging is not an object");
        return std::nullopt;
    }
    const QJsonObject object = doc->toObject();
    TPagingInfo paging;
    const std::optional<int> page = countOf(object, "page", error);
    // Each count is read only when the one before it succeeded, so error names the first bad
    // member and total is set only when all three are good.
    const std::optional<int> rows = page ? countOf(object, "page_rows", error) : std::nullopt;
    const std::optional<int> total = rows ? countOf(object, "total_rows", error) : std::nullopt;
    if (!total)
        return std::nullopt;
    paging.Page = *page;
    paging.PageRows = *rows;
    paging.TotalRows = *total;
    if (object.contains(QLatin1String("total_pages"))) {
        const std::optional<int> pages = countOf(object, "total_pages", error);
        if (!pages)
            return std::nullopt;
        paging.TotalPages = *pages;
    } else {
        // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages. A page size of 0 gives 0
        // pages instead of a division by zero.
        paging.TotalPages = paging.PageRows > 0 ? (paging.TotalRows + paging.PageRows - 1) / paging.PageRows : 0;
    }
    return paging;
}

std::optional<TListAnswer> ReadListAnswer(QByteArrayView body, QString& error)
{
    const char first = firstChar(body);
    // A bare array is handed back unparsed, as a view of the caller's body: the body must outlive
    // the answer, and malformed rows show up only when a set is filled.
    if (first == '[')
        return TListAnswer { body, std::nullopt };
    if (first != '{') {
        error = first == 0 ? QStringLiteral("the answer is empty") : QStringLiteral("the answer is not JSON");
        return std::nullopt;
    }
    QList<JsonMember> members;
    QString detail;
    if (!SplitJsonObject(body, members, &detail)) {
        error = QStringLiteral("the answer is not well-formed JSON: %1").arg(detail);
        return std::nullopt;
    }
    return listOf(members, error);
}

std::optional<TListAnswer> FillFromListAnswer(TRecordSet& set, QByteArrayView body, QString& error)
{
    // Only an object can be filled while it is split; a bare array, an empty body and other text
    // take the two-step way with its error messages.
    if (firstChar(body) != '{') {
        std::optional<TListAnswer> answer = ReadListAnswer(body, error);
        if (!answer || !set.FillFromJson(answer->Rows, &error))
            return std::nullopt;
        return answer;
    }
    // The rows are read as the object is split, so "data" is gone over once.
    std::optional<TListAnswer> answer;
    QList<JsonMember> members;
    // Runs the same member checks as ReadListAnswer from inside the fill, where a false result
    // refuses the answer, and keeps the rows and paging for the caller.
    const auto accept = [&answer](const QList<JsonMember>& all, QString& problem) {
        answer = listOf(all, problem);
        return answer.has_value();
    };
    if (!set.FillFromJsonMember(body, "data", members, accept, &error))
        return std::nullopt;
    return answer;
}

std::optional<QList<QByteArrayView>> ReadDocument(QByteArrayView body, const TTableList& tables, QString& error)
{
    QList<JsonMember> members;
    QString detail;
    if (firstChar(body) != '{') {
        error = firstChar(body) == 0 ? QStringLiteral("the answer is empty")
                                     : QStringLiteral("the answer is not a JSON object");
        return std::nullopt;
    }
    if (!SplitJsonObject(body, members, &detail)) {
        error = QStringLiteral("the answer is not well-formed JSON: %1").arg(detail);
        return std::nullopt;
    }
    // Grows in step with the table list, so values[i] belongs to tables.Tables()[i]; RestGetDetail
    // pairs them by index. Members that no table asks for are ignored, and an empty table list
    // accepts any well-formed object.
    QList<QByteArrayView> values;
    for (const TTableEntry& entry : tables.Tables()) {
        const std::optional<QByteArrayView> value = FindJsonMember(members, entry.Key.toUtf8());
        if (!value) {
            error = QStringLiteral("the answer has no \"%1\"").arg(entry.Key);
            return std::nullopt;
        }
        const char expected = entry.Type == ttMaster ? '{' : '[';
        // Null is refused here for both table types, unlike the "data" of a list.
        if (firstChar(*value) != expected) {
            error = QStringLiteral("the answer's \"%1\" is not %2")
                        .arg(entry.Key,
                            entry.Type == ttMaster ? QStringLiteral("an object") : QStringLiteral("an array"));
            return std::nullopt;
        }
        values.append(*value);
    }
    return values;
}

// Joins text without parsing it, so row must itself be a valid JSON object. Rows [{"a":1}] with
// row {"a":0} give [{"a":0},{"a":1}].
QByteArray RowsWithLeadingRow(QByteArrayView rows, QByteArrayView row)
{
    qsizetype at = 0;
    const char first = firstChar(rows, &at);
    if (first == '{')
        return "[" + row.toByteArray() + "," + rows.toByteArray() + "]";
    if (first != '[')
        return "[" + row.toByteArray() + "]";
    // The rest still carries the closing bracket of the array, so the last return adds none; an
    // empty array is handled first, as it would leave a comma before the bracket.
    const QByteArrayView rest = rows.sliced(at + 1);
    if (firstChar(rest) == ']')
        return "[" + row.toByteArray() + "]";
    return "[" + row.toByteArray() + "," + rest.toByteArray();
}

bool TrialFill(const TRecordSet& like, QByteArrayView json, QString& error)
{
    TRecordSet scratch;
    for (int i = 0; i < like.FieldCount(); ++i) {
        const TFieldDef& field = like.Field(i);
        if (!field.Calculated())
            scratch.AddField(field.Name(), field.Type(), field.Size(), field.Required());
    }
    // The required rule must match the real set, or the trial would accept or refuse other rows
    // than the real fill.
    scratch.SetCheckRequired(like.CheckRequired());
    return scratch.FillFromJson(json, &error);
}

} // namespace lirk
