#pragma once
// TEditableComboBox: an editable drop-down list whose item index follows its text, as the
// report screen's period, month and year boxes need. ItemIndex() is the item whose text
// equals the box's text (letter case aside), -1 when none does; typing never adds an item.
// editValueChanged follows every change of the text, picked or typed.

#include <QComboBox>
#include <QStringList>

class TEditableComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TEditableComboBox(QWidget* parent = nullptr);

    int ItemIndex() const;
    /// Shows the item's text; an index out of range empties the text.
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    void SetText(const QString& text);

signals:
    void editValueChanged();
};
