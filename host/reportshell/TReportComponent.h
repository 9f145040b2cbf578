#pragma once
// TReportComponent: a screen's report component (repData). It knows the report data sets
// the screen offers (fdsData, fdsDet, ...; not owned: a data set of the host's data module
// may be offered by several screens) and the values of the template's variables, and holds
// the template the report shell loaded into it and the report laid out from it.

#include "host/LirkExport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace lirk {

class TReportDataSet;
class TReportRun;

class LIRK_EXPORT TReportComponent : public QObject {
    Q_OBJECT
public:
    explicit TReportComponent(QObject* parent = nullptr);
    ~TReportComponent() override;

    /// Offers dataSet to the templates under its object name; a data set of the same name
    /// offered before is replaced.
    void AddDataSet(TReportDataSet* dataSet);
    QList<TReportDataSet*> DataSets() const;
    /// Names compare case-insensitively, as field names do.
    TReportDataSet* FindDataSet(QStringView name) const;

    void SetVariable(const QString& name, const QString& value);
    QString Variable(const QString& name) const;
    QHash<QString, QString> Variables() const;

    /// The template file last loaded by the report shell; empty before.
    QString FileName() const;
    void SetFileName(const QString& fileName);

    /// The report the shell is showing or writing (its sheets, for a preview hook); null
    /// outside ShowReport.
    TReportRun* PreparedReport() const;
    void SetPreparedReport(std::shared_ptr<TReportRun> run);

private:
    QList<QPointer<TReportDataSet>> m_dataSets;
    QHash<QString, QString> m_variables;
    QString m_fileName;
    std::shared_ptr<TReportRun> m_prepared;
};

} // namespace lirk
