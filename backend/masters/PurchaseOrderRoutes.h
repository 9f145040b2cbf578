#pragma once
// The purchase orders a note receives against:
//   GET /vek/v1/trans/grn/po/browse   approved orders with something still to receive
//   GET /vek/v1/trans/grn/po/items?po_id=N[&grn_id=M]   the order's lines still to
//                                      receive (on notes other than M), the quantity left
//                                      as "qty"
// Received means on notes that are neither deleted nor rejected.

namespace backend {

class HttpServer;

class PurchaseOrderRoutes {
public:
    static void install(HttpServer& server);
    /// The quantity of order line `d` on live notes; shared with the receipt status.
    /// exceptNote: but the note bound to its one placeholder.
    static const char* receivedExpression(bool exceptNote = false);
};

} // namespace backend
