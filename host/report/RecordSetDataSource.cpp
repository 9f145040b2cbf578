/*
 * Passes a report's data requests straight to a record set held by reference. Callers turn a field
 * name into an index first and then read cells by row and index; a negative index means the field
 * is missing.
 */
#include "host/report/RecordSetDataSource.h"

#include "host/data/TRecordSet.h"

namespace lirk::report {

RecordSetDataSource::RecordSetDataSource(const TRecordSet& set)
    : m_set(set)
{
}

int RecordSetDataSource::rowCount() const
{
    return m_set.RecordCount();
}

bool RecordSetDataSource::hasField(QStringView field) const
{
    return m_set.FieldIndex(field) >= 0;
}

int RecordSetDataSource::fieldIndex(QStringView field) const
{
    return m_set.FieldIndex(field);
}

QVariant RecordSetDataSource::value(int row, int fieldIndex) const
{
    // A null cell becomes an invalid QVariant.
    if (m_set.IsNullAt(row, fieldIndex))
        return {};
    return m_set.ValueAt(row, fieldIndex);
}

bool RecordSetDataSource::utf8(int row, int fieldIndex, QByteArrayView* text) const
{
    return m_set.TextAt(row, fieldIndex, text);
}

} // namespace lirk::report
