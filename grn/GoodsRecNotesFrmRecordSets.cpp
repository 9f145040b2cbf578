// The record sets of the goods receipt notes screen: the list rows and the three lookups,
// each with its data source. Fields are declared up front, in the order the backend's
// members are documented; the REST routines fill them by member name.
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

using namespace lirk;

namespace {

TRecordSet* NewRecordSet(const char* name, QObject* owner)
{
    auto* recordSet = new TRecordSet(owner);
    recordSet->setObjectName(QLatin1String(name));
    return recordSet;
}

TRecordSetModel* NewDataSource(TRecordSet* recordSet, const char* name, QObject* owner)
{
    auto* dataSource = new TRecordSetModel(recordSet, owner);
    dataSource->setObjectName(QLatin1String(name));
    return dataSource;
}

} // namespace

void TGoodsRecNotesFrm::BuildRecordSets()
{
    tblList = NewRecordSet("tblList", this);
    tblList->AddField(QStringLiteral("grn_id"), TFieldType::LargeInt);
    tblList->AddField(QStringLiteral("grn_date"), TFieldType::Date);
    tblList->AddField(QStringLiteral("cc_prj_no"), TFieldType::String, 30);
    tblList->AddField(QStringLiteral("po_id"), TFieldType::LargeInt);
    tblList->AddField(QStringLiteral("po_no"), TFieldType::String, 30);
    tblList->AddField(QStringLiteral("delv_date"), TFieldType::Date);
    tblList->AddField(QStringLiteral("delv_note_no"), TFieldType::String, 30);
    tblList->AddField(QStringLiteral("grand_total"), TFieldType::Float);
    tblList->AddField(QStringLiteral("grn_no"), TFieldType::String, 255);
    tblList->AddField(QStringLiteral("vendor_name"), TFieldType::String, 150);
    tblList->AddField(QStringLiteral("data_status_name"), TFieldType::String, 100);
    tblList->AddField(QStringLiteral("user_upd"), TFieldType::String, 150);
    tblList->AddField(QStringLiteral("date_upd"), TFieldType::DateTime);
    // The list is only looked at; the REST routine still fills a read-only set.
    tblList->SetReadOnly(true);
    tblList->Open();

    tblStatus = NewRecordSet("tblStatus", this);
    tblStatus->AddField(QStringLiteral("status_id"), TFieldType::SmallInt);
    tblStatus->AddField(QStringLiteral("status_name"), TFieldType::String, 50);
    tblStatus->Open();
    dsStatus = NewDataSource(tblStatus, "dsStatus", this);

    tblLoc = NewRecordSet("tblLoc", this);
    tblLoc->AddField(QStringLiteral("loc_id"), TFieldType::Integer);
    tblLoc->AddField(QStringLiteral("loc_name"), TFieldType::String, 255);
    tblLoc->AddField(QStringLiteral("loc_desc"), TFieldType::String, 255);
    tblLoc->Open();
    dsLoc = NewDataSource(tblLoc, "dsLoc", this);

    tblTransB = NewRecordSet("tblTransB", this);
    tblTransB->AddField(QStringLiteral("tr_code"), TFieldType::String, 10, true);
    tblTransB->AddField(QStringLiteral("tr_name"), TFieldType::String, 50);
    tblTransB->Open();
    dsTransB = NewDataSource(tblTransB, "dsTransB", this);
}
