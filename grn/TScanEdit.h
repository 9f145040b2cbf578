#pragma once
// TScanEdit: the line edit a keyboard-wedge scanner types into. A scanner types the GS1
// group separator (GS, 0x1D) as Ctrl+]; a plain QLineEdit drops control characters, which
// would run a variable-length element into the next one, so this one keeps it.

#include <QLineEdit>

class TScanEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
