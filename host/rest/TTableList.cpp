/*
 * Collects record sets under their keys and writes them as one JSON object by joining bytes.
 * Assembling the text by hand keeps the order of the list, which a QJsonObject would replace by
 * sorted keys.
 */
#include "host/rest/TTableList.h"

#include "host/data/TRecordSet.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lirk {

namespace {

QByteArray quoted(const QString& text)
{
    // Let Qt do the escaping: a one-element array is "[" + the quoted string + "]".
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: ["ab"] is 6 bytes, so 4 bytes from position 1 leave "ab" with its
    // quotes.
    return array.mid(1, array.size() - 2);
}

} // namespace

void TTableList::AddTable(const QString& key, TRecordSet* table, TTableType type)
{
    m_tables.append(TTableEntry { key, table, type });
}

QByteArray TTableList::ToJson() const
{
    QByteArray out = "{";
    for (const TTableEntry& entry : m_tables) {
        if (out.size() > 1)
            out += ',';
        out += quoted(entry.Key);
        out += ':';
        if (!entry.Table)
            out += "null";
        else
            out += entry.Type == ttMaster ? entry.Table->ToJsonObject() : entry.Table->ToJsonArray();
    }
    out += '}';
    return out;
}

} // namespace lirk
