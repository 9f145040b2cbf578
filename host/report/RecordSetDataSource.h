#pragma once
// A host record set seen as a report data set: every field under its own name. Reads the
// set as it stands when the report is laid out; the set must outlive the report run.

#include "host/LirkExport.h"
#include "host/report/DataSource.h"

namespace lirk {
class TRecordSet;
}

namespace lirk::report {

class LIRK_EXPORT RecordSetDataSource : public DataSource {
public:
    explicit RecordSetDataSource(const TRecordSet& set);
    int rowCount() const override;
    bool hasField(QStringView field) const override;
    int fieldIndex(QStringView field) const override;
    QVariant value(int row, int fieldIndex) const override;
    bool utf8(int row, int fieldIndex, QByteArrayView* text) const override;

private:
    const TRecordSet& m_set;
};

} // namespace lirk::report
