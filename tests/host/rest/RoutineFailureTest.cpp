// The REST routines when a request fails: every failure kind reaches the error handler or
// the routine's own error box with a text a clerk understands, the completion callback
// does not run, and the record sets keep what they held.
#include "RestFixture.h"

namespace lirk::test {
namespace {

// Counts the calls and drops the values: after a failed request the count has to be 0, so there is
// nothing else to compare.
struct NoPaging : TPagingSink {
    void SetPaging(const TPagingInfo&) override { ++calls; }
    int calls = 0;
};

// answer is what the scripted transport plays back, kind and status are what the resulting
// TRestError must carry. status is 0 where the transport failed before any HTTP reply, and 200
// where the reply arrived but its body could not be used.
struct FailureCase {
    const char* name;
    TScriptedAnswer answer;
    TRestErrorKind kind;
    int status;
    QStringList says; // parts of the clerk's message
};

// Selects who shows the failure. ErrorHandler passes a TErrorHandler to RestGet, OwnBox passes
// nullptr so that the routine has to put up its own box. The clerk must see the same single
// message either way.
enum class Reporter { ErrorHandler, OwnBox };

class GetFailureTest : public RestFixture, public ::testing::WithParamInterface<std::tuple<FailureCase, Reporter>> { };

// The second record leaves out grn_date, so the comparison before and after also covers a field
// the JSON did not supply.
const QByteArray kFilled = R"([{"grn_id":1,"grn_no":"GRN-1","grn_date":"2025-01-02"},{"grn_id":2,"grn_no":"GRN-2"}])";

// Plays one failing answer against a filled list, then checks three outlets, the error callback,
// the message box and the handler, as well as the things that must stay untouched.
TEST_P(GetFailureTest, ReportsOnceAndChangesNothing)
{
    const auto& [c, reporter] = GetParam();
    TRecordSet list;
    DeclareList(list);
    Fill(list, kFilled);
    // The whole set is kept as JSON text, so a change in any value or in the number of rows shows
    // up in one comparison.
    const QByteArray before = list.ToJsonArray();
    TErrorHandler handler;
    NoPaging paging;
    int completions = 0;
    QList<TRestError> errors;
    net->Expect("GET", "/vek/v1/trans/grn", c.answer);
    // The answer must be scripted before the call, because the box opens while RestGet is still
    // running, and a box without a scripted answer fails the test.
    boxes->Answer(TMsgKind::Error, mrOk);

    const bool ok = RestGet(
        QStringLiteral("/vek/v1/trans/grn"), &list, nullptr, &paging,
        reporter == Reporter::ErrorHandler ? &handler : nullptr, [&](const TRestResponse&) { ++completions; },
        [&](const TRestError& e) { errors.append(e); });

    EXPECT_FALSE(ok);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(paging.calls, 0);
    // This catches filling row by row. In MemberOfWrongType the first row, grn_id 7, is acceptable
    // and the second, "seven", is not, so a set filled as it is read would already have lost its
    // old rows.
    EXPECT_EQ(list.ToJsonArray(), before);
    // ASSERT, because the checks below read errors[0]. Exactly one entry also proves that the
    // callback is not run twice for one failure.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Kind(), c.kind) << TRestError::KindName(errors[0].Kind());
    EXPECT_EQ(errors[0].HttpStatus(), c.status);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    const QString shown = boxes->Boxes()[0].Text;
    // The callback's error and the box carry the same words, so a screen that reuses Message()
    // repeats what the clerk has read.
    EXPECT_EQ(shown, errors[0].Message());
    for (const QString& part : c.says)
        EXPECT_TRUE(shown.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << shown.toStdString();
    // The fixture sets this bearer token for each test, and it must not surface in a text shown on
    // the screen.
    EXPECT_FALSE(shown.contains(QStringLiteral("tok-123")));
    // With OwnBox the handler was not passed to RestGet, so there is no stored error to look at.
    if (reporter == Reporter::ErrorHandler) {
        ASSERT_TRUE(handler.LastRequestError().has_value());
        EXPECT_EQ(handler.LastRequestError()->Kind(), c.kind);
    }
}

// status comes before as_of here although it sorts after it, and the Http400WithErrorJson row
// expects that same order in the message. Reading the fields through a QJsonObject, which sorts
// its keys, would break this.
const char* kErrorJson400 = R"({"error":{"code":"invalid","message":"The status is not valid.",
                                 "fields":{"status":"must be 1 to 7","as_of":"not a date"}}})";

// Combine pairs 15 failures with 2 reporters, giving 30 tests. TextTooLong sends 31 characters for
// grn_no, which is declared with 30. PagingNotCounts has a valid but empty "data", so the list
// keeps its two rows only if the paging block is checked before the set is touched. The rows with
// status 200 show that a good status alone does not make a request succeed.
INSTANTIATE_TEST_SUITE_P(Kinds, GetFailureTest,
    ::testing::Combine(
        ::testing::Values(
            FailureCase { "Refused", TScriptedAnswer::Failure(TTransportFailure::ConnectionRefused),
                TRestErrorKind::ConnectionRefused, 0, { "connection was refused", "The data shown has not changed." } },
            FailureCase { "HostNotFound", TScriptedAnswer::Failure(TTransportFailure::HostNotFound),
                TRestErrorKind::HostNotFound, 0, { "could not be found", "server address" } },
            FailureCase { "Timeout", TScriptedAnswer::Failure(TTransportFailure::Timeout), TRestErrorKind::Timeout, 0,
                { "did not answer in time", "Please try again." } },
            FailureCase { "Http400WithErrorJson", TScriptedAnswer::Json(400, kErrorJson400), TRestErrorKind::Http, 400,
                { "did not accept", "The status is not valid.", "- status: must be 1 to 7\n- as_of: not a date" } },
            FailureCase { "Http401",
                TScriptedAnswer::Json(401, R"({"error":{"code":"auth","message":"Token expired."}})"),
                TRestErrorKind::Http, 401, { "log in again", "Token expired." } },
            FailureCase { "Http409",
                TScriptedAnswer::Json(409, R"({"error":{"code":"conflict","message":"Changed by Ann."}})"),
                TRestErrorKind::Http, 409, { "changed in the meantime", "Changed by Ann." } },
            FailureCase { "Http500NotJson", TScriptedAnswer::Json(500, "<html>Internal error</html>"),
                TRestErrorKind::Http, 500, { "ran into a problem (error 500)" } },
            FailureCase { "BodyNotJson", TScriptedAnswer::Json(200, "<html>hello</html>"), TRestErrorKind::BadBody, 200,
                { "could not be read", "not JSON" } },
            FailureCase { "BodyEmpty", TScriptedAnswer::Json(200, ""), TRestErrorKind::BadBody, 200, { "empty" } },
            FailureCase { "BodyTruncated", TScriptedAnswer::Json(200, R"({"data":[{"grn_id":1})"),
                TRestErrorKind::BadBody, 200, { "could not be read" } },
            FailureCase { "NoDataMember", TScriptedAnswer::Json(200, R"({"rows":[]})"), TRestErrorKind::BadBody, 200,
                { "no \"data\"" } },
            FailureCase { "DataNotRows", TScriptedAnswer::Json(200, R"({"data":"x"})"), TRestErrorKind::BadBody, 200,
                { "holds no rows" } },
            FailureCase { "MemberOfWrongType",
                TScriptedAnswer::Json(200, R"({"data":[{"grn_id":7},{"grn_id":"seven"}]})"), TRestErrorKind::BadBody,
                200, { "grn_id" } },
            FailureCase { "TextTooLong",
                TScriptedAnswer::Json(200, R"({"data":[{"grn_no":"0123456789012345678901234567890"}]})"),
                TRestErrorKind::BadBody, 200, { "grn_no" } },
            FailureCase { "PagingNotCounts",
                TScriptedAnswer::Json(200, R"({"data":[],"paging":{"page":"x","page_rows":20,"total_rows":1}})"),
                TRestErrorKind::BadBody, 200, { "page" } }),
        ::testing::Values(Reporter::ErrorHandler, Reporter::OwnBox)),
    [](const ::testing::TestParamInfo<std::tuple<FailureCase, Reporter>>& info) {
        // The suffix is needed because Combine uses each case name twice, and GoogleTest requires
        // unique names within a suite.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Reporter::ErrorHandler ? "_Handler" : "_OwnBox");
    });

// What a clerk is told after a failed change depends on whether the server may have done it.
struct WriteCase {
    const char* name;
    // Also selects the routine under test: POST runs RestPost, PATCH runs RestPatch, and any other
    // value runs RestDelete.
    QByteArray method;
    TScriptedAnswer answer;
    QStringList says;
};

class WriteFailureTest : public RestFixture, public ::testing::WithParamInterface<WriteCase> { };

// Sends the same one-record document through the routine the case names, and checks that the
// single box words the outcome correctly for that kind of failure.
TEST_P(WriteFailureTest, TellsWhatBecameOfTheChange)
{
    const WriteCase& c = GetParam();
    TRecordSet master;
    DeclareList(master);
    Fill(master, R"({"grn_id":4,"grn_no":"GRN-4"})");
    TErrorHandler handler;
    int completions = 0;
    const TCompleteProc complete = [&](const TRestResponse&) { ++completions; };
    // The expected path already has the 4 in it, so the placeholder must have been replaced by the
    // time the transport sees the request.
    net->Expect(c.method, "/vek/v1/trans/grn/4", c.answer);
    boxes->Answer(TMsgKind::Error, mrOk);
    // The bag and the table list are moved into the routine, which owns them from then on. The
    // list refers to master by address, so master stays with the test and has to outlive the call.
    auto bag = std::make_unique<THttpParams>();
    bag->AddPathParam(QStringLiteral("grn_id"), 4);
    auto tables = std::make_unique<TTableList>();
    tables->AddTable(QStringLiteral("master"), &master, ttMaster);
    const QString path = QStringLiteral("/vek/v1/trans/grn/{grn_id}");

    // Starts as true, the value the check below rejects, so a false can only have come from the
    // routine.
    bool ok = true;
    // RestDelete takes no tables. In that branch the list stays with the test and is freed at its
    // end.
    if (c.method == "POST")
        ok = RestPost(path, std::move(tables), std::move(bag), &handler, complete);
    else if (c.method == "PATCH")
        ok = RestPatch(path, std::move(tables), std::move(bag), &handler, complete);
    else
        ok = RestDelete(path, std::move(bag), &handler, complete);

    EXPECT_FALSE(ok);
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    const QString shown = boxes->Boxes()[0].Text;
    for (const QString& part : c.says)
        EXPECT_TRUE(shown.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << shown.toStdString();
}

// A refused connection, a 422 or a 409 means the change was not made, so the text may say that
// nothing was saved or deleted. After a timeout or a 504 the server may still have carried it out,
// so the text must say that this is not known. Telling the clerk "Nothing was saved." there could
// lead to the same note being entered twice.
INSTANTIATE_TEST_SUITE_P(Writes, WriteFailureTest,
    ::testing::Values(WriteCase { "PostRefused", "POST", TScriptedAnswer::Failure(TTransportFailure::ConnectionRefused),
                          { "Nothing was saved." } },
        WriteCase { "PostTimeout", "POST", TScriptedAnswer::Failure(TTransportFailure::Timeout),
            { "did not answer in time", "not known whether the change was saved", "reload" } },
        WriteCase { "PostGatewayTimeout", "POST", TScriptedAnswer::Json(504, ""),
            { "not known whether the change was saved" } },
        WriteCase { "PatchRejected", "PATCH",
            TScriptedAnswer::Json(
                422, R"({"error":{"code":"invalid","message":"Received quantity exceeds the order."}})"),
            { "Nothing was saved.", "Received quantity exceeds the order." } },
        WriteCase { "DeleteConflict", "DELETE",
            TScriptedAnswer::Json(409, R"({"error":{"code":"conflict","message":"The note is released."}})"),
            { "Nothing was deleted.", "The note is released." } },
        WriteCase { "DeleteTimeout", "DELETE", TScriptedAnswer::Failure(TTransportFailure::Timeout),
            { "not known whether the data was deleted" } }),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Beyond the text in the box, the handler must keep the parsed parts of the error reply, so that a
// screen can react to the code or to a single field.
TEST_F(RestFixture, HandlerKeepsTheBackendsErrorForTheScreen)
{
    TErrorHandler handler;
    net->Expect("PATCH", "/vek/v1/trans/grn/3/status",
        TScriptedAnswer::Json(
            409, R"({"error":{"code":"stale","message":"Reload the note.","fields":{"data_status":"is 3"}}})"));
    boxes->Answer(TMsgKind::Error, mrOk);
    auto bag = std::make_unique<THttpParams>();
    bag->AddPathParam(QStringLiteral("grn_id"), 3);
    // This overload takes the body as JSON text instead of a table list.
    RestPatch(QStringLiteral("/vek/v1/trans/grn/{grn_id}/status"), QStringLiteral(R"({"auth_action":4})"),
        std::move(bag), &handler);
    ASSERT_TRUE(handler.LastRequestError().has_value());
    // The reference points into the handler's stored error, so it is good only as long as no later
    // request replaces that error.
    const TRestError& e = *handler.LastRequestError();
    EXPECT_EQ(e.HttpStatus(), 409);
    EXPECT_EQ(e.Code(), QStringLiteral("stale"));
    EXPECT_EQ(e.BackendMessage(), QStringLiteral("Reload the note."));
    ASSERT_EQ(e.Fields().size(), 1);
    // Each field entry is a pair with the field's name first, here data_status.
    EXPECT_EQ(e.Fields()[0].first, QStringLiteral("data_status"));
}

// The pair holds the test name and the reply body. Each body arrives with status 200, so only its
// content can make the request fail.
class DetailAllOrNothingTest : public RestFixture,
                               public ::testing::WithParamInterface<std::pair<const char*, QByteArray>> { };

// Three sets are filled from one reply. If one part does not fit, none of the sets may change, not
// even those whose own part was fine.
TEST_P(DetailAllOrNothingTest, NoTableChangesWhenOneCannotBeFilled)
{
    TRecordSet master;
    master.AddField(QStringLiteral("grn_id"), TFieldType::LargeInt);
    master.AddField(QStringLiteral("po_no"), TFieldType::String, 30);
    TRecordSet details;
    details.AddField(QStringLiteral("qty"), TFieldType::Float);
    TRecordSet auth;
    auth.AddField(QStringLiteral("auth_seq"), TFieldType::SmallInt);
    Fill(master, R"({"grn_id":1,"po_no":"OLD"})");
    Fill(details, R"([{"qty":1},{"qty":2}])");
    Fill(auth, R"([{"auth_seq":1}])");
    // Set before the call, which passes false as the read-only flag. A successful load would clear
    // the setting, so finding it still on afterwards proves that the failed call did not apply the
    // flag either.
    master.SetReadOnly(true);
    const QByteArray m = master.ToJsonArray(), d = details.ToJsonArray(), a = auth.ToJsonArray();

    auto tables = std::make_unique<TTableList>();
    tables->AddTable(QStringLiteral("master"), &master, ttMaster);
    tables->AddTable(QStringLiteral("details"), &details, ttDetail);
    tables->AddTable(QStringLiteral("auth"), &auth, ttDetail);
    net->Expect("GET", "/vek/v1/trans/grn/2", TScriptedAnswer::Json(200, GetParam().second));
    boxes->Answer(TMsgKind::Error, mrOk);
    auto bag = std::make_unique<THttpParams>();
    bag->AddPathParam(QStringLiteral("grn_id"), 2);
    int completions = 0;

    // No handler is passed, so the failure has to appear in the routine's own box.
    EXPECT_FALSE(RestGetDetail(QStringLiteral("/vek/v1/trans/grn/{grn_id}"), std::move(tables), false, std::move(bag),
        nullptr, [&](const TRestResponse&) { ++completions; }));

    EXPECT_EQ(completions, 0);
    EXPECT_EQ(master.ToJsonArray(), m);
    EXPECT_EQ(details.ToJsonArray(), d);
    EXPECT_EQ(auth.ToJsonArray(), a);
    EXPECT_TRUE(master.ReadOnly());
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_TRUE(boxes->Boxes()[0].Text.contains(QStringLiteral("could not be read")));
}

// In LastTableHasWrongType, master and details fit and only "first" for the SmallInt auth_seq does
// not; filling table by table would leave "NEW" in master. A ttMaster table needs an object and a
// ttDetail table an array, which MasterIsArray and DetailIsObject turn round. A table missing from
// the reply is an error too, not an empty table. BareArray is a form RestGet accepts, but it
// cannot be divided among named tables.
INSTANTIATE_TEST_SUITE_P(Answers, DetailAllOrNothingTest,
    ::testing::Values(
        std::make_pair("LastTableHasWrongType",
            QByteArray(R"({"master":{"grn_id":2,"po_no":"NEW"},"details":[{"qty":5}],"auth":[{"auth_seq":"first"}]})")),
        std::make_pair("MiddleTableWrongType",
            QByteArray(R"({"master":{"grn_id":2,"po_no":"NEW"},"details":[{"qty":"x"}],"auth":[]})")),
        std::make_pair("TableMissing", QByteArray(R"({"master":{"grn_id":2,"po_no":"NEW"},"details":[{"qty":5}]})")),
        std::make_pair("MasterIsArray", QByteArray(R"({"master":[{"grn_id":2},{"grn_id":3}],"details":[],"auth":[]})")),
        std::make_pair("DetailIsObject", QByteArray(R"({"master":{"grn_id":2},"details":{"qty":5},"auth":[]})")),
        std::make_pair("BareArray", QByteArray(R"([{"grn_id":2}])"))),
    [](const ::testing::TestParamInfo<std::pair<const char*, QByteArray>>& info) {
        return std::string(info.param.first);
    });

// Requests that must never go out: the clerk is told, nothing is sent.
TEST_F(RestFixture, RequestsThatCannotBeMadeAreNotSent)
{
    TErrorHandler handler;
    int completions = 0;
    const TCompleteProc complete = [&](const TRestResponse&) { ++completions; };
    // run is a stored function so that each request is made inside the loop, after its box has
    // been scripted, and not while the list is being built.
    struct Case {
        const char* name;
        std::function<bool()> run;
        QString says;
    };
    // A properly declared set, so that in TableListWithoutRecordSet the null "details" entry is
    // the one thing wrong.
    TRecordSet master;
    DeclareList(master);
    const QList<Case> cases = {
        { "IdBeyondThirtyTwoBits",
            [&] {
                // 5000000000 is above 2147483647, the largest record number. The qint64 keeps the
                // value whole on its way into the bag, so the message can quote it in full.
                auto bag = std::make_unique<THttpParams>();
                bag->AddParam(QStringLiteral("po_id"), qint64(5000000000), pdtInteger, ptPath);
                return RestDelete(QStringLiteral("/vek/v1/trans/grn/{po_id}"), std::move(bag), &handler, complete);
            },
            QStringLiteral("5000000000") },
        { "PlaceholderWithoutValue",
            [&] { return RestDelete(QStringLiteral("/vek/v1/trans/grn/{grn_id}"), nullptr, &handler, complete); },
            QStringLiteral("grn_id") },
        { "JsonTextMalformed",
            [&] {
                // The text ends after the colon, so the routine has to parse it before sending
                // rather than leave the complaint to the server.
                return RestPatch(
                    QStringLiteral("/x"), QStringLiteral("{\"auth_action\":"), nullptr, &handler, complete);
            },
            QStringLiteral("not well-formed") },
        { "TableListWithoutRecordSet",
            [&] {
                auto tables = std::make_unique<TTableList>();
                tables->AddTable(QStringLiteral("master"), &master, ttMaster);
                tables->AddTable(QStringLiteral("details"), nullptr, ttDetail);
                return RestPost(QStringLiteral("/x"), std::move(tables), nullptr, &handler, complete);
            },
            QStringLiteral("\"details\"") },
        { "DetailWithoutRecordSet",
            [&] {
                // The counterpart for reading: a table without a record set has nowhere to put its
                // data, so the request is refused before it is made.
                auto tables = std::make_unique<TTableList>();
                tables->AddTable(QStringLiteral("master"), nullptr, ttMaster);
                return RestGetDetail(QStringLiteral("/x"), std::move(tables), true, nullptr, &handler, complete);
            },
            QStringLiteral("\"master\"") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the box of the previous case, so the count of 1 below refers to this case alone.
        boxes->Clear();
        boxes->Answer(TMsgKind::Error, mrOk);
        EXPECT_FALSE(c.run());
        ASSERT_EQ(boxes->Boxes().size(), 1);
        EXPECT_TRUE(boxes->Boxes()[0].Text.contains(c.says)) << boxes->Boxes()[0].Text.toStdString();
        EXPECT_TRUE(boxes->Boxes()[0].Text.contains(QStringLiteral("Nothing was sent")));
        ASSERT_TRUE(handler.LastRequestError().has_value());
        EXPECT_EQ(handler.LastRequestError()->Kind(), TRestErrorKind::InvalidRequest);
    }
    // No request was scripted at all, so the transport must have seen none across the five cases.
    EXPECT_TRUE(net->Requests().isEmpty());
    EXPECT_EQ(completions, 0);
}

// No box answer is scripted, so a box would fail the test by itself. The handler is passed in and
// must still hold no error afterwards, which leaves the callback as the one place where the
// failure shows.
TEST_F(RestFixture, WithoutReportingAFailureOnlyReachesTheErrorCallback)
{
    TErrorHandler handler;
    net->Expect("GET", "/x", TScriptedAnswer::Failure(TTransportFailure::ConnectionRefused));
    int errors = 0;
    EXPECT_FALSE(RestGet(
        QStringLiteral("/x"), nullptr, nullptr, nullptr, &handler, nullptr, [&](const TRestError&) { ++errors; }, true,
        false));
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(boxes->Boxes().isEmpty());
    EXPECT_FALSE(handler.LastRequestError().has_value());
}

// A screen may close while its request is running. The routine then has to notice that its record
// set is gone, return false, and skip both the completion and any message.
TEST_F(RestFixture, ARecordSetDestroyedDuringTheRequestIsLeftAlone)
{
    auto list = std::make_unique<TRecordSet>();
    DeclareList(*list);
    int completions = 0;
    // After runs the given function during the scripted request, which destroys the set between
    // sending and filling.
    net->Expect(
        "GET", "/x", TScriptedAnswer::Json(200, R"({"data":[{"grn_id":1}]})").After(std::chrono::milliseconds(1), [&] {
            list.reset();
        }));
    // list.get() is evaluated before the request starts, so the routine is left with a plain
    // pointer to a set that no longer exists once the answer arrives.
    EXPECT_FALSE(RestGet(
        QStringLiteral("/x"), list.get(), nullptr, nullptr, nullptr, [&](const TRestResponse&) { ++completions; }));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(boxes->Boxes().isEmpty());
}

// Under the sanitizers a leak or double free of a bag or list fails this run.
TEST_F(RestFixture, TheRoutineOwnsBagAndListOnEveryPath)
{
    TRecordSet set;
    DeclareList(set);
    // Builds a new bag for each call, because the routine takes the bag over and the test cannot
    // hand it in twice.
    auto bag = [](QVariant id) {
        auto b = std::make_unique<THttpParams>();
        b->AddParam(QStringLiteral("id"), id, pdtInteger, ptPath);
        return b;
    };
    auto list = [&] {
        auto l = std::make_unique<TTableList>();
        l->AddTable(QStringLiteral("master"), &set, ttMaster);
        return l;
    };
    const QString path = QStringLiteral("/t/{id}");
    // Several calls below fail on purpose, and this test is about ownership, so the boxes are
    // acknowledged without being scripted one by one.
    boxes->SetAutoAcknowledge(true);
    // The first id is sent. The second is 2 to the power 40, 1099511627776, which does not fit in
    // a record number, so each routine has to release its bag and list on the early way out,
    // before anything is sent.
    for (const QVariant& id : { QVariant(1), QVariant(qint64(1) << 40) }) {
        const bool sent = id.toLongLong() == 1;
        if (sent) {
            // The answers stand in the order of the calls below. The first GET belongs to RestGet,
            // the second, with status 500, to RestGetDetail, and the last to RestLookup. Moving a
            // call means moving its answer.
            net->Expect("GET", "/t/1", TScriptedAnswer::Json(200, "[]"));
            net->Expect("GET", "/t/1", TScriptedAnswer::Json(500, ""));
            net->Expect("POST", "/t/1", TScriptedAnswer::Json(200, ""));
            net->Expect("PATCH", "/t/1", TScriptedAnswer::Failure(TTransportFailure::Timeout));
            net->Expect("PATCH", "/t/1", TScriptedAnswer::Json(200, ""));
            net->Expect("DELETE", "/t/1", TScriptedAnswer::Json(200, ""));
            net->Expect("GET", "/t/1", TScriptedAnswer::Json(200, "[]"));
        }
        RestGet(path, &set, bag(id));
        RestGetDetail(path, list(), true, bag(id));
        RestPost(path, list(), bag(id));
        RestPatch(path, list(), bag(id));
        RestPatch(path, QStringLiteral("{}"), bag(id));
        RestDelete(path, bag(id));
        RestLookup(path, &set, false, QStringLiteral("mode=lookup"), bag(id));
    }
    // Seven requests come from the first id and none from the second, whose calls all stop before
    // sending.
    EXPECT_EQ(net->Requests().size(), 7);
}

} // namespace
} // namespace lirk::test
