/*
 * Lays tool buttons over the right end of a line edit and reports clicks on them by index.
 * AddButton numbers a button by its place in the list, widens the text margin and positions the
 * row; resizeEvent positions it again, because no layout manages these children. keyPressEvent
 * lets the keyboard raise the same signal as a click on the default button.
 */
#include "host/ui/TButtonEdit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace lirk {

namespace {

constexpr int ButtonWidth = 20;
constexpr int Frame = 2;

} // namespace

TButtonEdit::TButtonEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

int TButtonEdit::AddButton(TButtonKind kind, const QString& caption, bool isDefault)
{
    const int index = ButtonCount();
    auto* button = new QToolButton(this);
    // The box's object name is read at this moment, so name the box first: "edItem" gives
    // "edItemButton0", and a later rename does not reach the button.
    button->setObjectName(objectName() + QStringLiteral("Button%1").arg(index));
    // The box keeps the focus, so typing goes on where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRaise(true);
    switch (kind) {
    case bkGlyph:
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setToolTip(caption);
        break;
    case bkEllipsis:
        button->setText(QStringLiteral("..."));
        button->setToolTip(caption);
        break;
    case bkText:
        button->setText(caption);
        break;
    }
    // The index is captured by value and stays right because buttons are appended and never
    // removed.
    connect(button, &QToolButton::clicked, this, [this, index] { emit buttonClicked(index); });
    m_buttons.append(button);
    if (isDefault)
        m_defaultButton = index;
    // Typed text must end before the buttons: three of them reserve 60 pixels.
    setTextMargins(0, 0, ButtonsWidth(), 0);
    PlaceButtons();
    // A child added to a box already on screen stays hidden until it is shown explicitly.
    button->show();
    return index;
}

int TButtonEdit::ButtonsWidth() const
{
    return ButtonCount() * ButtonWidth;
}

QSize TButtonEdit::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    return { hint.width() + ButtonsWidth(), hint.height() };
}

QSize TButtonEdit::minimumSizeHint() const
{
    const QSize hint = QLineEdit::minimumSizeHint();
    return { hint.width() + ButtonsWidth(), hint.height() };
}

void TButtonEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButtons();
}

// Places the row from its left end: in a box 200 wide, two buttons start at 158 and 178 and end at
// 198, leaving the frame free. The height is held at 0 or more for a box lower than its frame.
void TButtonEdit::PlaceButtons()
{
    const int height = qMax(0, this->height() - 2 * Frame);
    int x = width() - Frame - ButtonsWidth();
    for (QToolButton* button : std::as_const(m_buttons)) {
        button->setGeometry(x, Frame, ButtonWidth, height);
        x += ButtonWidth;
    }
}

void TButtonEdit::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key());
    const bool opensDropDown
        = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier));
    // Without a default button these keys go on to the line edit like others; with one they stop
    // here.
    if (opensDropDown && m_defaultButton >= 0) {
        emit buttonClicked(m_defaultButton);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace lirk
