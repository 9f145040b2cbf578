/*
 * Serves three searchable, paged lists through one function. Each route describes its list in a
 * Picker, and answer() turns that and the request's q and page into a PagedSelect. A new list
 * needs only a column table and a Picker whose SQL pieces use the same aliases.
 */
#include "backend/masters/PickerRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/PagedSelect.h"
#include "backend/db/SearchPattern.h"
#include "backend/http/HttpServer.h"
#include "backend/http/PageParams.h"

#include <QStringList>

namespace backend {

namespace {

using K = ValueKind;

constexpr Column kEmployee[] = { { "emp_id", K::Integer, "e.emp_id" }, { "emp_no", K::Text, "e.emp_no" },
    { "emp_name", K::Text, "e.emp_name" }, { "job_pos_name", K::Text, "j.job_pos_name" } };
constexpr Column kVendor[] = { { "partner_id", K::Integer, "v.vendor_id" },
    { "partner_code", K::Text, "v.partner_code" }, { "partner_name", K::Text, "v.partner_name" } };
constexpr Column kProject[] = { { "cc_ref_id", K::Integer, "p.cc_prj_id" }, { "cc_code", K::Text, "p.cc_prj_no" },
    { "cc_name", K::Text, "p.prj_name" }, { "cust_name", K::Text, "p.cust_name" } };

// A short-lived description, made for one call of answer(). The array behind searched lasts only
// until the end of the expression that builds the Picker, so a Picker must not be stored for later
// use.
struct Picker {
    std::span<const Column> columns;
    const char* from;
    /// Fixed conditions, or empty.
    const char* condition;
    /// Lower-cased columns the search text is looked for in.
    std::initializer_list<const char*> searched;
    const char* orderBy;
};

Reply answer(const ApiRequest& request, const Picker& picker)
{
    FieldErrors errors;
    const QString search = request.query().text("q", 200, errors).trimmed();
    const PageRequest page = readPageRequest(request.query(), errors, 0);
    errors.throwIfAny();

    PagedSelect select;
    select.columns = picker.columns;
    select.from = QString::fromLatin1(picker.from);
    QStringList conditions;
    // Tests the first character, so "" means no condition; a null pointer is not allowed.
    if (*picker.condition)
        conditions << QString::fromLatin1(picker.condition);
    if (!search.isEmpty()) {
        QStringList alternatives;
        // Each column adds one placeholder and one value in the same step, so their numbers agree
        // however many columns a picker has.
        for (const char* column : picker.searched) {
            alternatives << QStringLiteral("lower(%1) LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
            select.values << containsPattern(search);
        }
        // The brackets keep a fixed condition in force for every alternative. Employees searched
        // by text get: e.is_active = TRUE AND (lower(e.emp_no) LIKE ? ... OR lower(e.emp_name)
        // LIKE ? ...).
        conditions << QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (!conditions.isEmpty())
        select.where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    select.orderBy = QString::fromLatin1(picker.orderBy);
    return Reply::jsonText(select.run(Database::current(), page));
}

} // namespace

void PickerRoutes::install(HttpServer& server)
{
    // The LEFT JOIN keeps employees without a job position in the list. The id at the end of each
    // picker's order settles ties between equal names or numbers.
    server.get("/pon/v1/master/employees", [](const ApiRequest& request) {
        return answer(request,
            Picker { kEmployee, " FROM employees e LEFT JOIN job_positions j ON j.job_pos_id = e.job_pos_id",
                "e.is_active = TRUE", { "e.emp_no", "e.emp_name" }, "e.emp_name, e.emp_id" });
    });
    server.get("/dru/v1/master/vendors", [](const ApiRequest& request) {
        return answer(request,
            Picker { kVendor, " FROM vendors v", "", { "v.partner_code", "v.partner_name" },
                "v.partner_name, v.vendor_id" });
    });
    server.get("/zu/v1/lookup/project-cc", [](const ApiRequest& request) {
        return answer(request,
            Picker { kProject, " FROM projects p", "", { "p.cc_prj_no", "p.prj_name", "p.cust_name" },
                "p.cc_prj_no, p.cc_prj_id" });
    });
}

} // namespace backend
