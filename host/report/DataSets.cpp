/*
 * Keeps data sources in a list searched by name without regard to case. Adding "FDSDATA" after
 * "fdsData" swaps the source but keeps the first spelling and position; an unknown name finds
 * null.
 */
#include "host/report/DataSets.h"

#include <QStringList>

namespace lirk::report {

void DataSets::add(const QString& name, std::shared_ptr<const DataSource> source)
{
    for (auto& [setName, set] : m_sets) {
        if (setName.compare(name, Qt::CaseInsensitive) == 0) {
            set = std::move(source);
            return;
        }
    }
    m_sets.emplace_back(name, std::move(source));
}

const DataSource* DataSets::find(const QString& name) const
{
    for (const auto& [setName, set] : m_sets) {
        if (setName.compare(name, Qt::CaseInsensitive) == 0)
            return set.get();
    }
    return nullptr;
}

QStringList DataSets::names() const
{
    QStringList out;
    for (const auto& entry : m_sets)
        out << entry.first;
    return out;
}

} // namespace lirk::report
