/*
 * Holds the chosen key apart from the combo's current index, so the value outlives an empty or
 * reloading list. A user's choice enters through SetEditValue and list changes through Rebuild;
 * both use ShowValue to find the row for the key. Only SetEditValue writes the value and emits the
 * signal.
 */
#include "grn/TLookupComboBox.h"

#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

#include <QSignalBlocker>

TLookupComboBox::TLookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Only the user's choices come through activated; the box's own index moves do not.
    connect(this, &QComboBox::activated, this, [this](int index) { SetEditValue(itemData(index)); });
}

void TLookupComboBox::SetListSource(lirk::TRecordSetModel* dataSource, const QString& keyField,
                                    const QString& listField)
{
    // Without this the old list would go on triggering Rebuild, and setting the same list twice
    // would connect it twice.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_source = dataSource;
    m_list = dataSource ? dataSource->RecordSet() : nullptr;
    m_keyField = keyField;
    m_listField = listField;
    if (m_list) {
        connect(m_list, &lirk::TRecordSet::rowsReset, this, &TLookupComboBox::Rebuild);
        connect(m_list, &lirk::TRecordSet::rowInserted, this, &TLookupComboBox::Rebuild);
        connect(m_list, &lirk::TRecordSet::rowRemoved, this, &TLookupComboBox::Rebuild);
        connect(m_list, &lirk::TRecordSet::rowChanged, this, &TLookupComboBox::Rebuild);
    }
    Rebuild();
}

void TLookupComboBox::SetEditValue(const QVariant& value)
{
    // Null is compared apart from the values: null to null is no change, null to 0 is one, 3 to 3
    // is none.
    const bool changed = value.isNull() != m_value.isNull() || (!value.isNull() && value != m_value);
    m_value = value;
    ShowValue();
    if (changed)
        emit editValueChanged();
}

void TLookupComboBox::Rebuild()
{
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
    // With keys 4, 7, 9 and the value 7 this ends at 1. The first of duplicate keys wins, and no
    // match leaves -1, which selects nothing.
    int found = -1;
    if (!m_value.isNull()) {
        for (int i = 0; i < count() && found < 0; ++i) {
            const QVariant key = itemData(i);
            if (!key.isNull() && key == m_value)
                found = i;
        }
    }
    setCurrentIndex(found);
}
