#pragma once
// TLookupComboBox: a fixed drop-down list over the data source of a lookup record set. The
// box holds a value
// (the key field of a row, for example a status id) and shows the list field of the row
// with that key. The value may be set before the list has loaded: the box then shows no
// text, and shows the row's text once the list arrives, without a change of value.
//
// editValueChanged is emitted whenever the value changes, by the user's choice (which takes
// effect at once) or by SetEditValue; a reload of the list alone never emits it.

#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>

class TLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TLookupComboBox(QWidget* parent = nullptr);

    /// The rows of the data source's record set are the list; keyField gives each row's
    /// value, listField its text.
    void SetListSource(lirk::TRecordSetModel* dataSource, const QString& keyField, const QString& listField);
    lirk::TRecordSetModel* ListSource() const { return m_source; }

    /// Null when nothing is chosen.
    QVariant EditValue() const { return m_value; }
    void SetEditValue(const QVariant& value);
    /// The list text of the row whose key equals the value; empty when there is no such row.
    QString Text() const { return currentText(); }

signals:
    void editValueChanged();

private:
    void Rebuild();
    void ShowValue();

    QPointer<lirk::TRecordSetModel> m_source;
    QPointer<lirk::TRecordSet> m_list;
    QString m_keyField;
    QString m_listField;
    QVariant m_value;
};
