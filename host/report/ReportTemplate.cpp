/*
 * Lookups that return pointers into the template's bands and the sheets' items; these dangle once
 * the owning vectors change or go away.
 */
#include "host/report/ReportTemplate.h"

#include "host/report/DisplayList.h"

namespace lirk::report {

const Band* ReportTemplate::findBand(const QString& name) const
{
    for (const Band& band : bands) {
        // With duplicate names, the first in printing order wins.
        if (band.name.compare(name, Qt::CaseInsensitive) == 0)
            return &band;
    }
    return nullptr;
}

std::vector<const DisplayItem*> DisplayList::allItems() const
{
    std::vector<const DisplayItem*> out;
    for (const Sheet& sheet : sheets) {
        for (const DisplayItem& item : sheet.items)
            out.push_back(&item);
    }
    return out;
}

} // namespace lirk::report
