/*
 * Shows a waiting text and a moving bar while TRestActivity reports requests under way. Its
 * busyChanged signal drives Follow, which starts or stops a single-shot timer, and only that timer
 * shows the strip.
 */
#include "host/ui/TBusyIndicator.h"

#include "host/lang/Langresu.h"
#include "host/rest/TRestActivity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace lirk {

TBusyIndicator::TBusyIndicator(QWidget* parent, std::chrono::milliseconds delay)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_delay(new QTimer(this))
{
    setObjectName(QStringLiteral("BusyIndicator"));
    m_text->setObjectName(QStringLiteral("lblBusy"));
    m_bar->setObjectName(QStringLiteral("barBusy"));
    // No end is known: the bar only moves.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(120);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    m_delay->setSingleShot(true);
    m_delay->setInterval(delay);
    connect(m_delay, &QTimer::timeout, this, &QWidget::show);
    connect(&TRestActivity::Instance(), &TRestActivity::busyChanged, this, &TBusyIndicator::Follow);
    TranslationChanged();
    // An explicit hide keeps the strip from appearing together with its parent window.
    setVisible(false);
}

void TBusyIndicator::TranslationChanged()
{
    m_text->setText(Langresu::Text(Langresu::_sMsgWaitingForServer));
}

// With the default 500 ms delay, a request of 300 ms stops the timer before it fires and the strip
// never appears; one of 800 ms shows it for about 300 ms.
void TBusyIndicator::Follow(bool busy)
{
    if (busy) {
        m_delay->start();
        return;
    }
    m_delay->stop();
    hide();
}

} // namespace lirk
