// The record sets of one goods receipt note: the header tblData, the lines tblDet and the
// authorization rows tblAuth, with their data sources. Fields in the order of the note's
// document; no field is required (the screen checks what must be filled before a save).
// Money and quantities are exact decimals of four places, as the backend stores them; the
// exchange rate and the tax percentage are factors, not amounts.
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

using namespace lirk;

namespace {

// One row of a record set's design. The size is the length of a text field and 0 for the other
// types, memos included. The two flags are filled by position, so a field that is not sent must
// spell out autoIncrement as well: { "total", Money, 0, false, false }.
struct FieldDesign {
    const char* name;
    TFieldType type;
    int size;
    bool autoIncrement = false;
    /// false: shown and printed, never sent (the backend works it out itself).
    bool sent = true;
};

// Returns the set still closed, so that the caller can add calculated fields and handlers before
// opening it. The owner becomes its QObject parent and deletes it.
TRecordSet* NewDocumentSet(const char* name, std::initializer_list<FieldDesign> fields, QObject* owner)
{
    auto* recordSet = new TRecordSet(owner);
    recordSet->setObjectName(QLatin1String(name));
    // Lets a half-filled note or line be held while the clerk is typing. What has to be filled in
    // is checked by FormValidation, which SaveNote calls before anything is sent.
    recordSet->SetCheckRequired(false);
    for (const FieldDesign& field : fields)
        recordSet->AddField(QLatin1String(field.name), field.type, field.size)
            .SetAutoIncrement(field.autoIncrement)
            .SetSent(field.sent);
    return recordSet;
}

// Short names that keep the field tables below readable. Money and Quantity are types of their
// own, apart from Float, so choose by what the value is: unit_price is Money, qty_received is
// Quantity and ex_rate is Float.
constexpr TFieldType LargeInt = TFieldType::LargeInt;
constexpr TFieldType Integer = TFieldType::Integer;
constexpr TFieldType SmallInt = TFieldType::SmallInt;
constexpr TFieldType Text = TFieldType::String;
constexpr TFieldType Memo = TFieldType::Memo;
constexpr TFieldType Float = TFieldType::Float;
constexpr TFieldType Money = TFieldType::Currency;
constexpr TFieldType Quantity = TFieldType::Quantity;
constexpr TFieldType Date = TFieldType::Date;
constexpr TFieldType DateTime = TFieldType::DateTime;
constexpr TFieldType Boolean = TFieldType::Boolean;

} // namespace

void TGoodsRecNotesFrm::BuildDocumentRecordSets()
{
    tblData = NewDocumentSet("tblData",
        {
            { "grn_id", LargeInt, 0 },
            { "grn_no", Text, 255 },
            { "grn_date", Date, 0 },
            { "tr_code", Text, 10 },
            { "cc_prj_no", Text, 30 },
            { "cc_prj_id", Integer, 0 },
            { "po_id", LargeInt, 0 },
            { "delv_loc_id", Integer, 0 },
            { "delv_date", Date, 0 },
            { "delv_note_no", Text, 30 },
            { "received_by", Integer, 0 },
            { "curr_id", Integer, 0 },
            { "ex_rate", Float, 0 },
            { "sub_total", Money, 0 },
            { "vat_perc", Float, 0 },
            { "vat_value", Money, 0 },
            { "grand_total", Money, 0 },
            { "data_status", SmallInt, 0 },
            { "notes", Memo, 0 },
            { "user_ins", Integer, 0 },
            { "date_ins", DateTime, 0 },
            { "cust_name", Text, 100 },
            { "user_upd", Integer, 0 },
            { "date_upd", DateTime, 0 },
            { "is_del", Boolean, 0 },
            { "user_del", Integer, 0 },
            { "date_del", DateTime, 0 },
            { "inspect_no", Text, 30 },
            { "inspect_notes", Memo, 0 },
            { "po_no", Text, 30 },
            { "vendor_name", Text, 150 },
            { "data_status_name", Text, 100 },
            { "receive_name", Text, 200 },
            { "vdr_quote_no", Text, 30 },
            { "vendor_addr", Memo, 0 },
            { "vendor_contact_name", Text, 150 },
            { "vendor_contact_email", Text, 150 },
            { "vendor_contact_phone", Text, 50 },
            { "inspect_date", DateTime, 0 },
            { "updated_by", Text, 150 },
            { "prj_name", Memo, 0 },
        },
        this);
    tblData->Open();
    dsData = new TRecordSetModel(tblData, this);
    dsData->setObjectName(QStringLiteral("dsData"));

    tblDet = NewDocumentSet("tblDet",
        {
            { "grn_det_id", LargeInt, 0 },
            { "grn_id", LargeInt, 0 },
            { "po_det_id", LargeInt, 0 },
            { "item_id", Integer, 0 },
            { "item_name", Text, 255 },
            { "item_spec", Memo, 0 },
            { "uom_id", SmallInt, 0 },
            { "unit_price", Money, 0 },
            // The stored copies of the line's accepted quantity and total: the backend works
            // both out from the quantities and the order's price and never reads them.
            { "total", Money, 0, false, false },
            { "qty_received", Quantity, 0 },
            { "qty_rejected", Quantity, 0 },
            { "qty_accepted", Quantity, 0, false, false },
            { "prod_no", Text, 255 },
            { "expiry_date", Date, 0 },
            { "item_status", Text, 10 },
            { "inspect_remarks", Memo, 0 },
            { "item_code", Text, 30 },
            { "uom_name", Text, 50 },
            // The order line beside the line, shown only: ordered, received on other notes,
            // the most all notes may receive; the item's GTIN for scans.
            { "qty_ordered", Quantity, 0, false, false },
            { "qty_before", Quantity, 0, false, false },
            { "qty_allowed", Quantity, 0, false, false },
            { "barcode", Text, 50, false, false },
        },
        this);
    tblDet->AddCalcField(QStringLiteral("total_c"), TFieldType::Currency);
    tblDet->AddCalcField(QStringLiteral("qty_accepted_c"), TFieldType::Quantity);
    tblDet->OnCalcFields = [this](TRecordSet& set) { tblDetCalcFields(set); };
    tblDet->BeforePost = [this](TRecordSet& set) { tblDetBeforePost(set); };
    tblDet->AfterPost = [this](TRecordSet& set) { tblDetAfterPost(set); };
    tblDet->Open();

    tblAuth = NewDocumentSet("tblAuth",
        {
            { "tr_auth_id", LargeInt, 0, true },
            { "tr_ref_id", LargeInt, 0 },
            { "tr_no", Text, 30 },
            { "rev_no", SmallInt, 0 },
            { "tr_code", Text, 10 },
            { "tr_group_id", Text, 5 },
            { "auth_type_id", SmallInt, 0 },
            { "user_id", Integer, 0 },
            { "emp_id", Integer, 0 },
            { "job_pos_id", Integer, 0 },
            { "org_id", Integer, 0 },
            { "is_default", Boolean, 0 },
            { "seq_no", SmallInt, 0 },
            { "auth_status", SmallInt, 0 },
            { "auth_user", Integer, 0 },
            { "auth_date", DateTime, 0 },
            { "auth_code", Text, 255 },
            { "auth_comment", Text, 255 },
            { "menu_id", Integer, 0 },
            { "is_active", Boolean, 0 },
            { "notif_id", LargeInt, 0 },
            { "auth_type_name", Text, 20 },
            { "emp_name", Text, 200 },
            { "job_pos_name", Text, 150 },
            { "auth_status_name", Text, 100 },
            { "auth_by_name", Text, 150 },
        },
        this);
    tblAuth->Open();
}
