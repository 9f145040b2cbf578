/*
 * Inserts the group separator itself, whether the key event carries the character or only Ctrl+],
 * and leaves read-only fields and other keys to QLineEdit.
 */
#include "grn/TScanEdit.h"

#include "core/Gs1Scan.h"

#include <QKeyEvent>

void TScanEdit::keyPressEvent(QKeyEvent* event)
{
    const bool groupSeparator = event->text() == QChar(core::gs1::kGroupSeparator)
        || (event->key() == Qt::Key_BracketRight && (event->modifiers() & Qt::ControlModifier));
    if (groupSeparator && !isReadOnly()) {
        insert(QString(QChar(core::gs1::kGroupSeparator)));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
