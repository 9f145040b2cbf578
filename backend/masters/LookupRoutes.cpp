/*
 * Answers three read-only lookups: status names, transaction codes and locations. Each handler
 * checks its parameters, runs its query with the column table that also shapes the rows, and
 * returns JSON text. The status and code handlers write their rows themselves, because the stored
 * name is replaced there by the one in the request's language; locations have no such names and go
 * through dataAnswer() or PagedSelect.
 */
#include "backend/masters/LookupRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/PagedSelect.h"
#include "backend/db/SearchPattern.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"
#include "backend/http/PageParams.h"
#include "backend/masters/LocalNames.h"

namespace backend {

namespace {

using K = ValueKind;

// The handlers read id and name by position, 0 and 1, so the order of the entries here and in
// kTrCode matters.
constexpr Column kStatus[] = { { "status_id", K::Integer, "status_id" }, { "status_name", K::Text, "status_name" } };
constexpr Column kTrCode[] = { { "tr_code", K::Text, "tr_code" }, { "tr_name", K::Text, "tr_name" } };
constexpr Column kLocation[]
    = { { "loc_id", K::Integer, "loc_id" }, { "loc_name", K::Text, "loc_name" }, { "loc_desc", K::Text, "loc_desc" } };

// Throws on its own when the parameter is missing or refused, so the caller gets a text that is
// not empty. Errors in parameters read later are not gathered with this one.
QString requiredText(const ApiRequest& request, const char* name, int maxLength)
{
    FieldErrors errors;
    QString text = request.query().text(name, maxLength, errors);
    if (text.isEmpty() && errors.isEmpty())
        errors.add(QString::fromLatin1(name), QStringLiteral("is required"));
    errors.throwIfAny();
    return text;
}

Reply dataStatuses(const ApiRequest& request)
{
    const QString key = requiredText(request, "key", 30);
    FieldErrors errors;
    const QString search = request.query().text("q", 200, errors).trimmed();
    errors.throwIfAny();
    // The key is looked up without the search text, so a search that matches nothing answers an
    // empty list, while an unknown key is not found.
    Database& database = Database::current();
    {
        auto known = database.run(u"SELECT 1 FROM data_statuses WHERE status_key = ?", { key });
        if (!known.next())
            throw ApiError::notFound(QStringLiteral("There are no data statuses under the key %1.").arg(key));
    }
    QString statement
        = QStringLiteral("SELECT ") + selectList(kStatus) + QStringLiteral(" FROM data_statuses WHERE status_key = ?");
    QVariantList values { key };
    // The condition and its value are added together to keep placeholders and values in step:
    // first the key, then the pattern. The names are translated after the query, so the search
    // works on the stored ones.
    if (!search.isEmpty()) {
        statement += QStringLiteral(" AND lower(status_name) LIKE ? ESCAPE '\\'");
        values << containsPattern(search);
    }
    auto result = database.run(statement + QStringLiteral(" ORDER BY status_id"), values);
    // The stored (English) name gives way to the one of the language asked for.
    const QString language = RequestedLanguage(request.header("Accept-Language"));
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    out.beginArray();
    // The extra object gives status_name its translated value; status_id still comes from the row.
    while (result.next())
        writeRow(out, result, kStatus, 0,
            QJsonObject {
                { QStringLiteral("status_name"), LocalStatusName(key, result.integer(0), result.text(1), language) } });
    out.endArray();
    out.endObject();
    return Reply::jsonText(std::move(text));
}

Reply trCodes(const ApiRequest& request)
{
    const QString code = requiredText(request, "code", 10);
    auto result = Database::current().run(QStringLiteral("SELECT ") + selectList(kTrCode)
            + QStringLiteral(" FROM tr_codes WHERE group_code = ? ORDER BY sort_no, tr_code"),
        { code });
    const QString language = RequestedLanguage(request.header("Accept-Language"));
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    out.beginArray();
    qsizetype count = 0;
    for (; result.next(); ++count)
        writeRow(out, result, kTrCode, 0,
            QJsonObject { { QStringLiteral("tr_name"), LocalTrName(result.text(0), result.text(1), language) } });
    // Rows are counted while they are written, which saves a separate query for existence.
    // Throwing here drops the half-written text, as nothing has been returned yet.
    if (count == 0)
        throw ApiError::notFound(QStringLiteral("There are no transaction codes under %1.").arg(code));
    out.endArray();
    out.endObject();
    return Reply::jsonText(std::move(text));
}

Reply locations(const ApiRequest& request)
{
    FieldErrors errors;
    const QString mode = request.query().text("mode", 20, errors);
    const QString search = request.query().text("q", 200, errors).trimmed();
    const PageRequest page = readPageRequest(request.query(), errors, 0);
    errors.throwIfAny();
    Database& database = Database::current();
    // Lookup mode lists every location and leaves q and the page aside, though both have already
    // been checked above.
    if (mode == u"lookup") {
        auto result = database.run(
            QStringLiteral("SELECT ") + selectList(kLocation) + QStringLiteral(" FROM locations ORDER BY loc_name"));
        return Reply::jsonText(dataAnswer(result, kLocation));
    }
    PagedSelect select;
    select.columns = kLocation;
    select.from = QStringLiteral(" FROM locations");
    // One pattern is bound twice, once for each placeholder. The OR needs no brackets while it is
    // the whole condition; joined to another with AND, it would.
    if (!search.isEmpty()) {
        select.where
            = QStringLiteral(" WHERE lower(loc_name) LIKE ? ESCAPE '\\' OR lower(loc_desc) LIKE ? ESCAPE '\\'");
        select.values = { containsPattern(search), containsPattern(search) };
    }
    // loc_id settles the order of equal names, so that rows do not move between pages.
    select.orderBy = QStringLiteral("loc_name, loc_id");
    return Reply::jsonText(select.run(database, page));
}

} // namespace

void LookupRoutes::install(HttpServer& server)
{
    server.get("/lirk/v1/lookup/data-status", dataStatuses);
    server.get("/lirk/v1/lookup/tr-codes", trCodes);
    server.get("/dru/v1/master/locations", locations);
}

} // namespace backend
