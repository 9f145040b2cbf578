#include "tests/grn/GrnScreenFixture.h"

#include "host/lang/Langresu.h"

using namespace lirk;

namespace grn::test {

QByteArray ListBody(const QByteArray& rows, int page, int pageRows, int totalRows, int totalPages)
{
    const int count = rows.count('{');
    if (totalRows < 0)
        totalRows = count;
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
    return R"({"data":[{"status_id":1,"status_name":"Open"},{"status_id":2,"status_name":"Released"},
                      {"status_id":3,"status_name":"In Inspection"},{"status_id":9,"status_name":""}]})";
}

QString Today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

QList<TQueryItem> FirstListQuery()
{
    return {
        {QStringLiteral("mode"), QStringLiteral("list"), pdtString},
        {QStringLiteral("q"), QString(), pdtString},
        {QStringLiteral("cc_prj_id"), QStringLiteral("0"), pdtInteger},
        {QStringLiteral("is_date"), QStringLiteral("0"), pdtInteger},
        {QStringLiteral("start_date"), Today(), pdtDate},
        {QStringLiteral("end_date"), Today(), pdtDate},
        {QStringLiteral("status"), QStringLiteral("1"), pdtInteger},
        {QStringLiteral("page"), QStringLiteral("1"), pdtString},
        {QStringLiteral("page_rows"), QStringLiteral("20"), pdtString},
    };
}

QList<TQueryItem> With(QList<TQueryItem> query, const QString& name, const QString& value)
{
    for (TQueryItem& item : query)
        if (item.Name == name) {
            item.Value = value;
            return query;
        }
    ADD_FAILURE() << "the list query has no " << name.toStdString();
    return query;
}

void GrnScreenFixture::SetUp()
{
    Langresu::SetLanguage(QStringLiteral("en"));
    auto transport = std::make_unique<TScriptedRestTransport>();
    transport->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
    net = transport.get();
    SetRestTransport(std::move(transport));
    auto dialogs = std::make_unique<TScriptedDialogs>();
    dialogs->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
    // Error boxes are recorded and answered OK; a test counts them.
    dialogs->SetAutoAcknowledge(true);
    boxes = dialogs.get();
    SetDialogProvider(std::move(dialogs));
}

void GrnScreenFixture::TearDown()
{
    delete screen.data();
    EXPECT_EQ(net->PendingAnswers(), 0) << "scripted answers left unused";
    EXPECT_EQ(boxes->PendingAnswers(), 0) << "scripted box answers left unused";
    EXPECT_EQ(boxes->PendingBrowseAnswers(), 0) << "scripted browse answers left unused";
    SetRestTransport(nullptr);
    SetDialogProvider(std::make_unique<TScriptedDialogs>());
    Langresu::SetLanguage(QStringLiteral("en"));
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
    for (const TQueryItem& item : LastListQuery())
        if (item.Name == name)
            return item.Value;
    ADD_FAILURE() << "the list request has no " << name.toStdString();
    return {};
}

} // namespace grn::test
