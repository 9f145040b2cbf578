/*
 * Stacks a bold caption label over an inner box layout inside one frame. The constructor builds
 * both levels; after that, items, stretches and spacings go to the inner layout only, so the
 * caption stays on top. The frame and the outer margins change together.
 */
#include "host/ui/TLayoutGroup.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lirk {

TLayoutGroup::TLayoutGroup(const QString& name, Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent)
    , m_caption(new QLabel(this))
    , m_orientation(orientation)
{
    setObjectName(name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_caption->setObjectName(name + QStringLiteral("Caption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->hide();
    outer->addWidget(m_caption);
    m_items = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_items->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_items, 1);
    // Runs last because it reads layout(), which is set only once the outer layout is installed.
    SetFramed(false);
}

void TLayoutGroup::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
    // A hidden label takes no room in the layout, so a group with an empty caption starts right at
    // its items.
    m_caption->setVisible(!caption.isEmpty());
}

QString TLayoutGroup::Caption() const
{
    return m_caption->text();
}

void TLayoutGroup::SetFramed(bool framed)
{
    setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    const int margin = framed ? 6 : 0;
    layout()->setContentsMargins(margin, margin, margin, margin);
}

bool TLayoutGroup::Framed() const
{
    return frameShape() != QFrame::NoFrame;
}

void TLayoutGroup::AddItem(QWidget* item, int stretch, Qt::Alignment alignment)
{
    m_items->addWidget(item, stretch, alignment);
}

void TLayoutGroup::AddStretch(int stretch)
{
    m_items->addStretch(stretch);
}

void TLayoutGroup::AddSpacing(int size)
{
    m_items->addSpacing(size);
}

} // namespace lirk
