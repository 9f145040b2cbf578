#pragma once
// GET /vek/v1/trans/grn/status/list: purchase-order lines with the ordered quantity
// ("qty") and what live, not rejected notes received of them so far ("qty_gr").
// Filters: "q" (order, item, vendor, project), "cc_prj_id" (0 = all), "is_date" with
// "start_date"/"end_date" (order date), "status" and "page"/"page_rows".
// "status" 1–7 lists the lines that are on at least one note in that status, named by it;
// "status" 0 lists the lines of every approved order, named by how far they are received
// ("Not Received", "Partly Received", "Fully Received").

namespace backend {

class HttpServer;

class ReceiptStatusRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
