/*
 * Reads the three range parameters together and adds what is wrong to the shared FieldErrors,
 * leaving it to the caller to throw.
 */
#include "backend/http/DateRangeParams.h"

namespace backend {

DateRangeParams DateRangeParams::read(const QueryParams& query, FieldErrors& errors)
{
    DateRangeParams range;
    range.applies = query.flag("is_date", errors).value_or(false);
    const auto start = query.date("start_date", errors);
    const auto end = query.date("end_date", errors);
    if (!range.applies)
        return range;
    // Only an absent date is reported as missing; one that was sent but gave no date is still
    // present in the query.
    if (!start && !query.has("start_date"))
        errors.add(QStringLiteral("start_date"), QStringLiteral("is required when is_date is 1"));
    if (!end && !query.has("end_date"))
        errors.add(QStringLiteral("end_date"), QStringLiteral("is required when is_date is 1"));
    range.start = start.value_or(QDate());
    range.end = end.value_or(QDate());
    return range;
}

} // namespace backend
