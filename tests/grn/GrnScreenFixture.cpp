/*
 * Builds canned backend answers for the goods receipt tests and leads the screen step by step into
 * a known mode. The free functions make the JSON of lists, statuses and notes; the fixture's
 * methods queue it on net and then show or click, so an answer has to be queued before the action
 * that asks for it. OpenScreen() comes first, OpenNote() and StartNewNote() start from the list it
 * shows, and EditNote() goes through OpenNote(). An ASSERT that fails inside a helper ends only
 * that helper; the test that called it runs on.
 */
#include "tests/grn/GrnScreenFixture.h"

#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TClock.h"
#include "tests/grn/WidgetDriving.h"

#include <QJsonDocument>
#include <QTest>
#include <QToolButton>

using namespace lirk;

namespace grn::test {

QByteArray ListBody(const QByteArray& rows, int page, int pageRows, int totalRows, int totalPages)
{
    // Counts opening braces, so the rows must be flat objects: a nested object would count as one
    // more row.
    const int count = rows.count('{');
    if (totalRows < 0)
        totalRows = count;
    // Rounds up: 2 rows at 20 a page give 21 / 20 = 1 page, and no rows give 19 / 20 = 0. A page
    // size of 0 gives 0 pages instead of a division by zero.
    if (totalPages < 0)
        totalPages = pageRows > 0 ? (totalRows + pageRows - 1) / pageRows : 0;
    return QByteArray(R"({"data":)") + rows
        + QStringLiteral(R"(,"paging":{"page":%1,"page_rows":%2,"total_rows":%3,"total_pages":%4}})")
              .arg(page)
              .arg(pageRows)
              .arg(totalRows)
              .arg(totalPages)
              .toUtf8();
}

QByteArray TwoNotes()
{
    return ListBody(R"([
      {"grn_id":11,"grn_date":"2025-03-14","cc_prj_no":"P-001","po_id":501,"po_no":"PO-501",
       "delv_date":"2025-03-14","delv_note_no":"DN-1","grand_total":1234.5,"grn_no":"GRN-0011",
       "vendor_name":"Harbour Steel","data_status_name":"Open","user_upd":"Ana","date_upd":"2025-03-14T09:30:00"},
      {"grn_id":12,"grn_date":"2025-03-15","cc_prj_no":"P-002","po_id":502,"po_no":"PO-502",
       "delv_date":"2025-03-15","delv_note_no":"DN-2","grand_total":99,"grn_no":"GRN-0012",
       "vendor_name":"Delta Pipes","data_status_name":"Open","user_upd":"Budi","date_upd":"2025-03-15T10:00:00"}
    ])");
}

QByteArray Statuses()
{
    // The nameless status 9 still counts as a row, so the screen's own list holds five with its
    // "All".
    return R"({"data":[{"status_id":1,"status_name":"Open"},{"status_id":2,"status_name":"Released"},
                      {"status_id":3,"status_name":"In Inspection"},{"status_id":9,"status_name":""}]})";
}

QByteArray IndonesianStatuses()
{
    return R"({"data":[{"status_id":1,"status_name":"Terbuka"},{"status_id":2,"status_name":"Dirilis"},
                      {"status_id":3,"status_name":"Dalam Inspeksi"},{"status_id":9,"status_name":""}]})";
}

QString Today()
{
    // Asks the clock that SetUp() has set, so it belongs inside a running test and not in a static
    // table.
    return TClock::Today().toString(Qt::ISODate);
}

QList<TQueryItem> FirstListQuery()
{
    // Tests compare the whole list, so the order and the types count too. Both dates are sent even
    // while is_date is 0.
    return {
        { QStringLiteral("mode"), QStringLiteral("list"), pdtString },
        { QStringLiteral("q"), QString(), pdtString },
        { QStringLiteral("cc_prj_id"), QStringLiteral("0"), pdtInteger },
        { QStringLiteral("is_date"), QStringLiteral("0"), pdtInteger },
        { QStringLiteral("start_date"), Today(), pdtDate },
        { QStringLiteral("end_date"), Today(), pdtDate },
        { QStringLiteral("status"), QStringLiteral("1"), pdtInteger },
        { QStringLiteral("page"), QStringLiteral("1"), pdtString },
        { QStringLiteral("page_rows"), QStringLiteral("20"), pdtString },
    };
}

QList<TQueryItem> With(QList<TQueryItem> query, const QString& name, const QString& value)
{
    // The query is the function's own copy, so the caller's stays as it was. A name that is not
    // found fails the test but still returns the query unchanged.
    for (TQueryItem& item : query)
        if (item.Name == name) {
            item.Value = value;
            return query;
        }
    ADD_FAILURE() << "the list query has no " << name.toStdString();
    return query;
}

QByteArray NotePath(qint64 grnId)
{
    return QByteArray(kListPath) + "/" + QByteArray::number(grnId);
}

QByteArray SteelLine()
{
    // total is for the accepted quantity: (10 - 2) x 15 = 120, which is the sub_total of
    // NoteDocument() as well.
    return R"({"grn_det_id":101,"grn_id":11,"po_det_id":9001,"item_id":55,"item_name":"Steel plate 10 mm",
              "item_spec":"S355","uom_id":2,"unit_price":15,"total":120,"qty_received":10,"qty_rejected":2,
              "qty_accepted":8,"prod_no":"HT-77","expiry_date":null,"item_status":"Acc","inspect_remarks":null,
              "item_code":"SP-10","uom_name":"pcs"})";
}

QByteArray TwoAuthRows()
{
    // Both steps name note 11, like SteelLine(), so a NoteDocument() for another grnId needs rows
    // of its own to agree.
    return R"([{"tr_auth_id":1,"tr_ref_id":11,"tr_code":"GRN","auth_type_id":1,"auth_type_name":"Review",
                "emp_id":3,"emp_name":"Citra","job_pos_name":"QC Lead","seq_no":1,"auth_status":0},
               {"tr_auth_id":2,"tr_ref_id":11,"tr_code":"GRN","auth_type_id":2,"auth_type_name":"Approve",
                "emp_id":4,"emp_name":"Dewi","job_pos_name":"Site Manager","seq_no":2,"auth_status":0}])";
}

QByteArray NoteDocument(int dataStatus, const QByteArray& details, const QByteArray& auth, qint64 grnId)
{
    // The sums agree with SteelLine(): 11 % of 120 is 13.2, together 133.2. They do not follow
    // other details passed in.
    const QByteArray master = QStringLiteral(R"({"grn_id":%1,"grn_no":"GRN-%1","grn_date":"2025-03-14","tr_code":"GRN",
        "cc_prj_no":"P-001","cc_prj_id":7,"po_id":501,"delv_loc_id":1,"delv_date":"2025-03-14",
        "delv_note_no":"DN-1","received_by":3,"curr_id":1,"ex_rate":1,"sub_total":120,"vat_perc":11,
        "vat_value":13.2,"grand_total":133.2,"data_status":%2,"notes":"Fragile","user_upd":2,
        "date_upd":"2025-03-14T09:30:00","inspect_no":null,"inspect_notes":null,"po_no":"PO-501",
        "vendor_name":"Harbour Steel","data_status_name":"Status %2","receive_name":"Budi"})")
                                  .arg(grnId)
                                  .arg(dataStatus)
                                  .toUtf8();
    return R"({"master":)" + master + R"(,"details":)" + details + R"(,"auth":)" + auth + "}";
}

void GrnScreenFixture::SetUp()
{
    // The clock is set before the screen exists, because the screen fills its date filters from it
    // when created.
    TClock::SetNow(QDateTime(kToday, QTime(10, 0)));
    Langresu::SetLanguage(QStringLiteral("en"));
    // Error boxes are recorded and answered OK; a test counts them.
    boxes->SetAutoAcknowledge(true);
}

void GrnScreenFixture::TearDown()
{
    // The QPointer only watches the screen, so it is deleted by hand; if the screen has already
    // gone, the pointer is null and nothing happens. It must go here, while the scripted transport
    // and boxes in seams still live.
    delete screen.data();
    // The language belongs to the process, so a test that switched it would otherwise hand it on
    // to the next.
    Langresu::SetLanguage(QStringLiteral("en"));
    TClock::SetNow(QDateTime());
}

void GrnScreenFixture::CreateScreen()
{
    screen = new TGoodsRecNotesFrm;
}

void GrnScreenFixture::ExpectLookups(const QByteArray& statuses)
{
    net->Expect("GET", kLocationsPath,
        TScriptedAnswer::Json(200, R"({"data":[{"loc_id":1,"loc_name":"Main","loc_desc":"Main yard"}]})"));
    net->Expect("GET", kTrCodesLookupPath,
        TScriptedAnswer::Json(200, R"({"data":[{"tr_code":"GRN","tr_name":"Goods Receipt"}]})"));
    net->Expect("GET", kDataStatusLookupPath, TScriptedAnswer::Json(200, statuses));
}

void GrnScreenFixture::ExpectList(const QByteArray& body)
{
    net->Expect("GET", kListPath, TScriptedAnswer::Json(200, body));
}

void GrnScreenFixture::ExpectListFailure(int status)
{
    net->Expect("GET", kListPath,
        TScriptedAnswer::Json(status, R"({"error":{"code":"db_down","message":"The database is down"}})"));
}

void GrnScreenFixture::OpenScreen(const QByteArray& firstList)
{
    // A test may have made the screen itself, to look at it or change something before it shows.
    if (!screen)
        CreateScreen();
    ExpectLookups();
    ExpectList(firstList);
    screen->show();
    ASSERT_EQ(net->PendingAnswers(), 0) << "showing sends the lookups and the first list request";
    ForgetTraffic();
}

void GrnScreenFixture::ForgetTraffic()
{
    net->Clear();
    boxes->Clear();
}

QList<TQueryItem> GrnScreenFixture::LastListQuery() const
{
    if (net->Requests().isEmpty()) {
        ADD_FAILURE() << "no request was sent";
        return {};
    }
    const TRestRequest& last = net->LastRequest();
    EXPECT_EQ(last.Method, QByteArray("GET"));
    EXPECT_EQ(last.Path, QByteArray(kListPath));
    return last.Query;
}

QString GrnScreenFixture::LastListValue(const QString& name) const
{
    // An empty value and a missing name both return an empty string; only the missing name fails
    // the test.
    for (const TQueryItem& item : LastListQuery())
        if (item.Name == name)
            return item.Value;
    ADD_FAILURE() << "the list request has no " << name.toStdString();
    return {};
}

} // namespace grn::test

namespace grn::test {

void GrnScreenFixture::Click(const char* buttonName)
{
    auto* button = Find<QAbstractButton>(buttonName);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible()) << buttonName << " is not showing";
    QTest::mouseClick(button, Qt::LeftButton);
}

void GrnScreenFixture::DoubleClickRow(QAbstractItemView* grid, int row, int column)
{
    DoubleClickCell(grid, row, column);
}

void GrnScreenFixture::OpenNote(const QByteArray& document, int row)
{
    const auto* list = Find<TRecordSet>("tblList");
    ASSERT_NE(list, nullptr);
    // The path takes the id from the list row, not from document: row 0 of TwoNotes() asks for
    // note 11.
    net->Expect("GET", NotePath(list->ValueAt(row, list->FieldIndex(u"grn_id")).toLongLong()),
        TScriptedAnswer::Json(200, document));
    DoubleClickRow(Find<QAbstractItemView>("tvData"), row);
    ASSERT_EQ(net->PendingAnswers(), 0) << "the double click loads the note";
    ASSERT_EQ(screen->DataMode(), dmDetail);
    ForgetTraffic();
}

void GrnScreenFixture::EditNote(const QByteArray& document, int row)
{
    OpenNote(document, row);
    const auto* list = Find<TRecordSet>("tblList");
    net->Expect("GET", NotePath(list->ValueAt(row, list->FieldIndex(u"grn_id")).toLongLong()),
        TScriptedAnswer::Json(200, document));
    Click("btnEdit");
    ASSERT_EQ(net->PendingAnswers(), 0) << "Edit reloads the note";
    ASSERT_EQ(screen->DataMode(), dmEdit);
    ForgetTraffic();
}

void GrnScreenFixture::StartNewNote()
{
    // Unlike OpenNote(), this leaves the traffic as it is, so a test that counts requests calls
    // ForgetTraffic() itself.
    Click("btnAdd");
    ASSERT_EQ(screen->DataMode(), dmAdd);
}

QJsonObject GrnScreenFixture::LastBody() const
{
    if (net->Requests().isEmpty()) {
        ADD_FAILURE() << "no request was sent";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(net->LastRequest().Body, &error);
    EXPECT_TRUE(body.isObject()) << error.errorString().toStdString();
    return body.object();
}

int GrnScreenFixture::ErrorBoxCount() const
{
    int count = 0;
    for (const auto& box : boxes->Boxes())
        count += box.Kind == TMsgKind::Error ? 1 : 0;
    return count;
}

QString GrnScreenFixture::LastErrorBoxText() const
{
    // Looks from the newest box back. Without an error box the text is empty and nothing fails, so
    // ErrorBoxCount() has to tell the two apart.
    for (qsizetype i = boxes->Boxes().size() - 1; i >= 0; --i)
        if (boxes->Boxes()[i].Kind == TMsgKind::Error)
            return boxes->Boxes()[i].Text;
    return {};
}

} // namespace grn::test
