#pragma once
// TTableList: the record sets one request sends or fills, each under its JSON key, in the
// order they were added. ttMaster stands for one object (the current row), ttDetail for an
// array of all rows. The list does not own the record sets.

#include "host/LirkExport.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

namespace lirk {

class TRecordSet;

enum TTableType { ttMaster, ttDetail };

struct LIRK_EXPORT TTableEntry {
    QString Key;
    QPointer<TRecordSet> Table;
    TTableType Type = ttMaster;
};

class LIRK_EXPORT TTableList {
public:
    void AddTable(const QString& key, TRecordSet* table, TTableType type);

    const QList<TTableEntry>& Tables() const { return m_tables; }
    qsizetype Count() const { return m_tables.size(); }

    /// {"key": object or array, ...} in the order of the list; a record set that is gone
    /// meanwhile is sent as null.
    QByteArray ToJson() const;

private:
    QList<TTableEntry> m_tables;
};

} // namespace lirk
