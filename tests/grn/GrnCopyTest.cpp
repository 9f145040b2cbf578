// Copy to New Note: a rejected note done again as a new Open note on its order, each line cut
// to what the order still allows, order lines received in full meanwhile left out.
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

constexpr const char* kOrderItemsPath = "/vek/v1/trans/grn/po/items";
constexpr const char* kChainPath = "/kel/v1/master/tr-auth/default";

/// The rejected note's lines: 10 of order line 9001 (lot HT-77), 4 of 9002.
QByteArray RejectedLines()
{
    return "[" + SteelLine() + R"(,{"grn_det_id":102,"grn_id":11,"po_det_id":9002,"item_id":56,"item_name":"Bolt",
        "uom_id":2,"unit_price":1,"qty_received":4,"qty_rejected":4,"qty_accepted":0,"item_code":"B-1",
        "uom_name":"pcs"}])";
}

/// The order now: 6 of 9001 still to receive; 9002 was received in full on another note.
QByteArray OrderNow()
{
    return ListBody(R"([{"po_id":501,"po_det_id":9001,"item_id":55,"uom_id":2,"unit_price":15,"item_spec":"S355",
        "item_code":"SP-10","item_name":"Steel plate 10 mm","uom_name":"pcs","barcode":null,"qty":6,
        "qty_ordered":20,"qty_before":14,"qty_allowed":20}])");
}

class GrnCopy : public GrnScreenFixture {
protected:
    TRecordSet& Header() const { return *Find<TRecordSet>("tblData"); }
    TRecordSet& Lines() const { return *Find<TRecordSet>("tblDet"); }
};

TEST_F(GrnCopy, ARejectedNoteBecomesANewOpenNoteWithWhatTheOrderStillAllows)
{
    OpenScreen();
    OpenNote(NoteDocument(7, RejectedLines()));
    auto* copy = Find<QAction>("actCopyToNew");
    ASSERT_TRUE(copy->isEnabled());
    net->Expect("GET", kOrderItemsPath, TScriptedAnswer::Json(200, OrderNow()));
    net->Expect("GET", kChainPath, TScriptedAnswer::Json(200, R"({"data":[]})"));
    boxes->Answer(TMsgKind::Info, mrOk);
    copy->trigger();

    ASSERT_EQ(screen->DataMode(), dmAdd);
    EXPECT_TRUE(Header().IsNull(u"grn_id"));
    EXPECT_EQ(Header().AsInteger(u"data_status"), 1);
    EXPECT_EQ(Header().AsLargeInt(u"po_id"), 501);
    EXPECT_FALSE(Header().AsString(u"po_no").isEmpty());
    ASSERT_EQ(Lines().RecordCount(), 1) << "the line received in full meanwhile is left out";
    ASSERT_TRUE(Lines().SetRecNo(0));
    EXPECT_EQ(Lines().AsFloat(u"qty_received"), 6) << "10 cut to the 6 the order allows";
    EXPECT_EQ(Lines().AsFloat(u"qty_rejected"), 0);
    EXPECT_EQ(Lines().AsString(u"prod_no"), u"HT-77");
    EXPECT_TRUE(Lines().IsNull(u"grn_det_id"));
    EXPECT_EQ(Lines().AsFloat(u"qty_before"), 14);
    ASSERT_FALSE(boxes->Boxes().isEmpty());
    EXPECT_EQ(boxes->Boxes().constLast().Text, Text(_sMsgCopyCut));
    EXPECT_DOUBLE_EQ(Header().AsFloat(u"sub_total"), 6 * 15);
}

TEST_F(GrnCopy, OnlyARejectedNoteOffersIt)
{
    OpenScreen();
    OpenNote(NoteDocument(2));
    EXPECT_FALSE(Find<QAction>("actCopyToNew")->isEnabled());
}

} // namespace
} // namespace grn::test
