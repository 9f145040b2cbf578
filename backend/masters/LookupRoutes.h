#pragma once
// The lookups the notes screen loads once at start:
//   GET /lirk/v1/lookup/data-status?key=grn_status   rows {status_id, status_name}
//   GET /lirk/v1/lookup/tr-codes?code=GRN            rows {tr_code, tr_name}, "All" first
//   GET /dru/v1/master/locations?mode=lookup         rows {loc_id, loc_name, loc_desc}
// (locations without mode=lookup answer a paged, searchable list).

namespace backend {

class HttpServer;

class LookupRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
