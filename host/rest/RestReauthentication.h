#pragma once
// What the REST client does when the backend refuses a request's token (401): the host asks
// the user to log in again, and the request is sent again with the new token, so the
// screen that sent it goes on as if nothing had happened and nothing typed is lost.

#include "host/LirkExport.h"

#include <functional>

namespace lirk {

/// Called on a 401 to a request that carried a token; true when a new token has been set
/// (the request is then sent again), false when the user gave up. Empty: no second try.
LIRK_EXPORT void SetRestReauthenticator(std::function<bool()> reauthenticate);
/// Runs the host's reauthenticator; false when there is none or one is already asking.
LIRK_EXPORT bool RestReauthenticate();

} // namespace lirk
