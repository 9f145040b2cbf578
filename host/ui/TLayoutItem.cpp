/*
 * Places a caption label and one replaceable control side by side. Changes to the caption text and
 * to the visible flag both end in UpdateCaption, which alone decides whether the label shows.
 */
#include "host/ui/TLayoutItem.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lirk {

TLayoutItem::TLayoutItem(const QString& name, const QString& caption, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_caption(new QLabel(caption, this))
{
    setObjectName(name);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_caption->setObjectName(name + QStringLiteral("Caption"));
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addWidget(m_caption);
    SetControl(control);
    UpdateCaption();
}

void TLayoutItem::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
    UpdateCaption();
}

QString TLayoutItem::Caption() const
{
    return m_caption->text();
}

void TLayoutItem::SetCaptionVisible(bool visible)
{
    m_captionVisible = visible;
    UpdateCaption();
}

void TLayoutItem::SetCaptionAlignment(Qt::Alignment alignment)
{
    m_caption->setAlignment(alignment);
}

void TLayoutItem::SetCaptionWidth(int width)
{
    // A fixed width sets both the minimum and the maximum, so both must be put back before the
    // text can size the label again.
    if (width < 0) {
        m_caption->setMinimumWidth(0);
        m_caption->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_caption->setFixedWidth(width);
    }
}

void TLayoutItem::SetControl(QWidget* control)
{
    if (m_control == control)
        return;
    // The early return above keeps a control that is set twice from being deleted. The QPointer is
    // null if the old control was already destroyed elsewhere, and deleting null does nothing.
    delete m_control;
    m_control = control;
    if (control) {
        m_layout->addWidget(control, 1);
        m_caption->setBuddy(control);
    }
}

void TLayoutItem::UpdateCaption()
{
    m_caption->setVisible(m_captionVisible && !m_caption->text().isEmpty());
}

} // namespace lirk
