#pragma once
// Which page of a list a request asks for ("page", "page_rows", read by the front's
// readPageRequest) and the paging block of the answer, which the database's paged
// selects fill in: {"page","page_rows","total_rows","total_pages"}.

#include <QJsonObject>

namespace backend {

struct PageRequest {
    static constexpr int kMinRows = 10;
    static constexpr int kMaxRows = 500;

    qint64 page = 1;
    int rows = 20;
    /// No "page_rows" was sent to a list that then answers every row at once.
    bool everything = false;

    /// A list answered whole still stops here; no picker list comes near it.
    static constexpr qint64 kEverythingLimit = 100'000;

    qint64 offset() const { return everything ? 0 : (page - 1) * rows; }
    qint64 limit() const { return everything ? kEverythingLimit : rows; }
    QJsonObject block(qint64 totalRows) const;
};

} // namespace backend
