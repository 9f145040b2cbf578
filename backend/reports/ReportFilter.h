#pragma once
// The report's "q": a filter fragment the report screen builds from the ids its pickers
// chose. It is never run as SQL. It is read as exactly zero, one or both of
// " AND p.cc_prj_id=<integer>" and " AND p.vendor_id=<integer>", in that order, the
// leading blank optional; the ids are then bound as parameters. Anything else is refused.

#include <QString>
#include <optional>

namespace backend {

struct ReportFilter {
    std::optional<qint32> projectId;
    std::optional<qint32> vendorId;

    /// Empty when `q` is not of that exact form.
    static std::optional<ReportFilter> parse(const QString& q);
};

} // namespace backend
