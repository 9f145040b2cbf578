#pragma once
// The note paths under /vek/v1/trans/grn: the list, one note, create, update, delete,
// the status change and approval steps, and the inspection request.

namespace backend {

class HttpServer;

class NoteRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
