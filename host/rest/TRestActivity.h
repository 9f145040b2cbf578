#pragma once
// TRestActivity: whether a request to the backend is under way, for a busy indicator. Every
// REST routine's request and the shell's login count; requests nest (a request sent from a
// dialog shown while another waits).

#include "host/LirkExport.h"

#include <QObject>

namespace lirk {

class LIRK_EXPORT TRestActivity : public QObject {
    Q_OBJECT

public:
    static TRestActivity& Instance();

    bool Busy() const { return m_running > 0; }

    /// While one lives, a request counts as under way.
    class LIRK_EXPORT Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

signals:
    /// The first request started (true) or the last one ended (false).
    void busyChanged(bool busy);

private:
    TRestActivity() = default;
    int m_running = 0;
};

} // namespace lirk
