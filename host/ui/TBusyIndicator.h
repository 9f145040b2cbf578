#pragma once
// TBusyIndicator: a strip for a status bar that tells the user the program is waiting for
// the server. It appears only once a request has run for half a second (a quick request
// shows nothing, so nothing flickers) and goes as soon as the last request ends. The window
// keeps repainting meanwhile: requests run in a local event loop.

#include "host/LirkExport.h"

#include <QWidget>
#include <chrono>

class QLabel;
class QProgressBar;
class QTimer;

namespace lirk {

class LIRK_EXPORT TBusyIndicator : public QWidget {
    Q_OBJECT

public:
    /// Follows TRestActivity; hidden until a request has waited `delay`.
    explicit TBusyIndicator(
        QWidget* parent = nullptr, std::chrono::milliseconds delay = std::chrono::milliseconds(500));

    void TranslationChanged();

private:
    void Follow(bool busy);

    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer* m_delay = nullptr;
};

} // namespace lirk
