#pragma once
// The report's period as a range of note dates, both ends included: "type_id" 0 takes
// "start_date" and "end_date", 1 the month "month" (1–12) of "year_month", 2 the year
// "year". Only the parameters the chosen type uses are read.

#include "backend/http/QueryParams.h"

#include <QDate>

namespace backend {

struct ReportPeriod {
    QDate from;
    QDate to;

    /// Records what does not fit in `errors`.
    static ReportPeriod read(const QueryParams& query, FieldErrors& errors);
};

} // namespace backend
