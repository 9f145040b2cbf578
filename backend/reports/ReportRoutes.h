#pragma once
// GET /vek/v1/report/grn: received goods of live, not rejected notes in a period, as a
// detail list ("mode" 3) or summed by project (1) or by vendor (2), optionally narrowed by
// the project and vendor of the strict filter "q". Quantities are the accepted ones and
// totals the stored line totals.

namespace backend {

class HttpServer;

class ReportRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
