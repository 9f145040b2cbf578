/*
 * Turns the text of "q" into optional ids: one anchored pattern decides whether the shape is
 * allowed, and idOf then narrows the captured digits to 32 bits.
 */
#include "backend/reports/ReportFilter.h"

#include <QRegularExpression>
#include <limits>

namespace backend {

namespace {

std::optional<qint32> idOf(const QString& digits, bool& ok)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool parsed = false;
    const qint64 value = digits.toLongLong(&parsed);
    // Ten digits can pass the pattern and still not fit: 2147483647 is taken, 2147483648 clears
    // `ok` and so refuses the whole filter.
    if (!parsed || value > std::numeric_limits<qint32>::max()) {
        ok = false;
        return std::nullopt;
    }
    return static_cast<qint32>(value);
}

} // namespace

std::optional<ReportFilter> ReportFilter::parse(const QString& q)
{
    if (q.isEmpty())
        return ReportFilter {};
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral(" ?(?:AND p\\.cc_prj_id=([0-9]{1,10})"
                                                           "(?: AND p\\.vendor_id=([0-9]{1,10}))?"
                                                           "|AND p\\.vendor_id=([0-9]{1,10}))")));
    const QRegularExpressionMatch match = form.match(q);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = true;
    ReportFilter filter;
    filter.projectId = idOf(match.captured(1), ok);
    // The vendor id lands in group 2 after a project id and in group 3 when it stands alone.
    filter.vendorId = idOf(match.captured(2).isEmpty() ? match.captured(3) : match.captured(2), ok);
    if (!ok)
        return std::nullopt;
    return filter;
}

} // namespace backend
