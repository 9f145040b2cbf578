#include "grnreport/TEditableComboBox.h"

#include <QLineEdit>

TEditableComboBox::TEditableComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion would put an item's text into the box while the clerk is still typing.
    setCompleter(nullptr);
    connect(this, &QComboBox::currentTextChanged, this, &TEditableComboBox::editValueChanged);
}

int TEditableComboBox::ItemIndex() const
{
    return findText(currentText(), Qt::MatchFixedString);
}

void TEditableComboBox::SetItemIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
    else
        SetText(QString());
}

void TEditableComboBox::SetText(const QString& text)
{
    // The drop-down opens on the matching item; the text stays as given.
    const int match = findText(text, Qt::MatchFixedString);
    if (match >= 0)
        setCurrentIndex(match);
    lineEdit()->setText(text);
}
