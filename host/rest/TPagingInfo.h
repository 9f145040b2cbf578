#pragma once
// The paging block of a list answer: {"page":1,"page_rows":20,"total_rows":25,"total_pages":2}.

#include "host/LirkExport.h"

namespace lirk {

struct LIRK_EXPORT TPagingInfo {
    int Page = 1;
    int PageRows = 0;
    int TotalRows = 0;
    int TotalPages = 0;

    friend bool operator==(const TPagingInfo&, const TPagingInfo&) = default;
};

} // namespace lirk
