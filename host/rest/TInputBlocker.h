#pragma once
// TInputBlocker: while one lives, user input to this application is dropped, not queued.
// A request runs in a local event loop so windows repaint; input arriving meanwhile would
// otherwise reach the screen in the middle of its handler, or be replayed afterwards (a
// second click on Save would send a second note). Dropped: mouse buttons and moves, wheel,
// keys, shortcuts, touch, tablet, drag and drop, context menus and the user's closing of a
// window.
// Blockers nest; the filter is removed when the last one ends.

#include "host/LirkExport.h"

class QEvent;

namespace lirk {

class LIRK_EXPORT TInputBlocker {
public:
    TInputBlocker();
    ~TInputBlocker();
    TInputBlocker(const TInputBlocker&) = delete;
    TInputBlocker& operator=(const TInputBlocker&) = delete;

    static bool Active();
    /// Whether an event of this kind is user input that a blocker drops.
    static bool IsUserInput(const QEvent& event);
};

} // namespace lirk
