#include "backend/notes/ReceiptLimit.h"

#include "backend/db/Database.h"
#include "backend/http/ApiError.h"
#include "backend/http/FieldErrors.h"
#include "backend/masters/ReceiptAllowance.h"
#include "backend/notes/NoteDraft.h"
#include "backend/notes/OrderFacts.h"
#include "core/NoteStatus.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <atomic>
#include <cmath>

namespace backend {

namespace {

// Quantities are kept to four decimals; less than half of the last one is no excess.
constexpr double kTolerance = 0.00005;

/// Sums of stored quantities, kept to their four decimals.
double rounded(double value)
{
    return std::round(value * 10000) / 10000;
}

QString quantity(double value)
{
    return QString::number(value, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

void ReceiptLimit::setAllowancePercent(double percent)
{
    ReceiptAllowance::setPercent(percent);
}

double ReceiptLimit::allowancePercent()
{
    return ReceiptAllowance::percent();
}

void ReceiptLimit::check(Database& database, const OrderFacts& order, const std::vector<NoteLineDraft>& lines,
    std::optional<qint32> exceptGrnId)
{
    // Order lines in the note's order, each with the first path that names it.
    QMap<qint64, double> asked;
    QMap<qint64, QString> pathOf;
    std::vector<qint64> sequence;
    for (const NoteLineDraft& line : lines) {
        if (!order.lines.contains(line.poDetId))
            continue;
        if (!asked.contains(line.poDetId)) {
            sequence.push_back(line.poDetId);
            pathOf.insert(line.poDetId, line.path);
        }
        asked[line.poDetId] += line.qtyReceived;
    }
    if (sequence.empty())
        return;

    if (database.dialect().isPostgres())
        database.run(u"SELECT po_id FROM purchase_orders WHERE po_id = ? FOR UPDATE", { order.poId });

    QHash<qint64, double> elsewhere;
    {
        auto rows = database.run(
            // From the order's few lines to their notes' lines, and only then to the notes:
            // SQLite's planner, left to itself, starts from every live note instead, which
            // made each create cost more than the one before while it held the write lock.
            // CROSS JOIN keeps SQLite to that order; PostgreSQL reads it as a plain join.
            u"SELECT gd.po_det_id, SUM(gd.qty_received) FROM po_details d"
            u" CROSS JOIN grn_det gd CROSS JOIN grn g"
            u" WHERE d.po_id = ? AND gd.po_det_id = d.po_det_id AND g.grn_id = gd.grn_id"
            u" AND g.is_del = FALSE AND g.data_status <> ? AND g.grn_id <> ?"
            u" GROUP BY gd.po_det_id",
            { order.poId, static_cast<int>(core::note::Rejected), exceptGrnId.value_or(0) });
        while (rows.next())
            elsewhere.insert(rows.integer(0), rows.real(1));
    }

    const double allowance = allowancePercent();
    FieldErrors errors;
    QJsonArray offending;
    QStringList described;
    for (const qint64 poDetId : sequence) {
        const OrderLineFacts& facts = order.lines[poDetId];
        const double limit = facts.qtyOrdered * (1 + allowance / 100);
        const double before = rounded(elsewhere.value(poDetId));
        const double wanted = rounded(asked.value(poDetId));
        if (before + wanted <= limit + kTolerance)
            continue;
        const double left = rounded(std::max(0.0, limit - before));
        errors.add(pathOf.value(poDetId) + QStringLiteral(".qty_received"),
            QStringLiteral("%1 of %2: ordered %3, already received %4 on other notes, asked %5; at most %6 can be "
                           "received")
                .arg(quantity(wanted), facts.itemName, quantity(facts.qtyOrdered), quantity(before), quantity(wanted),
                    quantity(left)));
        offending.append(QJsonObject {
            { QStringLiteral("po_det_id"), poDetId },
            { QStringLiteral("item_code"), facts.itemCode },
            { QStringLiteral("item_name"), facts.itemName },
            { QStringLiteral("qty_ordered"), facts.qtyOrdered },
            { QStringLiteral("qty_received_before"), before },
            { QStringLiteral("qty_asked"), wanted },
            { QStringLiteral("qty_allowed"), left },
        });
        described << facts.itemName;
    }
    if (offending.isEmpty())
        return;
    ApiError refusal(409, QStringLiteral("over_receipt"),
        QStringLiteral("The note receives more than purchase order %1 allows for %2; nothing was saved.")
            .arg(order.poNo, described.join(QStringLiteral(", "))),
        errors.fields());
    refusal.with(QStringLiteral("lines"), offending);
    throw refusal;
}

} // namespace backend
