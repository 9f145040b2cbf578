#pragma once
// One declared field of a record set: what a column holds and how it is checked.

#include "host/LirkExport.h"
#include "host/data/TFieldType.h"

#include <QString>

namespace lirk {

class LIRK_EXPORT TFieldDef {
public:
    TFieldDef(QString name, TFieldType type, int size, bool required, bool calculated);

    const QString& Name() const { return m_name; }
    TFieldType Type() const { return m_type; }
    /// N of a text(N) field; 0 for every other type.
    int Size() const { return m_size; }
    bool Required() const { return m_required; }
    bool Calculated() const { return m_calculated; }
    /// Caption for grids and messages; the field name when none was given.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }

    /// An auto-incremented key: Append gives it -1, -2, ... (below every value held), so a
    /// new row never takes the id of a stored one; the backend gives the real key.
    bool AutoIncrement() const { return m_autoIncrement; }

    TFieldDef& SetRequired(bool required)
    {
        m_required = required;
        return *this;
    }
    TFieldDef& SetAutoIncrement(bool autoIncrement)
    {
        m_autoIncrement = autoIncrement;
        return *this;
    }
    /// false: filled from JSON like any field but never written by ToJsonObject/ToJsonArray,
    /// for a figure the receiver works out itself (as calculated fields never are).
    TFieldDef& SetSent(bool sent)
    {
        m_sent = sent;
        return *this;
    }
    bool Sent() const { return m_sent && !m_calculated; }
    TFieldDef& SetDisplayLabel(const QString& label)
    {
        m_displayLabel = label;
        return *this;
    }

    bool IsText() const { return m_type == TFieldType::String || m_type == TFieldType::Memo; }
    bool IsInteger() const
    {
        return m_type == TFieldType::LargeInt || m_type == TFieldType::Integer || m_type == TFieldType::SmallInt;
    }
    bool IsFixedPoint() const { return lirk::IsFixedPoint(m_type); }

private:
    QString m_name;
    TFieldType m_type;
    int m_size;
    bool m_required;
    bool m_calculated;
    bool m_autoIncrement = false;
    bool m_sent = true;
    QString m_displayLabel;
};

} // namespace lirk
