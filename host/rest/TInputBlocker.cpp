/*
 * Swallows user input through one filter on the application object while at least one blocker
 * exists. A shared depth count decides when the filter comes and goes, and the filter asks
 * IsUserInput which events to drop.
 */
#include "host/rest/TInputBlocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <memory>

namespace lirk {

namespace {

class DropInputFilter : public QObject {
public:
    // Returning true ends the event here; painting, timers and network events get false and go on,
    // so the waiting loop still works.
    bool eventFilter(QObject*, QEvent* event) override { return TInputBlocker::IsUserInput(*event); }
};

int g_depth = 0;
std::unique_ptr<DropInputFilter> g_filter;

} // namespace

TInputBlocker::TInputBlocker()
{
    // The depth counts even without an application, so that the destructor's decrement matches;
    // going from 1 to 2 leaves the filter alone.
    if (g_depth++ == 0 && QCoreApplication::instance()) {
        g_filter = std::make_unique<DropInputFilter>();
        QCoreApplication::instance()->installEventFilter(g_filter.get());
    }
}

TInputBlocker::~TInputBlocker()
{
    if (--g_depth == 0 && g_filter) {
        // The application may have ended before the blocker; there is then nothing to detach from.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(g_filter.get());
        g_filter.reset();
    }
}

bool TInputBlocker::Active()
{
    return g_depth > 0;
}

bool TInputBlocker::IsUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    // A move with a button still held from before the request drags a selection along.
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    case QEvent::Close:
        // Closing a screen while its request runs would destroy what the request fills.
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace lirk
