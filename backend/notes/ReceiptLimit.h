#pragma once
// How much of a purchase-order line may be received: the ordered quantity plus an
// allowance (a percentage of it, a setting of the site, 0 unless set), less what other
// live notes (not deleted, not rejected) received. A note that asks more for any line is
// refused with 409 "over_receipt", naming per line the ordered, already received and asked
// quantities.
//
// The check runs inside the writing transaction and, on PostgreSQL, first locks the
// order's row, so two notes of one order saved at the same moment are checked one after
// the other (SQLite's writers are one at a time already).

#include <QtGlobal>
#include <optional>
#include <vector>

namespace backend {

class Database;
struct NoteLineDraft;
struct OrderFacts;

class ReceiptLimit {
public:
    /// The allowance over the ordered quantity, in percent (0 to 1000).
    static void setAllowancePercent(double percent);
    static double allowancePercent();

    /// Throws 409 "over_receipt" when the lines, added to what the order's other live notes
    /// received, exceed the limit of any order line. exceptGrnId: the note being changed,
    /// whose stored lines the new ones replace.
    static void check(Database& database, const OrderFacts& order, const std::vector<NoteLineDraft>& lines,
        std::optional<qint32> exceptGrnId);
};

} // namespace backend
