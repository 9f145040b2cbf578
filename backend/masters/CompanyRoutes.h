#pragma once
// The company header printed reports carry:
//   GET /lirk/v1/company/header   {"data":[{company_name, company_addr, cust_logo}]}
// cust_logo is the logo as base64 PNG text, null when none is set. The values are the
// settings company_name, company_addr and company_logo; unset ones answer empty (null logo).

namespace backend {

class HttpServer;

class CompanyRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
