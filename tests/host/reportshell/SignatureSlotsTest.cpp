// Which authorization row goes to which signature slot, and what a slot then holds.
#include "host/data/TRecordSet.h"
#include "host/reportshell/TSignatureSlots.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Builds authorization rows from JSON and checks TSignatureSlots in two stages: first which slot
// each row is given, then what Fill writes into the flat record for those slots. AuthRows declares
// the source fields and opens the set before loading it, and Chain makes the short rows that the
// slot table needs. The load is checked with EXPECT because a gtest ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<TRecordSet> AuthRows(const QByteArray& json)
{
    auto set = std::make_unique<TRecordSet>();
    set->AddField(QStringLiteral("seq_no"), TFieldType::SmallInt);
    set->AddField(QStringLiteral("auth_type_name"), TFieldType::String, 20);
    set->AddField(QStringLiteral("emp_name"), TFieldType::String, 200);
    set->AddField(QStringLiteral("auth_by_name"), TFieldType::String, 150);
    set->AddField(QStringLiteral("job_pos_name"), TFieldType::String, 150);
    set->AddField(QStringLiteral("auth_date"), TFieldType::DateTime);
    set->Open();
    EXPECT_TRUE(set->FillFromJson(json)) << set->LastError().toStdString();
    return set;
}

// Rows keep the order of the numbers given, so { 3, 1, 2 } yields step 3 as the first row. An
// empty list yields "[]".
QByteArray Chain(std::initializer_list<int> seqNos)
{
    QByteArray rows;
    for (int seq : seqNos)
        rows += (rows.isEmpty() ? "" : ",")
            + QStringLiteral(R"({"seq_no":%1,"auth_type_name":"Step %1"})").arg(seq).toUtf8();
    return "[" + rows + "]";
}

TEST(SignatureSlots, FirstStepGoesLeftLastStepRightTheRestBetween)
{
    struct Case {
        std::initializer_list<int> seqNos;
        // One entry for each row, in row order: the slot number it goes to, or 0 for none.
        QList<int> expected;
    };
    // Slot 4 is kept for the last step, so with five steps the fourth moves on to slot 5. For rows
    // { 3, 1, 2 } the steps in order take slots 1, 2 and 4; read back in row order that is { 4, 1,
    // 2 }.
    const Case cases[] = {
        { {}, {} }, { { 1 }, { 1 } }, { { 1, 2 }, { 1, 4 } },
        { { 1, 2, 3 }, { 1, 2, 4 } }, // the demo chain: inspection, review, approval
        { { 1, 2, 3, 4 }, { 1, 2, 3, 4 } }, { { 1, 2, 3, 4, 5 }, { 1, 2, 3, 5, 4 } },
        { { 1, 2, 3, 4, 5, 6 }, { 1, 2, 3, 5, 0, 4 } }, // a sixth step has no slot
        { { 3, 1, 2 }, { 4, 1, 2 } }, // by step number, not by row order
    };
    for (const Case& c : cases) {
        const auto auth = AuthRows(Chain(c.seqNos));
        EXPECT_EQ(TSignatureSlots::SlotsOf(*auth), c.expected) << Chain(c.seqNos).toStdString();
    }
}

TEST(SignatureSlots, FillWritesOneRecordWithTheSignerAndLeavesEmptySlotsNull)
{
    TRecordSet sign;
    TSignatureSlots::DeclareFields(sign);
    // 25 fits five slots with five fields each: type name, full name, position, date and URL.
    ASSERT_EQ(sign.FieldCount(), 25);
    sign.Open();
    const auto auth = AuthRows(R"([
        {"seq_no":1,"auth_type_name":"Inspection","emp_name":"Budi Santoso","auth_by_name":"Gita Maharani",
         "job_pos_name":"QC Inspector","auth_date":"2025-03-18T14:05:00"},
        {"seq_no":2,"auth_type_name":"Approval","emp_name":"Dimas Wirawan","job_pos_name":"Procurement Manager"}])");

    for (int round = 0; round < 2; ++round) { // a second print replaces the record
        ASSERT_TRUE(TSignatureSlots::Fill(*auth, sign)) << sign.LastError().toStdString();
        ASSERT_EQ(sign.RecordCount(), 1);
        EXPECT_EQ(sign.AsString(u"auth_type_name1"), QStringLiteral("Inspection"));
        EXPECT_EQ(sign.AsString(u"user_fullname1"), QStringLiteral("Gita Maharani")) << "who signed, once signed";
        EXPECT_EQ(sign.AsString(u"job_pos_name1"), QStringLiteral("QC Inspector"));
        EXPECT_EQ(sign.AsDateTime(u"auth_date1"), QDateTime(QDate(2025, 3, 18), QTime(14, 5)));
        EXPECT_EQ(sign.AsString(u"user_fullname4"), QStringLiteral("Dimas Wirawan")) << "who is to sign, until then";
        EXPECT_TRUE(sign.IsNull(u"auth_date4"));
        // With two rows only slots 1 and 4 are taken, so fields of 2, 3 and 5 stay null. auth_url1
        // is null although its slot is filled, as the source rows have no URL.
        for (const char16_t* empty : { u"auth_type_name2", u"user_fullname3", u"job_pos_name5", u"auth_url1" })
            EXPECT_TRUE(sign.IsNull(empty));
    }

    // A name longer than its slot's field is cut, not a refused print.
    const auto longName = AuthRows(
        QByteArray(R"([{"seq_no":1,"auth_type_name":"Inspection","emp_name":")") + QByteArray(180, 'x') + "\"}]");
    // The 180 characters fit emp_name, which takes 200, so the load succeeds and the cut to 150
    // happens in Fill.
    ASSERT_TRUE(TSignatureSlots::Fill(*longName, sign)) << sign.LastError().toStdString();
    EXPECT_EQ(sign.AsString(u"user_fullname1").size(), 150);
}

} // namespace
