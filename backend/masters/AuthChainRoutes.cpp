/*
 * Answers one GET route with the default authorization steps of a transaction code in a project.
 * defaultChain() checks both query parameters, then uses exists() to tell an unknown code or
 * project from a chain that is merely empty, and last reads tr_auth_default in seq_no order.
 * kChain serves both the SELECT list and the writing of the answer, so member names and SQL stay
 * paired.
 */
#include "backend/masters/AuthChainRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/RowShape.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"

namespace backend {

namespace {

using K = ValueKind;

// Each entry pairs a member name and its kind with the SQL that fills it; what a default step has
// no value for is a constant. The prefixes d, t, e, j and s are the aliases of the FROM clause in
// defaultChain(), so the two must change together.
constexpr Column kChain[] = {
    { "tr_ref_id", K::Integer, "NULL" },
    { "tr_no", K::Text, "NULL" },
    { "rev_no", K::Integer, "0" },
    { "tr_code", K::Text, "d.tr_code" },
    { "tr_group_id", K::Text, "d.tr_group_id" },
    { "auth_type_id", K::Integer, "d.auth_type_id" },
    { "user_id", K::Integer, "d.user_id" },
    { "emp_id", K::Integer, "d.emp_id" },
    { "job_pos_id", K::Integer, "d.job_pos_id" },
    { "org_id", K::Integer, "d.org_id" },
    { "is_default", K::Boolean, "TRUE" },
    { "seq_no", K::Integer, "d.seq_no" },
    { "auth_status", K::Integer, "0" },
    { "auth_user", K::Integer, "NULL" },
    // A constant null needs no date conversion (PostgreSQL cannot type it).
    { "auth_date", K::Text, "NULL" },
    { "auth_code", K::Text, "NULL" },
    { "auth_comment", K::Text, "NULL" },
    { "menu_id", K::Integer, "d.menu_id" },
    { "is_active", K::Boolean, "d.is_active" },
    { "notif_id", K::Integer, "NULL" },
    { "auth_type_name", K::Text, "t.auth_type_name" },
    { "emp_name", K::Text, "e.emp_name" },
    { "job_pos_name", K::Text, "j.job_pos_name" },
    { "auth_status_name", K::Text, "s.status_name" },
    { "auth_by_name", K::Text, "NULL" },
};

bool exists(Database& database, std::u16string_view statement, const QVariant& key)
{
    auto row = database.run(statement, { key });
    return row.next();
}

Reply defaultChain(const ApiRequest& request)
{
    FieldErrors errors;
    const QString trCode = request.query().text("tr_code", 10, errors);
    const auto project = request.query().integer("cc_prj_id", 1, std::numeric_limits<qint32>::max(), errors);
    // The errors.isEmpty() test keeps a tr_code that text() already refused from being reported as
    // missing too.
    if (trCode.isEmpty() && errors.isEmpty())
        errors.add(QStringLiteral("tr_code"), QStringLiteral("is required"));
    // Only an absent id is added here; a bad one is left to integer() to report. Past throwIfAny()
    // project is therefore set and may be dereferenced.
    if (!project && !request.query().has("cc_prj_id"))
        errors.add(QStringLiteral("cc_prj_id"), QStringLiteral("is required"));
    errors.throwIfAny();

    Database& database = Database::current();
    if (!exists(database, u"SELECT 1 FROM tr_codes WHERE tr_code = ?", trCode))
        throw ApiError::notFound(QStringLiteral("There is no transaction code %1.").arg(trCode));
    if (!exists(database, u"SELECT 1 FROM projects WHERE cc_prj_id = ?", *project))
        throw ApiError::notFound(QStringLiteral("There is no project %1.").arg(*project));

    // The LEFT JOINs keep a step whose type, employee or position finds no row. The join on
    // status_id = 0 has to agree with the constant 0 that kChain gives auth_status.
    auto result = database.run(QStringLiteral("SELECT ") + selectList(kChain)
            + QStringLiteral(" FROM tr_auth_default d"
                             " LEFT JOIN auth_types t ON t.auth_type_id = d.auth_type_id"
                             " LEFT JOIN employees e ON e.emp_id = d.emp_id"
                             " LEFT JOIN job_positions j ON j.job_pos_id = d.job_pos_id"
                             " LEFT JOIN data_statuses s ON s.status_key = 'auth_status' AND s.status_id = 0"
                             " WHERE d.tr_code = ? AND d.cc_prj_id = ? AND d.is_active = TRUE ORDER BY d.seq_no"),
        { trCode, *project });
    return Reply::jsonText(dataAnswer(result, kChain));
}

} // namespace

void AuthChainRoutes::install(HttpServer& server)
{
    server.get("/kel/v1/master/tr-auth/default", defaultChain);
}

} // namespace backend
