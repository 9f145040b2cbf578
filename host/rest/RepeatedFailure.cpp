/*
 * Remembers the last failure shown, together with a running count of key and mouse presses, and
 * tells whether a new failure is the same one again. The caller asks RepeatsShownFailure first,
 * calls RememberShownFailure after showing a failure and ForgetShownFailure after a success. The
 * record and the counter are shared by the whole process.
 */
#include "host/rest/RepeatedFailure_p.h"
#include "host/rest/TRestError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <optional>

namespace lirk {

namespace {

/// Counts the presses of keys and mouse buttons the application receives.
class PressCounter : public QObject {
public:
    quint64 Presses() const { return m_presses; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // One press may be counted more than once on its way through windows and widgets; only
            // a change of the count matters.
            ++m_presses;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    quint64 m_presses = 0;
};

PressCounter* Counter()
{
    static PressCounter* counter = [] {
        auto* made = new PressCounter;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            made->setParent(app);
            app->installEventFilter(made);
        }
        return made;
    }();
    return counter;
}

struct Shown {
    TRestErrorKind kind;
    int status;
    QString code;
    quint64 presses;
};

std::optional<Shown>& Last()
{
    static std::optional<Shown> last;
    return last;
}

/// Failures of the server or the connection repeat alike; one about the request itself
/// (a refused field, a stale note) is always the clerk's to read.
bool AboutTheServer(const TRestError& error)
{
    switch (error.Kind()) {
    case TRestErrorKind::ConnectionRefused:
    case TRestErrorKind::HostNotFound:
    case TRestErrorKind::Timeout:
    case TRestErrorKind::Network:
        return true;
    case TRestErrorKind::Http:
        return error.HttpStatus() == 401 || error.HttpStatus() >= 500;
    default:
        return false;
    }
}

} // namespace

bool RepeatsShownFailure(const TRestError& error)
{
    // With the count at 5 when the box closed, a second 503 with the same code repeats while it is
    // still 5; one click makes it news.
    const std::optional<Shown>& last = Last();
    return last && AboutTheServer(error) && last->kind == error.Kind() && last->status == error.HttpStatus()
        && last->code == error.Code() && last->presses == Counter()->Presses();
}

void RememberShownFailure(const TRestError& error)
{
    // The count must be taken after the box is closed, or the press that closes it would make the
    // next failure look new.
    if (AboutTheServer(error))
        Last() = Shown { error.Kind(), error.HttpStatus(), error.Code(), Counter()->Presses() };
    else
        Last().reset();
}

void ForgetShownFailure()
{
    Last().reset();
}

} // namespace lirk
