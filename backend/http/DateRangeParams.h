#pragma once
// The date range the list screens send: "is_date" ("0"/"1") with "start_date" and
// "end_date". The dates are checked whenever they are sent and required when is_date is 1.

#include "backend/http/QueryParams.h"

#include <QDate>

namespace backend {

struct DateRangeParams {
    bool applies = false;
    QDate start;
    QDate end;

    static DateRangeParams read(const QueryParams& query, FieldErrors& errors);
};

} // namespace backend
