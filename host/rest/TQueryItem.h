#pragma once
// One query-string pair as it goes out: the value already written as text (before
// URL-encoding), with the data type its caller declared.

#include "host/LirkExport.h"
#include "host/rest/THttpParams.h"

#include <QString>

namespace lirk {

struct LIRK_EXPORT TQueryItem {
    QString Name;
    QString Value;
    TParamDataType DataType = pdtString;

    friend bool operator==(const TQueryItem&, const TQueryItem&) = default;
};

} // namespace lirk
