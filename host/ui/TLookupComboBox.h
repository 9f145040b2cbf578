#pragma once
// TLookupComboBox: a fixed drop-down list over the data source of a lookup record set. The
// box holds a value
// (the key field of a row, for example a status id) and shows the list field of the row
// with that key. The value may be set before the list has loaded: the box then shows no
// text, and shows the row's text once the list arrives, without a change of value.
//
// editValueChanged is emitted whenever the value changes, by the user's choice (which takes
// effect at once) or by SetEditValue; a reload of the list alone never emits it.
//
// Bound to a field of a record set (SetDataBinding), the box shows the current row's value
// and writes the user's choice into it (the set enters Edit when it was browsing); a refused
// write shows the stored value again. While the bound set is read-only the box offers no
// choice: its list does not open and keys and the wheel pass it by.

#include "host/LirkExport.h"
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace lirk {

class LIRK_EXPORT TLookupComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TLookupComboBox(QWidget* parent = nullptr);

    /// The rows of the data source's record set are the list; keyField gives each row's
    /// value, listField its text.
    void SetListSource(TRecordSetModel* dataSource, const QString& keyField, const QString& listField);
    TRecordSetModel* ListSource() const { return m_source; }

    /// Null when nothing is chosen.
    QVariant EditValue() const { return m_value; }
    void SetEditValue(const QVariant& value);
    /// The list text of the row whose key equals the value; empty when there is no such row.
    QString Text() const { return currentText(); }

    void SetDataBinding(TRecordSet* recordSet, const QString& fieldName);
    TRecordSet* DataSet() const { return m_data; }
    const QString& DataField() const { return m_dataField; }

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

signals:
    void editValueChanged();
    /// A write of the user's choice into the bound field was refused; the set's LastError.
    void writeRefused(const QString& error);

private:
    void Rebuild();
    void ShowValue();
    void ShowBoundValue();
    void WriteBoundValue(const QVariant& value);
    bool Locked() const { return m_data && m_data->ReadOnly(); }

    QPointer<TRecordSetModel> m_source;
    QPointer<TRecordSet> m_list;
    QString m_keyField;
    QString m_listField;
    QVariant m_value;
    QPointer<TRecordSet> m_data;
    QString m_dataField;
    bool m_showingBound = false;
};

} // namespace lirk
