#pragma once
// The page a list request asks for: "page" (1 or more) and "page_rows" (10 to 500).

#include "backend/base/PageRequest.h"
#include "backend/http/QueryParams.h"

namespace backend {

/// Without "page_rows" the list answers `defaultRows` rows a page, or every row when
/// `defaultRows` is 0.
PageRequest readPageRequest(const QueryParams& query, FieldErrors& errors, int defaultRows);

} // namespace backend
