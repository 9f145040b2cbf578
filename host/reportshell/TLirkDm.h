#pragma once
// TLirkDm: the host's data module (the process has one, LirkDm()). It holds the company
// header the printed reports carry, read from the backend after login: tblHeader with one
// row {company_name, company_addr, cust_logo}, offered to templates as fdsHeader.
// cust_logo holds the logo as base64 PNG text (the wire's form); CompanyLogo() decodes it.

#include "host/LirkExport.h"

#include <QImage>
#include <QObject>
#include <QPointer>

namespace lirk {

class TRecordSet;
class TReportDataSet;

class LIRK_EXPORT TLirkDm : public QObject {
    Q_OBJECT
public:
    inline static constexpr const char* kHeaderPath = "/lirk/v1/company/header";

    explicit TLirkDm(QObject* parent = nullptr);
    ~TLirkDm() override;

    TRecordSet* tblHeader = nullptr;
    TReportDataSet* fdsHeader = nullptr;

    /// Reads the company header; a failure is logged, not shown (reports then print
    /// without it), and the header is left empty. True when it was read.
    bool LoadHeader();
    /// The logo of the header row; a null image when there is none or it is not an image.
    QImage CompanyLogo() const;
};

/// The process's data module, made on first use (after the application object).
LIRK_EXPORT TLirkDm& LirkDm();

} // namespace lirk
