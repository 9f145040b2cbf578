#pragma once
// TReportDataSet: a record set as a report sees it (fdsData over tblData, ...). Its object
// name is the name templates use ("[fdsData."grn_no"]"); every field of the record set is
// offered under its own name. The record set is not owned and stays open after printing.

#include "host/LirkExport.h"

#include <QObject>
#include <QPointer>

namespace lirk {

class TRecordSet;

class LIRK_EXPORT TReportDataSet : public QObject {
    Q_OBJECT
public:
    TReportDataSet(const QString& name, TRecordSet* dataSet, QObject* parent = nullptr);
    ~TReportDataSet() override;

    TRecordSet* DataSet() const;
    void SetDataSet(TRecordSet* dataSet);

private:
    QPointer<TRecordSet> m_dataSet;
};

} // namespace lirk
