/*
 * Works out the first and last day of the period from the type and its parameters, gathering
 * problems in `errors` instead of stopping at the first; the caller must check `errors` before it
 * uses the dates, which may be null.
 */
#include "backend/reports/ReportPeriod.h"

namespace backend {

ReportPeriod ReportPeriod::read(const QueryParams& query, FieldErrors& errors)
{
    ReportPeriod period;
    const auto type = query.integer("type_id", 0, 2, errors);
    if (!type) {
        if (!query.has("type_id"))
            errors.add(QStringLiteral("type_id"), QStringLiteral("is required (0 dates, 1 month, 2 year)"));
        return period;
    }
    // Adds a message only for an absent parameter; one that was sent but gave no value gets no "is
    // required".
    const auto require = [&](const char* name, bool present) {
        if (!present && !query.has(name))
            errors.add(QString::fromLatin1(name), QStringLiteral("is required for this period"));
    };
    switch (*type) {
    case 0: {
        const auto start = query.date("start_date", errors);
        const auto end = query.date("end_date", errors);
        require("start_date", start.has_value());
        require("end_date", end.has_value());
        period.from = start.value_or(QDate());
        period.to = end.value_or(QDate());
        break;
    }
    case 1: {
        const auto month = query.integer("month", 1, 12, errors);
        const auto year = query.integer("year_month", 1900, 9999, errors);
        require("month", month.has_value());
        require("year_month", year.has_value());
        if (month && year) {
            period.from = QDate(static_cast<int>(*year), static_cast<int>(*month), 1);
            // The day before the first of the next month, which handles month lengths and leap
            // years: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
            period.to = period.from.addMonths(1).addDays(-1);
        }
        break;
    }
    default: {
        const auto year = query.integer("year", 1900, 9999, errors);
        require("year", year.has_value());
        if (year) {
            period.from = QDate(static_cast<int>(*year), 1, 1);
            period.to = QDate(static_cast<int>(*year), 12, 31);
        }
    }
    }
    return period;
}

} // namespace backend
