/*
 * Keeps a value apart from the combo's current index and looks the index up again whenever the
 * list or the value changes. The list's record set supplies the rows, through Rebuild; an optional
 * data binding supplies the value, through ShowBoundValue, and takes the user's pick back through
 * WriteBoundValue. m_showingBound stops those two from setting each other off.
 */
#include "host/ui/TLookupComboBox.h"

#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace lirk {

TLookupComboBox::TLookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Only the user's choices come through activated; the box's own index moves do not.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = itemData(index);
        // The box's own value changes first, so editValueChanged goes out before the bound field
        // is written.
        SetEditValue(chosen);
        WriteBoundValue(chosen);
    });
}

void TLookupComboBox::SetDataBinding(TRecordSet* recordSet, const QString& fieldName)
{
    if (m_data)
        disconnect(m_data, nullptr, this, nullptr);
    m_data = recordSet;
    m_dataField = fieldName;
    if (!recordSet)
        return;
    connect(recordSet, &TRecordSet::rowsReset, this, &TLookupComboBox::ShowBoundValue);
    connect(recordSet, &TRecordSet::currentRowChanged, this, &TLookupComboBox::ShowBoundValue);
    connect(recordSet, &TRecordSet::stateChanged, this, &TLookupComboBox::ShowBoundValue);
    connect(recordSet, &TRecordSet::rowChanged, this, [this](int row) {
        if (m_data && row == m_data->RecNo())
            ShowBoundValue();
    });
    ShowBoundValue();
}

void TLookupComboBox::ShowBoundValue()
{
    if (!m_data || m_showingBound)
        return;
    m_showingBound = true;
    // With a negative RecNo there is no row to read, so the box goes to a null value.
    SetEditValue(m_data->RecNo() >= 0 ? m_data->Value(m_dataField) : QVariant());
    m_showingBound = false;
}

void TLookupComboBox::WriteBoundValue(const QVariant& value)
{
    if (!m_data || m_showingBound)
        return;
    TRecordSet& set = *m_data;
    bool written = false;
    {
        m_showingBound = true; // the set's change signals must not echo back mid-write
        // Edit() is called only from Browse, and if it fails SetValue is skipped. In other states
        // the value goes straight in.
        written = (set.State() != TDataSetState::Browse || set.Edit()) && set.SetValue(m_dataField, value);
        m_showingBound = false;
    }
    if (!written) {
        emit writeRefused(set.LastError());
        // The box already shows the refused pick, so the stored value is read back. The flag must
        // be down again by now, or this call would return at once.
        ShowBoundValue();
    }
}

void TLookupComboBox::showPopup()
{
    if (!Locked())
        QComboBox::showPopup();
}

void TLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (Locked()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (Locked()) {
        // An ignored event passes on to the parent widget, so the wheel can still scroll a
        // surrounding area.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TLookupComboBox::SetListSource(TRecordSetModel* dataSource, const QString& keyField, const QString& listField)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_source = dataSource;
    m_list = dataSource ? dataSource->RecordSet() : nullptr;
    m_keyField = keyField;
    m_listField = listField;
    if (m_list) {
        connect(m_list, &TRecordSet::rowsReset, this, &TLookupComboBox::Rebuild);
        connect(m_list, &TRecordSet::rowInserted, this, &TLookupComboBox::Rebuild);
        connect(m_list, &TRecordSet::rowRemoved, this, &TLookupComboBox::Rebuild);
        connect(m_list, &TRecordSet::rowChanged, this, &TLookupComboBox::Rebuild);
    }
    Rebuild();
}

void TLookupComboBox::SetEditValue(const QVariant& value)
{
    // Two nulls count as equal, so null to null emits nothing, while 3 to null or null to 3 does.
    const bool changed = value.isNull() != m_value.isNull() || (!value.isNull() && value != m_value);
    m_value = value;
    ShowValue();
    if (changed)
        emit editValueChanged();
}

void TLookupComboBox::Rebuild()
{
    // Clearing and refilling move the index; with signals blocked no listener takes that for a
    // change. m_value is left alone, so its row can be found again.
    const QSignalBlocker blocker(this);
    clear();
    if (!m_list || !m_list->Active())
        return;
    const int key = m_list->FieldIndex(m_keyField);
    const int text = m_list->FieldIndex(m_listField);
    if (key < 0 || text < 0)
        return;
    for (int row = 0; row < m_list->RecordCount(); ++row)
        addItem(m_list->ValueAt(row, text).toString(), m_list->ValueAt(row, key));
    ShowValue();
}

void TLookupComboBox::ShowValue()
{
    const QSignalBlocker blocker(this);
    int found = -1;
    if (!m_value.isNull()) {
        // The first match wins when keys repeat, and a row with a null key is passed over. No
        // match leaves -1, which selects nothing.
        for (int i = 0; i < count() && found < 0; ++i) {
            const QVariant key = itemData(i);
            if (!key.isNull() && key == m_value)
                found = i;
        }
    }
    setCurrentIndex(found);
}

} // namespace lirk
