// The three report lists: Print's dispatch, the report request with the filters as they
// stand, and the completion that shows the report or tells that nothing was found.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "grnreport/TEditableComboBox.h"
#include "host/data/TRecordSet.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TErrorHandler.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <memory>

using namespace lirk;

namespace {

const QString kReportPath = QStringLiteral("/vek/v1/report/grn");

enum TReportMode { rmSummaryByProject = 1, rmSummaryByVendor = 2, rmDetail = 3 };

} // namespace

void TGoodsRecNotesRepFrm::ConnectListHandlers()
{
    connect(btnPrint, &QPushButton::clicked, this, &TGoodsRecNotesRepFrm::btnPrintClick);
}

void TGoodsRecNotesRepFrm::btnPrintClick()
{
    // The request and the preview keep the clerk's input away, but a click that slips
    // through (a scripted press, a second window) must not start a second report.
    if (FPrinting)
        return;
    switch (lbReport->currentRow()) {
    case 0:
        GrnSummaryByProjectList();
        break;
    case 1:
        GrnSummaryByVendorList();
        break;
    case 2:
        GrnDetailList();
        break;
    default:
        break;
    }
}

void TGoodsRecNotesRepFrm::GrnSummaryByProjectList()
{
    ReportList(rmSummaryByProject, tblSumByPrj, QStringLiteral("grn_sum_by_prj.fr3"));
}

void TGoodsRecNotesRepFrm::GrnSummaryByVendorList()
{
    ReportList(rmSummaryByVendor, tblSumByVdr, QStringLiteral("grn_sum_by_vdr.fr3"));
}

void TGoodsRecNotesRepFrm::GrnDetailList()
{
    ReportList(rmDetail, tblDet, QStringLiteral("grn_detail.fr3"));
}

QString TGoodsRecNotesRepFrm::FilterFragment() const
{
    // The editors' texts only say whether a condition applies; what is sent is the id the
    // picker stored, so no typed text ever reaches the backend's filter.
    QString fragment;
    if (!edtProjNo->text().isEmpty())
        fragment += QStringLiteral(" AND p.cc_prj_id=") + QString::number(ProjectId);
    if (!edtVendorName->text().isEmpty())
        fragment += QStringLiteral(" AND p.vendor_id=") + QString::number(VendorID);
    return fragment.trimmed();
}

void TGoodsRecNotesRepFrm::ReportList(int AMode, TRecordSet* ARecordSet, const QString& ATemplate)
{
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("q"), FilterFragment(), pdtString, ptQuery);
    params->AddParam(QStringLiteral("mode"), AMode, pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("type_id"), cboPeriod->ItemIndex(), pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("start_date"), edtDate1->date(), pdtDate, ptQuery);
    params->AddParam(QStringLiteral("end_date"), edtDate2->date(), pdtDate, ptQuery);
    params->AddParam(QStringLiteral("month"), cboMonth->ItemIndex() + 1, pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("year_month"), cboYearMonth->Text(), pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("year"), cboYear->Text(), pdtInteger, ptQuery);

    FPrinting = true;
    btnPrint->setEnabled(false);
    QPointer<TGoodsRecNotesRepFrm> self(this);
    RestGet(
        kReportPath, ARecordSet, std::move(params), nullptr, ErrorHandler(),
        [this, ARecordSet, ATemplate](const TRestResponse&) {
            if (ARecordSet->RecordCount() < 1) {
                MsgInfo(miNoDataFound);
                return;
            }
            SetPeriod(cboPeriod->ItemIndex());
            // The report reads its rows through its data set: no further record sets.
            OrvanReport.ShowReport(repData, ATemplate, nullptr, nullptr);
        },
        nullptr, true, true);
    if (!self)
        return;
    FPrinting = false;
    btnPrint->setEnabled(true);
}
