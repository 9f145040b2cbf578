#include "backend/notes/ReceiptLimit.h"

#include "backend/db/Database.h"
#include "backend/http/ApiError.h"
#include "backend/http/FieldErrors.h"
#include "backend/masters/ReceiptAllowance.h"
#include "backend/notes/NoteDraft.h"
#include "backend/notes/OrderFacts.h"
#include "core/NoteStatus.h"
#include "core/Quantity.h"

#include <QJsonArray>
#include <QMap>
#include <atomic>

namespace backend {

namespace {

using core::Quantity;

// Sums that overflow are past any limit; they are kept at the largest quantity.
Quantity sum(Quantity a, Quantity b)
{
    return a.plus(b).value_or(Quantity::max());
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
    QMap<qint64, Quantity> asked;
    QMap<qint64, QString> pathOf;
    std::vector<qint64> sequence;
    for (const NoteLineDraft& line : lines) {
        if (!order.lines.contains(line.poDetId))
            continue;
        if (!asked.contains(line.poDetId)) {
            sequence.push_back(line.poDetId);
            pathOf.insert(line.poDetId, line.path);
        }
        asked[line.poDetId] = sum(asked.value(line.poDetId), line.qtyReceived);
    }
    if (sequence.empty())
        return;

    if (database.dialect().isPostgres())
        database.run(u"SELECT po_id FROM purchase_orders WHERE po_id = ? FOR UPDATE", { order.poId });

    QHash<qint64, Quantity> elsewhere;
    {
        auto rows = database.run(
            // From the order's few lines to their notes' lines, and only then to the notes:
            // SQLite's planner, left to itself, starts from every live note instead, which
            // made each create cost more than the one before while it held the write lock.
            // CROSS JOIN keeps SQLite to that order; PostgreSQL reads it as a plain join.
            u"SELECT gd.po_det_id, CAST(SUM(gd.qty_received) AS BIGINT) FROM po_details d"
            u" CROSS JOIN grn_det gd CROSS JOIN grn g"
            u" WHERE d.po_id = ? AND gd.po_det_id = d.po_det_id AND g.grn_id = gd.grn_id"
            u" AND g.is_del = FALSE AND g.data_status <> ? AND g.grn_id <> ?"
            u" GROUP BY gd.po_det_id",
            { order.poId, static_cast<int>(core::note::Rejected), exceptGrnId.value_or(0) });
        while (rows.next())
            elsewhere.insert(rows.integer(0), Quantity::fromUnits(rows.integer(1)));
    }

    const double allowance = allowancePercent();
    FieldErrors errors;
    QJsonArray offending;
    QStringList described;
    for (const qint64 poDetId : sequence) {
        const OrderLineFacts& facts = order.lines[poDetId];
        const Quantity limit = facts.qtyOrdered.scaledBy(1.0L + allowance / 100.0L).value_or(Quantity::max());
        const Quantity before = elsewhere.value(poDetId);
        const Quantity wanted = asked.value(poDetId);
        const Quantity total = sum(before, wanted);
        if (total <= limit)
            continue;
        const Quantity left = before < limit ? *limit.minus(before) : Quantity();
        errors.add(pathOf.value(poDetId) + QStringLiteral(".qty_received"),
            QStringLiteral("%1 of %2: ordered %3, already received %4 on other notes, asked %5; at most %6 can be "
                           "received")
                .arg(wanted.toString(), facts.itemName, facts.qtyOrdered.toString(), before.toString(),
                    wanted.toString(), left.toString()));
        offending.append(QJsonObject {
            { QStringLiteral("po_det_id"), poDetId },
            { QStringLiteral("item_code"), facts.itemCode },
            { QStringLiteral("item_name"), facts.itemName },
            { QStringLiteral("qty_ordered"), facts.qtyOrdered.toDouble() },
            { QStringLiteral("qty_received_before"), before.toDouble() },
            { QStringLiteral("qty_asked"), wanted.toDouble() },
            { QStringLiteral("qty_allowed"), left.toDouble() },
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
