#include "backend/http/PageParams.h"

namespace backend {

PageRequest readPageRequest(const QueryParams& query, FieldErrors& errors, int defaultRows)
{
    PageRequest request;
    // A page beyond a million pages of the smallest size is no list a clerk pages through.
    if (const auto page = query.integer("page", 1, 100'000'000, errors))
        request.page = *page;
    if (const auto rows = query.integer("page_rows", PageRequest::kMinRows, PageRequest::kMaxRows, errors))
        request.rows = static_cast<int>(*rows);
    else if (!query.has("page_rows") && defaultRows > 0)
        request.rows = defaultRows;
    else if (!query.has("page_rows"))
        request.everything = true;
    if (request.everything)
        request.page = 1;
    return request;
}

} // namespace backend
