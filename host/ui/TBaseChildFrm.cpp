/*
 * Turns Qt's show and close events into the hooks a derived screen overrides; the base hooks agree
 * or do nothing, except FormCreate, which records that it ran.
 */
#include "host/ui/TBaseChildFrm.h"

#include "host/ui/TErrorHandler.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace lirk {

TBaseChildFrm::TBaseChildFrm(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

// Defined here because deleting the owned handler needs the complete TErrorHandler, which the
// header only declares.
TBaseChildFrm::~TBaseChildFrm() = default;

void TBaseChildFrm::SetErrorHandler(std::unique_ptr<TErrorHandler> handler)
{
    m_errorHandler = std::move(handler);
}

void TBaseChildFrm::SetDataMode(TDataMode mode)
{
    m_dataMode = mode;
    m_accessDetails.Apply(mode);
}

void TBaseChildFrm::TranslationChanged()
{
}

bool TBaseChildFrm::UserChangeQuery()
{
    return true;
}

void TBaseChildFrm::UserChanged()
{
}

void TBaseChildFrm::FormCreate()
{
    m_created = true;
}

void TBaseChildFrm::FormShow()
{
}

void TBaseChildFrm::FormClose()
{
}

void TBaseChildFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window manager's restore is spontaneous: the screen never went away for the user.
    if (event->spontaneous())
        return;
    if (m_shown && m_showRuns == TFormShowRuns::FirstShowing)
        return;
    // Set before FormShow, so under FirstShowing a further show event raised while it runs does
    // not start it again.
    m_shown = true;
    FormShow();
}

bool TBaseChildFrm::FormCloseQuery()
{
    return true;
}

void TBaseChildFrm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

} // namespace lirk
