/*
 * Keeps one count of running requests for the process; nested scopes raise it further, but
 * busyChanged goes out only on leaving or reaching zero.
 */
#include "host/rest/TRestActivity.h"

namespace lirk {

TRestActivity& TRestActivity::Instance()
{
    static TRestActivity activity;
    return activity;
}

TRestActivity::Scope::Scope()
{
    TRestActivity& activity = Instance();
    if (activity.m_running++ == 0)
        emit activity.busyChanged(true);
}

TRestActivity::Scope::~Scope()
{
    TRestActivity& activity = Instance();
    if (--activity.m_running == 0)
        emit activity.busyChanged(false);
}

} // namespace lirk
