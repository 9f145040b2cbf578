#pragma once
// TPagingSink: whoever shows the paging of a list (the page bar) receives the paging block
// of every successful list answer that carries one.

#include "host/LirkExport.h"
#include "host/rest/TPagingInfo.h"

namespace lirk {

class LIRK_EXPORT TPagingSink {
public:
    virtual ~TPagingSink() = default;
    virtual void SetPaging(const TPagingInfo& paging) = 0;
};

} // namespace lirk
