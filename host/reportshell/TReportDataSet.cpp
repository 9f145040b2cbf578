/*
 * Gives a record set the name templates know it by, holding it weakly so that DataSet() returns
 * null once it has been deleted.
 */
#include "host/reportshell/TReportDataSet.h"

#include "host/data/TRecordSet.h"

namespace lirk {

TReportDataSet::TReportDataSet(const QString& name, TRecordSet* dataSet, QObject* parent)
    : QObject(parent)
    , m_dataSet(dataSet)
{
    setObjectName(name);
}

TReportDataSet::~TReportDataSet() = default;

TRecordSet* TReportDataSet::DataSet() const
{
    return m_dataSet;
}

void TReportDataSet::SetDataSet(TRecordSet* dataSet)
{
    m_dataSet = dataSet;
}

} // namespace lirk
