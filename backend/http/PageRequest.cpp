/*
 * Reads the wanted page from the query parameters and describes the resulting paging as JSON once
 * the total number of rows is known.
 */
#include "backend/http/PageRequest.h"

namespace backend {

PageRequest PageRequest::read(const QueryParams& query, FieldErrors& errors, int defaultRows)
{
    PageRequest request;
    // A page beyond a million pages of the smallest size is no list a clerk pages through.
    if (const auto page = query.integer("page", 1, 100'000'000, errors))
        request.page = *page;
    // A page_rows that is present but wrong matches none of the branches: its error is recorded
    // and request.rows keeps its initial value.
    if (const auto rows = query.integer("page_rows", kMinRows, kMaxRows, errors))
        request.rows = static_cast<int>(*rows);
    else if (!query.has("page_rows") && defaultRows > 0)
        request.rows = defaultRows;
    else if (!query.has("page_rows"))
        request.everything = true;
    if (request.everything)
        request.page = 1;
    return request;
}

QJsonObject PageRequest::block(qint64 totalRows) const
{
    // At least 1, so an empty list does not divide by zero below.
    const qint64 rowsPerPage = everything ? qMax<qint64>(totalRows, 1) : rows;
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages, and 0 rows give 0.
    const qint64 pages = (totalRows + rowsPerPage - 1) / rowsPerPage;
    return QJsonObject { { QStringLiteral("page"), page }, { QStringLiteral("page_rows"), rowsPerPage },
        { QStringLiteral("total_rows"), totalRows }, { QStringLiteral("total_pages"), pages } };
}

} // namespace backend
