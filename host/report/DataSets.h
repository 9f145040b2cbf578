#pragma once
// The named data sets a report run reads ("fdsData", "fdsDet", ...). Names compare
// case-insensitively. Owns the sources handed to it.

#include "host/LirkExport.h"
#include "host/report/DataSource.h"

#include <QString>
#include <memory>
#include <vector>

namespace lirk::report {

class LIRK_EXPORT DataSets {
public:
    void add(const QString& name, std::shared_ptr<const DataSource> source);
    const DataSource* find(const QString& name) const;
    QStringList names() const;

private:
    std::vector<std::pair<QString, std::shared_ptr<const DataSource>>> m_sets;
};

} // namespace lirk::report
