#pragma once
// One failure, one message box: when the server is down or refuses the session, every
// request of one user action (a screen's lookups and its list, say) fails alike. Only the
// first is shown; the same failure again, before any request has succeeded and before the
// user has pressed a key or a mouse button since that box, is only logged.

namespace lirk {

class TRestError;

/// True when the failure repeats the last one shown within the same burst.
bool RepeatsShownFailure(const TRestError& error);
/// The failure was shown (its box is closed now).
void RememberShownFailure(const TRestError& error);
/// A request succeeded: the next failure is news.
void ForgetShownFailure();

} // namespace lirk
