#pragma once
// The pickers' lists, paged and searchable with "q", "page" and "page_rows" (without
// "page_rows" every row comes at once):
//   GET /pon/v1/master/employees   {emp_id, emp_no, emp_name, job_pos_name}
//   GET /dru/v1/master/vendors     {partner_id, partner_code, partner_name}
//   GET /zu/v1/lookup/project-cc   {cc_ref_id, cc_code, cc_name, cust_name}

namespace backend {

class HttpServer;

class PickerRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
