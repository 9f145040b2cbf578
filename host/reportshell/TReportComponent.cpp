/*
 * Holds what a screen offers to its templates, for the shell and the run to read: weak pointers to
 * data sets, variable values, the template path and a share in the current run. Data sets deleted
 * elsewhere drop out of lookups by themselves.
 */
#include "host/reportshell/TReportComponent.h"

#include "host/reportshell/TReportDataSet.h"
#include "host/reportshell/TReportRun.h"

namespace lirk {

TReportComponent::TReportComponent(QObject* parent)
    : QObject(parent)
{
}

TReportComponent::~TReportComponent() = default;

void TReportComponent::AddDataSet(TReportDataSet* dataSet)
{
    if (!dataSet)
        return;
    // Also sweeps out entries whose data set has been deleted. Offering the same data set again
    // moves it to the end of the list.
    m_dataSets.removeIf([&](const QPointer<TReportDataSet>& known) {
        return !known || known->objectName().compare(dataSet->objectName(), Qt::CaseInsensitive) == 0;
    });
    m_dataSets.append(dataSet);
}

QList<TReportDataSet*> TReportComponent::DataSets() const
{
    QList<TReportDataSet*> alive;
    for (const QPointer<TReportDataSet>& dataSet : m_dataSets)
        if (dataSet)
            alive.append(dataSet);
    return alive;
}

TReportDataSet* TReportComponent::FindDataSet(QStringView name) const
{
    for (const QPointer<TReportDataSet>& dataSet : m_dataSets)
        if (dataSet && QStringView(dataSet->objectName()).compare(name, Qt::CaseInsensitive) == 0)
            return dataSet;
    return nullptr;
}

void TReportComponent::SetVariable(const QString& name, const QString& value)
{
    // Variable names are case-sensitive, unlike data set names, and values stay until overwritten.
    m_variables.insert(name, value);
}

QString TReportComponent::Variable(const QString& name) const
{
    return m_variables.value(name);
}

QHash<QString, QString> TReportComponent::Variables() const
{
    return m_variables;
}

QString TReportComponent::FileName() const
{
    return m_fileName;
}

void TReportComponent::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
}

TReportRun* TReportComponent::PreparedReport() const
{
    return m_prepared.get();
}

void TReportComponent::SetPreparedReport(std::shared_ptr<TReportRun> run)
{
    // Passing null gives up this component's share; the run goes once no one else holds it.
    m_prepared = std::move(run);
}

} // namespace lirk
