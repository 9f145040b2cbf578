#pragma once
// Readable failure messages for the query-string pairs the scripted transport records.
#include "host/rest/TQueryItem.h"

#include <ostream>

namespace lirk {
inline void PrintTo(const TQueryItem& item, std::ostream* os)
{
    static const char* const types[] = { "pdtString", "pdtInteger", "pdtDate", "pdtDateTime" };
    *os << item.Name.toStdString() << "=" << '"' << item.Value.toStdString() << '"' << " (" << types[item.DataType]
        << ")";
}
} // namespace lirk
