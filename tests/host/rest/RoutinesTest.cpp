// The REST routines on the success path: what goes out (method, path, query with types,
// headers, body) and what comes back into the record sets, the page bar and the
// completion callback.
#include "RestFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace lirk::test {
namespace {

// Drives the REST routines against a scripted transport and compares both ends of each call. A
// test queues the expected method and path with an answer on `net`, calls one routine, then reads
// the recorded request back together with the record sets, the paging sink and the completion
// counter that the call filled. The answer has to be queued before the call, and an error box that
// the call will raise needs its own answer in `boxes`. DocumentTest builds on the list fixture
// with three open record sets, which travel together as one table list. The transport, the token,
// the language and the log handler are shared with the routines, so a test that changes one
// affects the requests after it.
struct RecordedPaging : TPagingSink {
    void SetPaging(const TPagingInfo& paging) override { calls.append(paging); }
    // Keeps the calls themselves and not just the last value, so a test can tell "not called" from
    // "called with zeros".
    QList<TPagingInfo> calls;
};

class RoutinesTest : public RestFixture {
protected:
    void SetUp() override
    {
        RestFixture::SetUp();
        DeclareList(list);
    }
    TRecordSet list;
    TErrorHandler handler;
    int completions = 0;
    // Counts calls whatever the response holds. GoogleTest builds a new fixture object for each
    // test, so the count starts at zero every time, and a loop of two requests must leave it at 2.
    TCompleteProc countCompletion = [this](const TRestResponse&) { ++completions; };
};

TEST_F(RoutinesTest, GetSendsTheBagInOrderAndFillsRowsAndPaging)
{
    // The paging figures agree with each other: 25 rows at 20 a page make 2 pages, and this is
    // page 2. The second row has a null date, which must not stop the fill.
    net->Expect("GET", "/vek/v1/trans/grn",
        TScriptedAnswer::Json(200, R"({"data":[{"grn_id":5,"grn_no":"GRN-5","grn_date":"2025-03-15"},
                                               {"grn_id":6,"grn_no":"GRN-6","grn_date":null}],
                                       "paging":{"page":2,"page_rows":20,"total_rows":25,"total_pages":2}})"));
    // The bag is handed over by move, so it can't be read after the call. The order of the
    // AddParam calls is the order the query is compared in below.
    auto bag = std::make_unique<THttpParams>();
    bag->AddParam(QStringLiteral("mode"), QStringLiteral("list"), pdtString, ptQuery);
    // A zero is a value like any other: it must go out as "0" and not be dropped as if it were
    // empty.
    bag->AddParam(QStringLiteral("cc_prj_id"), 0, pdtInteger, ptQuery);
    bag->AddParam(QStringLiteral("start_date"), QDate(2025, 3, 15), pdtDate, ptQuery);
    // Looks like a number but is declared as a string. The declared type has to survive, so the
    // expected item carries pdtString while cc_prj_id carries pdtInteger.
    bag->AddParam(QStringLiteral("page"), QStringLiteral("2"), pdtString, ptQuery);
    RecordedPaging paging;

    EXPECT_TRUE(RestGet(QStringLiteral("/vek/v1/trans/grn"), &list, std::move(bag), &paging, nullptr, countCompletion));

    const TRestRequest& sent = net->LastRequest();
    EXPECT_EQ(sent.Method, "GET");
    // Each item is name, text and type. The values are already text here: the integer 0 has become
    // "0" and the QDate has become year-month-day, yet both keep their type.
    const QList<TQueryItem> expected = { { QStringLiteral("mode"), QStringLiteral("list"), pdtString },
        { QStringLiteral("cc_prj_id"), QStringLiteral("0"), pdtInteger },
        { QStringLiteral("start_date"), QStringLiteral("2025-03-15"), pdtDate },
        { QStringLiteral("page"), QStringLiteral("2"), pdtString } };
    EXPECT_EQ(sent.Query, expected);
    // Asked for in lower case on purpose: the lookup of a header must not depend on how its name
    // is written.
    EXPECT_EQ(sent.Header("authorization"), "Bearer tok-123");
    EXPECT_TRUE(sent.Body.isEmpty());

    // Stops the test when the rows are missing, because the reads below need a current row. They
    // see the first of the two rows, so the fill must leave the set there.
    ASSERT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(list.AsString(u"grn_no"), QStringLiteral("GRN-5"));
    EXPECT_EQ(list.AsDate(u"grn_date"), QDate(2025, 3, 15));
    ASSERT_EQ(paging.calls.size(), 1);
    // The members follow the order page, rows per page, total rows, total pages, so a mix-up of 20
    // and 25 would show here.
    EXPECT_EQ(paging.calls[0], (TPagingInfo { 2, 20, 25, 2 }));
    EXPECT_EQ(completions, 1);
}

TEST_F(RoutinesTest, GetTakesABareArrayAndLeavesThePageBarAloneWithoutPaging)
{
    // Three old rows are put in first, so that one row afterwards proves the fill replaces the
    // content. Appending would give 4.
    Fill(list, R"([{"grn_id":1},{"grn_id":2},{"grn_id":3}])");
    net->Expect("GET", "/kel/v1/master/tr-auth/default", TScriptedAnswer::Json(200, R"([{"grn_id":9}])"));
    RecordedPaging paging;
    EXPECT_TRUE(RestGet(QStringLiteral("/kel/v1/master/tr-auth/default"), &list, nullptr, &paging));
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.AsLargeInt(u"grn_id"), 9);
    // A bare array has no room for a paging object. The sink must then not be called at all,
    // rather than be called with zeros that would reset the bar.
    EXPECT_TRUE(paging.calls.isEmpty());
}

TEST_F(RoutinesTest, CompletionSeesTheResponse)
{
    net->Expect("GET", "/x", TScriptedAnswer::Json(200, R"({"data":[],"note":"hello"})"));
    QString note;
    int status = 0;
    // Without a record set the rows go nowhere, and the callback is the only way to reach members
    // beside "data". It captures locals by reference, which works because it runs before RestGet
    // returns, as the checks right after the call rely on.
    RestGet(QStringLiteral("/x"), nullptr, nullptr, nullptr, nullptr, [&](const TRestResponse& response) {
        status = response.StatusCode();
        note = response.Member(QStringLiteral("note")).toString();
    });
    EXPECT_EQ(status, 200);
    EXPECT_EQ(note, QStringLiteral("hello"));
}

TEST_F(RoutinesTest, GetFillsAReadOnlySetAndKeepsItReadOnly)
{
    // Read-only bars the user's edits, not the routine's own fill: the row has to arrive and the
    // flag has to be on again afterwards.
    list.SetReadOnly(true);
    net->Expect("GET", "/x", TScriptedAnswer::Json(200, R"({"data":[{"grn_id":1}]})"));
    EXPECT_TRUE(RestGet(QStringLiteral("/x"), &list));
    EXPECT_EQ(list.RecordCount(), 1);
    EXPECT_TRUE(list.ReadOnly());
}

class DocumentTest : public RoutinesTest {
protected:
    void SetUp() override
    {
        RoutinesTest::SetUp();
        // The fields are declared before Open, and their names are the JSON keys the answers are
        // matched by.
        master.AddField(QStringLiteral("grn_id"), TFieldType::LargeInt);
        master.AddField(QStringLiteral("po_no"), TFieldType::String, 30);
        master.AddField(QStringLiteral("data_status"), TFieldType::SmallInt);
        master.Open();
        details.AddField(QStringLiteral("item_id"), TFieldType::Integer);
        details.AddField(QStringLiteral("qty"), TFieldType::Float);
        details.Open();
        auth.AddField(QStringLiteral("auth_seq"), TFieldType::SmallInt);
        auth.Open();
    }

    // Builds a new list for each call, since the routine takes ownership of it. The list holds
    // only pointers to the fixture's sets, so the sets outlive it and can be checked after the
    // call. The order of AddTable is the order of the tables in the body. A ttMaster table is
    // written as one object, a ttDetail table as an array.
    std::unique_ptr<TTableList> Document(bool withAuth = true)
    {
        auto tables = std::make_unique<TTableList>();
        tables->AddTable(QStringLiteral("master"), &master, ttMaster);
        tables->AddTable(QStringLiteral("details"), &details, ttDetail);
        // Left out entirely when not wanted, so the body has no "auth" member, not even an empty
        // one.
        if (withAuth)
            tables->AddTable(QStringLiteral("auth"), &auth, ttDetail);
        return tables;
    }

    // Makes a bag with one path parameter, which replaces the placeholder of the same name: Id(12)
    // turns ".../grn/{grn_id}" into ".../grn/12". The name must match the text between the braces.
    static std::unique_ptr<THttpParams> Id(const QVariant& id, const char* name = "grn_id")
    {
        auto bag = std::make_unique<THttpParams>();
        bag->AddParam(QString::fromUtf8(name), id, pdtInteger, ptPath);
        return bag;
    }

    TRecordSet master;
    TRecordSet details;
    TRecordSet auth;
};

TEST_F(DocumentTest, GetDetailFillsEveryTableAndAppliesTheReadOnlyFlag)
{
    // The order matters: the first pass leaves the sets read-only, so the second shows that such
    // sets can be filled again and that false takes the flag off.
    for (const bool readOnly : { true, false }) {
        SCOPED_TRACE(readOnly);
        // Queued anew in each pass, because one answer serves one request.
        net->Expect("GET", "/vek/v1/trans/grn/12",
            TScriptedAnswer::Json(200, R"({"master":{"grn_id":12,"po_no":"PO-1","data_status":2},
                                           "details":[{"item_id":1,"qty":2.5},{"item_id":2,"qty":1}],
                                           "auth":[{"auth_seq":1}]})"));
        EXPECT_TRUE(RestGetDetail(
            QStringLiteral("/vek/v1/trans/grn/{grn_id}"), Document(), readOnly, Id(12), &handler, countCompletion));
        // Still one row in the second pass, so each table is replaced and not added to.
        EXPECT_EQ(master.RecordCount(), 1);
        EXPECT_EQ(master.AsString(u"po_no"), QStringLiteral("PO-1"));
        EXPECT_EQ(details.RecordCount(), 2);
        EXPECT_EQ(auth.RecordCount(), 1);
        for (TRecordSet* set : { &master, &details, &auth })
            EXPECT_EQ(set->ReadOnly(), readOnly);
    }
    EXPECT_EQ(completions, 2);
}

TEST_F(DocumentTest, PostSendsTheDocumentInListOrder)
{
    // A new document has no id yet, so grn_id is null.
    Fill(master, R"({"grn_id":null,"po_no":"PO-7","data_status":1})");
    Fill(details, R"([{"item_id":1,"qty":3},{"item_id":2,"qty":0.5}])");
    Fill(auth, R"([{"auth_seq":1},{"auth_seq":2}])");
    // 201 has to count as success just as 200 does.
    net->Expect("POST", "/vek/v1/trans/grn", TScriptedAnswer::Json(201, R"({"grn_id":77})"));

    EXPECT_TRUE(RestPost(QStringLiteral("/vek/v1/trans/grn"), Document(), nullptr, &handler, countCompletion));

    const TRestRequest& sent = net->LastRequest();
    EXPECT_EQ(sent.Header("Content-Type"), "application/json; charset=utf-8");
    // The order is checked on the raw bytes, because QJsonObject keeps its keys sorted and the
    // parsed document no longer shows how they were sent.
    const QByteArray body = sent.Body;
    EXPECT_TRUE(body.startsWith(R"({"master":{)")) << body.toStdString();
    // indexOf gives -1 for a missing table, so a body without "details" would pass this
    // comparison. The array sizes checked below catch that case.
    EXPECT_LT(body.indexOf("\"details\":["), body.indexOf("\"auth\":[")) << body.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(doc.value(QStringLiteral("master")).toObject().value(QStringLiteral("po_no")).toString(),
        QStringLiteral("PO-7"));
    EXPECT_EQ(doc.value(QStringLiteral("details")).toArray().size(), 2);
    EXPECT_EQ(doc.value(QStringLiteral("auth")).toArray().size(), 2);
    EXPECT_EQ(completions, 1);
}

// A header parameter travels as a header and not in the query; one that would break the
// header apart is not sent at all.
TEST_F(DocumentTest, HeaderParametersTravelAsHeadersAndALineBreakSendsNothing)
{
    Fill(master, R"({"po_no":"PO-7"})");
    // The only answer queued in this test. The posts in the loop below must end before they reach
    // the transport.
    net->Expect("POST", "/vek/v1/trans/grn", TScriptedAnswer::Json(201, "{}"));
    auto bag = std::make_unique<THttpParams>();
    bag->AddHeaderParam(QStringLiteral("Idempotency-Key"), QStringLiteral("k-123"));
    EXPECT_TRUE(RestPost(QStringLiteral("/vek/v1/trans/grn"), Document(), std::move(bag), &handler));
    EXPECT_EQ(net->LastRequest().Header("Idempotency-Key"), "k-123");
    EXPECT_TRUE(net->LastRequest().Query.isEmpty());

    // Three values that can't be a header: one with a line break that would start a second header,
    // a null string, and one with a letter outside ASCII.
    for (const QString& value : { QStringLiteral("k\r\nX-Injected: 1"), QString(), QStringLiteral("k\u00e9") }) {
        // A refused request is reported in an error box, and each pass raises its own, so each
        // needs an answer.
        boxes->Answer(TMsgKind::Error, mrOk);
        // A new bag in each pass, because the post takes the previous one over.
        auto broken = std::make_unique<THttpParams>();
        broken->AddHeaderParam(QStringLiteral("Idempotency-Key"), value);
        EXPECT_FALSE(RestPost(QStringLiteral("/vek/v1/trans/grn"), Document(), std::move(broken), &handler));
        // Has to stop the test when empty: the next line dereferences the optional.
        ASSERT_TRUE(handler.LastRequestError().has_value());
        EXPECT_EQ(handler.LastRequestError()->Kind(), TRestErrorKind::InvalidRequest);
    }
    // Counts the good post from the start of the test: one request in all, so none of the three
    // bad ones went out.
    EXPECT_EQ(net->Requests().size(), 1) << "a broken header was sent";
}

TEST_F(DocumentTest, PatchSendsTablesOrTextToThePathOfTheNote)
{
    Fill(master, R"({"grn_id":12,"po_no":"PO-1","data_status":1})");
    net->Expect("PATCH", "/vek/v1/trans/grn/12", TScriptedAnswer::Json(200, "{}"));
    EXPECT_TRUE(
        RestPatch(QStringLiteral("/vek/v1/trans/grn/{grn_id}"), Document(false), Id(12), &handler, countCompletion));
    EXPECT_FALSE(net->LastRequest().Body.contains("\"auth\""));

    // The text overload sends these bytes as they are, with no table list and no wrapping, which
    // is why the body is compared whole below.
    const QString text = QStringLiteral(R"({"auth_action":2,"auth_comment":""})");
    // A 204 carries no body, and the missing JSON must not turn it into a failure. Here the
    // placeholder sits in the middle of the path, so "/status" must survive the replacement.
    net->Expect("PATCH", "/vek/v1/trans/grn/12/status", TScriptedAnswer::Json(204, ""));
    auto bag = std::make_unique<THttpParams>();
    bag->AddPathParam(QStringLiteral("grn_id"), 12);
    EXPECT_TRUE(RestPatch(
        QStringLiteral("/vek/v1/trans/grn/{grn_id}/status"), text, std::move(bag), &handler, countCompletion));
    EXPECT_EQ(net->LastRequest().Body, text.toUtf8());
    // One for each overload: the tables and the text.
    EXPECT_EQ(completions, 2);
}

TEST_F(DocumentTest, DeleteSendsTheIdInThePath)
{
    // An empty body with status 200 is a success too, so the answer must not be parsed as JSON
    // unconditionally.
    net->Expect("DELETE", "/vek/v1/trans/grn/31", TScriptedAnswer::Json(200, ""));
    EXPECT_TRUE(RestDelete(QStringLiteral("/vek/v1/trans/grn/{grn_id}"), Id(31), &handler, countCompletion));
    EXPECT_TRUE(net->LastRequest().Body.isEmpty());
    EXPECT_EQ(completions, 1);
}

TEST_F(RoutinesTest, LookupJoinsAPathWithoutSlashAndItsQueryText)
{
    TRecordSet locations;
    locations.AddField(QStringLiteral("loc_id"), TFieldType::Integer);
    locations.AddField(QStringLiteral("loc_name"), TFieldType::String, 255);
    net->Expect("GET", "/dru/v1/master/locations",
        TScriptedAnswer::Json(200, R"({"data":[{"loc_id":3,"loc_name":"Dock A"}]})"));
    // The path has no leading slash and the query comes as ready text. The routine adds the slash
    // and joins the two with "?", as the whole target below shows.
    EXPECT_TRUE(
        RestLookup(QStringLiteral("dru/v1/master/locations"), &locations, false, QStringLiteral("mode=lookup")));
    EXPECT_EQ(net->LastRequest().Target(), "/dru/v1/master/locations?mode=lookup");
    EXPECT_EQ(locations.RecordCount(), 1);
    EXPECT_FALSE(locations.ReadOnly());

    // The second answer is a bare array, so a lookup takes both shapes. The same set is filled
    // again, this time with the read-only flag on.
    net->Expect("GET", "/dru/v1/master/locations", TScriptedAnswer::Json(200, R"([{"loc_id":4,"loc_name":"Dock B"}])"));
    EXPECT_TRUE(RestLookup(QStringLiteral("dru/v1/master/locations"), &locations, true, QStringLiteral("mode=lookup")));
    EXPECT_TRUE(locations.ReadOnly());
}

TEST_F(RoutinesTest, DataStatusLookupAsksForTheKey)
{
    TRecordSet statuses;
    statuses.AddField(QStringLiteral("status_id"), TFieldType::SmallInt);
    statuses.AddField(QStringLiteral("status_name"), TFieldType::String, 50);
    net->Expect("GET", kDataStatusLookupPath,
        TScriptedAnswer::Json(
            200, R"({"data":[{"status_id":1,"status_name":"Open"},{"status_id":2,"status_name":"Released"}]})"));
    // The number and the key swap places on the way out: the arguments are 1, then "grn_status",
    // but the query has key first and number second. The empty search text leaves "q" out
    // completely instead of sending "q=".
    EXPECT_TRUE(RestLookupDataStatus(1, QStringLiteral("grn_status"), &statuses, true, QString()));
    EXPECT_EQ(net->LastRequest().Target(), QByteArray(kDataStatusLookupPath) + "?key=grn_status&number=1");
    EXPECT_EQ(statuses.RecordCount(), 2);
    EXPECT_TRUE(statuses.ReadOnly());

    // An empty result is still a success, and the set it goes into was left read-only by the call
    // before.
    net->Expect("GET", kDataStatusLookupPath, TScriptedAnswer::Json(200, R"({"data":[]})"));
    EXPECT_TRUE(RestLookupDataStatus(1, QStringLiteral("grn_status"), &statuses, true, QStringLiteral("rel")));
    EXPECT_EQ(net->LastRequest().Target(), QByteArray(kDataStatusLookupPath) + "?key=grn_status&number=1&q=rel");
}

TEST_F(RoutinesTest, TrCodeLookupHasTheAllEntryOnce)
{
    TRecordSet codes;
    codes.AddField(QStringLiteral("tr_code"), TFieldType::String, 10, true);
    codes.AddField(QStringLiteral("tr_name"), TFieldType::String, 50);
    // One answer of the server, whether the extra entry is asked for, and the codes expected
    // afterwards in row order.
    struct Case {
        QByteArray answer;
        bool addAll;
        QStringList expected;
    };
    // The entry is put in front only when it is asked for and the answer doesn't have it: [GRN]
    // becomes All, GRN, and an empty answer becomes just All. With the flag off nothing is added.
    // A single object under "data" counts as one row. If the server sends All itself, the rows
    // stay in its order, so PO, All is not rearranged.
    const QList<Case> cases = {
        { R"({"data":[{"tr_code":"GRN","tr_name":"Goods Receipt"}]})", true, { "All", "GRN" } },
        { R"({"data":[{"tr_code":"GRN","tr_name":"Goods Receipt"}]})", false, { "GRN" } },
        { R"({"data":[ ]})", true, { "All" } },
        { R"([])", true, { "All" } },
        { R"({"data":{"tr_code":"GRN","tr_name":"Goods Receipt"}})", true, { "All", "GRN" } },
        // A backend that sends the entry itself gets it once, where it put it.
        { R"({"data":[{"tr_code":"All","tr_name":"All"},{"tr_code":"PO","tr_name":"Order"}]})", true, { "All", "PO" } },
        { R"({"data":[{"tr_code":"PO","tr_name":"Order"},{"tr_code":"All","tr_name":"All"}]})", true, { "PO", "All" } },
    };
    // All cases share one set, so rows left over from an earlier case would show up in the next
    // comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        net->Expect("GET", kTrCodesLookupPath, TScriptedAnswer::Json(200, c.answer));
        EXPECT_TRUE(RestLookupTrCodes(QStringLiteral("GRN"), &codes, c.addAll, true));
        EXPECT_EQ(net->LastRequest().Target(), QByteArray(kTrCodesLookupPath) + "?code=GRN");
        QStringList got;
        // Walks from First because the result must not depend on where the lookup left the current
        // row.
        for (codes.First(); !codes.Eof(); codes.Next())
            got << codes.AsString(u"tr_code");
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(RoutinesTest, NoTokenSendsNoAuthorization)
{
    // Takes away the token that the fixture set. A "Bearer" with nothing behind it would fail the
    // check below.
    SetRestBearerToken(QString());
    net->Expect("GET", "/x", TScriptedAnswer::Json(200, "[]"));
    RestGet(QStringLiteral("/x"), nullptr);
    EXPECT_TRUE(net->LastRequest().Header("Authorization").isEmpty());
}

TEST_F(RoutinesTest, TheLanguageSetIsAskedForOnEveryRequest)
{
    // The empty language comes last on purpose: it must clear the "en" set just before, not leave
    // it in force.
    for (const char* language : { "id", "en", "" }) {
        SetRestLanguage(QLatin1String(language));
        net->Expect("GET", "/x", TScriptedAnswer::Json(200, "[]"));
        RestGet(QStringLiteral("/x"), nullptr);
        EXPECT_EQ(net->LastRequest().Header("Accept-Language"), QByteArray(language)) << language;
    }
}

// Global because qInstallMessageHandler takes a plain function pointer, and a lambda that captures
// can't be passed to it.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // Other categories are dropped, so messages of Qt itself don't affect the checks. The view
    // makes this a comparison of text; two char pointers would compare addresses.
    if (QByteArrayView(context.category) == "lirk.rest")
        g_log << text;
}

TEST_F(RoutinesTest, TheLogNamesPathAndStatusButNeverTokenOrBody)
{
    // Has to be on before the requests, or debug messages of this category could be filtered out
    // and the "not contained" checks would pass on an empty log.
    QLoggingCategory::setFilterRules(QStringLiteral("lirk.rest.debug=true"));
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    // The password comes back in both answers: in a good body and in an error message. With the
    // request body that makes three ways it could get into the log.
    net->Expect("PATCH", "/users/8", TScriptedAnswer::Json(200, R"({"echo":"s3cret-pw"})"));
    net->Expect("PATCH", "/users/8", TScriptedAnswer::Json(403, R"({"error":{"message":"s3cret-pw"}})"));
    // Only the second request, the 403, fails and needs a box answered.
    boxes->Answer(TMsgKind::Error, mrOk);
    for (int i = 0; i < 2; ++i)
        RestPatch(QStringLiteral("/users/8"), QStringLiteral(R"({"password":"s3cret-pw"})"), nullptr, &handler);
    // Handler and rules are put back before the checks, since both apply to the whole process and
    // later tests would inherit them.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    const QString log = g_log.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("PATCH /users/8 200"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("403"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("tok-123"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret-pw"))) << log.toStdString();
}

TEST_F(RoutinesTest, ScriptedTransportNamesAnUnexpectedRequest)
{
    QStringList problems;
    // Takes the transport's complaint into a list, so that the wording can be checked below.
    net->OnProblem = [&](const QString& p) { problems << p; };
    net->Expect("GET", "/expected", TScriptedAnswer::Json(200, "[]"));
    boxes->Answer(TMsgKind::Error, mrOk);
    // A request nobody expected comes back as an ordinary failure, with a box and a false result,
    // so the caller's error path runs as usual.
    EXPECT_FALSE(RestGet(QStringLiteral("/other"), nullptr, nullptr, nullptr, &handler));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("GET /other"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("/expected"))) << problems[0].toStdString();
    // The answer for "/expected" was not used up. It is dropped so that none is left waiting when
    // the fixture is torn down.
    net->Clear();
}

} // namespace
} // namespace lirk::test
