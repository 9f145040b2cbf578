#include "host/rest/RestReauthentication.h"

#include <QScopedValueRollback>

namespace lirk {

namespace {

std::function<bool()>& Reauthenticator()
{
    static std::function<bool()> reauthenticate;
    return reauthenticate;
}

} // namespace

void SetRestReauthenticator(std::function<bool()> reauthenticate)
{
    Reauthenticator() = std::move(reauthenticate);
}

bool RestReauthenticate()
{
    // A request sent while the login dialog is up (a timer's, say) does not ask again.
    static bool asking = false;
    if (asking || !Reauthenticator())
        return false;
    const QScopedValueRollback<bool> flag(asking, true);
    return Reauthenticator()();
}

} // namespace lirk
