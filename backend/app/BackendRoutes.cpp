/*
 * Puts the route groups on one server in a fixed order. The order matters where a fixed path and a
 * path with a variable part can match the same request, so a new group with fixed paths must come
 * before the one that would catch them.
 */
#include "backend/app/BackendRoutes.h"

#include "backend/app/HealthRoutes.h"
#include "backend/auth/AuthRoutes.h"
#include "backend/masters/AuthChainRoutes.h"
#include "backend/masters/CompanyRoutes.h"
#include "backend/masters/LookupRoutes.h"
#include "backend/masters/PickerRoutes.h"
#include "backend/masters/PurchaseOrderRoutes.h"
#include "backend/notes/AttachmentRoutes.h"
#include "backend/notes/NoteRoutes.h"
#include "backend/reports/ReceiptStatusRoutes.h"
#include "backend/reports/ReportRoutes.h"

namespace backend {

void installBackendRoutes(HttpServer& server, SessionStore& sessions, const LoginThrottle& throttle)
{
    HealthRoutes::install(server);
    // AuthRoutes alone is handed the session store and the throttle; the other groups get just the
    // server.
    AuthRoutes::install(server, sessions, throttle);
    LookupRoutes::install(server);
    PickerRoutes::install(server);
    AuthChainRoutes::install(server);
    CompanyRoutes::install(server);
    // The fixed paths under /vek/v1/trans/grn/ come before the note id that would match them.
    PurchaseOrderRoutes::install(server);
    ReceiptStatusRoutes::install(server);
    AttachmentRoutes::install(server);
    NoteRoutes::install(server);
    ReportRoutes::install(server);
}

} // namespace backend
