// The report screen's three record sets, one per report, with their fields in the order
// the backend's report rows are documented (the REST routine fills them by member name),
// and the report component with the data sets its templates read them through.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "host/data/TRecordSet.h"
#include "host/reportshell/TLirkDm.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportDataSet.h"

using namespace lirk;

namespace {

struct TFieldSpec {
    const char* name;
    TFieldType type;
    int size = 0;
};

TRecordSet* NewRecordSet(const char* name, std::initializer_list<TFieldSpec> fields, QObject* owner)
{
    auto* recordSet = new TRecordSet(owner);
    recordSet->setObjectName(QLatin1String(name));
    for (const TFieldSpec& field : fields)
        recordSet->AddField(QLatin1String(field.name), field.type, field.size);
    recordSet->Open();
    return recordSet;
}

} // namespace

void TGoodsRecNotesRepFrm::BuildRecordSets()
{
    using T = TFieldType;
    tblDet = NewRecordSet("tblDet",
        {
            { "grn_date", T::Date },
            { "grn_no", T::String, 255 },
            { "po_no", T::String, 30 },
            { "cc_prj_no", T::String, 30 },
            { "project_name", T::Memo },
            { "cust_name", T::Memo },
            { "vendor_name", T::String, 150 },
            { "item_name", T::String, 255 },
            { "uom_name", T::String, 50 },
            { "qty", T::Float },
            { "total", T::Float },
        },
        this);
    tblSumByPrj = NewRecordSet("tblSumByPrj",
        {
            { "cc_prj_no", T::String, 30 },
            { "cust_name", T::Memo },
            { "project_name", T::Memo },
            { "vendor_name", T::String, 150 },
            { "item_name", T::String, 255 },
            { "uom_name", T::String, 50 },
            { "qty", T::Float },
            { "total", T::Float },
        },
        this);
    tblSumByVdr = NewRecordSet("tblSumByVdr",
        {
            { "vendor_name", T::String, 150 },
            { "cc_prj_no", T::String, 30 },
            { "project_name", T::Memo },
            { "cust_name", T::Memo },
            { "item_name", T::String, 255 },
            { "uom_name", T::String, 50 },
            { "qty", T::Float },
            { "total", T::Float },
        },
        this);

    repData = new TReportComponent(this);
    repData->setObjectName(QStringLiteral("repData"));
    fdsDet = new TReportDataSet(QStringLiteral("fdsDet"), tblDet, repData);
    fdsSumByPrj = new TReportDataSet(QStringLiteral("fdsSumByPrj"), tblSumByPrj, repData);
    fdsSumByVdr = new TReportDataSet(QStringLiteral("fdsSumByVdr"), tblSumByVdr, repData);
    // The company logo at the top of every report comes from the host's data module.
    fdsHeader = LirkDm().fdsHeader;
    for (TReportDataSet* dataSet : { fdsDet, fdsSumByPrj, fdsSumByVdr, fdsHeader })
        repData->AddDataSet(dataSet);
}
