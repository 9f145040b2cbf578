#pragma once
// GET /kel/v1/master/tr-auth/default?tr_code=GRN&cc_prj_id=N: the project's default
// authorization chain, in the authorization record set's members (without the row ids a
// note's own rows get when it is created). A project without a chain answers no rows.

namespace backend {

class HttpServer;

class AuthChainRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
