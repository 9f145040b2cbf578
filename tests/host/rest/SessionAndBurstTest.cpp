// A session that ends in the middle of work is taken up again and the request sent once
// more; a failure of the server shows one box however many requests of one action it stops;
// and every request counts as activity for a busy indicator.
#include "RestFixture.h"
#include "host/rest/RestReauthentication.h"
#include "host/rest/TRestActivity.h"

#include <QSignalSpy>

namespace lirk::test {
namespace {

// Scripts sequences of answers, where the outcome of one request decides how the next is handled.
// A 401 leads to the installed reauthenticator, which sets a new token and returns true to have
// the request repeated, or returns false to let the refusal through. Failures of the server are
// remembered from call to call, so the number of boxes depends on what happened before, not on the
// last answer alone. The busy state is watched from inside a waiting request, because the call
// blocks until its answer is in.
constexpr const char* kPath = "/vek/v1/trans/grn";
const QByteArray kOneNote = R"({"data":[{"grn_id":7,"grn_no":"GRN-7"}]})";
const QByteArray kRefused = R"({"error":{"code":"unauthorized","message":"Log in first."}})";

class SessionTest : public RestFixture {
protected:
    // The reauthenticator is held outside the fixture and its lambda may refer to locals of a
    // finished test, so it is removed before the next test can trigger it.
    void TearDown() override
    {
        SetRestReauthenticator({});
        RestFixture::TearDown();
    }
    // Takes the index of a request, counted from 0 in the order sent, because a repeat has to be
    // compared with the first attempt.
    QByteArray AuthorizationOf(int request) const
    {
        return FindRawHeader(net->Requests().at(request).Headers, "Authorization");
    }
};

TEST_F(SessionTest, A401AsksForANewLoginAndSendsTheSameRequestAgainWithTheNewToken)
{
    int asked = 0;
    // The token is set before true is returned, since the repeated request reads it anew.
    SetRestReauthenticator([&asked] {
        ++asked;
        SetRestBearerToken(QStringLiteral("tok-new"));
        return true;
    });
    net->Expect("GET", kPath, TScriptedAnswer::Json(401, kRefused));
    net->Expect("GET", kPath, TScriptedAnswer::Json(200, kOneNote));
    TRecordSet list;
    DeclareList(list);
    int completions = 0;
    EXPECT_TRUE(RestGet(QString::fromLatin1(kPath), &list, nullptr, nullptr, nullptr,
        [&completions](const TRestResponse&) { ++completions; }));
    EXPECT_EQ(asked, 1);
    // Stops here when there was no repeat, because the next lines read request 1.
    ASSERT_EQ(net->Requests().size(), 2);
    EXPECT_EQ(AuthorizationOf(0), QByteArray("Bearer tok-123"));
    EXPECT_EQ(AuthorizationOf(1), QByteArray("Bearer tok-new"));
    EXPECT_EQ(net->Requests().at(1).Query, net->Requests().at(0).Query) << "the same request";
    // The 401 in between stays hidden from the caller: only the final answer completes the call.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(list.AsLargeInt(u"grn_id"), 7);
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "nothing to tell: the work went on";
}

TEST_F(SessionTest, AWriteIsSentAgainWithItsBodyAndOnlyOnce)
{
    SetRestReauthenticator([] {
        SetRestBearerToken(QStringLiteral("tok-new"));
        return true;
    });
    net->Expect("PATCH", "/vek/v1/trans/grn/7/status", TScriptedAnswer::Json(401, kRefused));
    net->Expect("PATCH", "/vek/v1/trans/grn/7/status", TScriptedAnswer::Json(200, "{}"));
    EXPECT_TRUE(RestPatch(QStringLiteral("/vek/v1/trans/grn/7/status"), QStringLiteral(R"({"action":2})")));
    ASSERT_EQ(net->Requests().size(), 2);
    EXPECT_EQ(net->Requests().at(1).Body, net->Requests().at(0).Body);
    // Both answers are used up, so the write went out exactly twice: once refused, once accepted.
    EXPECT_EQ(net->PendingAnswers(), 0);
}

TEST_F(SessionTest, GivingUpTheLoginReportsTheRefusalOnceAndWithoutATokenNobodyIsAsked)
{
    int asked = 0;
    // Returning false means that the user gave up.
    SetRestReauthenticator([&asked] {
        ++asked;
        return false;
    });
    boxes->Answer(TMsgKind::Error, mrOk);
    net->Expect("GET", kPath, TScriptedAnswer::Json(401, kRefused));
    EXPECT_FALSE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    EXPECT_EQ(asked, 1);
    // No repeat without a new login.
    EXPECT_EQ(net->Requests().size(), 1);
    EXPECT_EQ(boxes->Boxes().size(), 1);

    // A request sent without a token was never logged in: nothing to take up again.
    SetRestBearerToken(QString());
    net->Expect("GET", kPath, TScriptedAnswer::Json(401, kRefused));
    EXPECT_FALSE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    // Still 1 from the first half: the second 401 did not reach the reauthenticator.
    EXPECT_EQ(asked, 1);
}

TEST_F(SessionTest, AFailureOfTheServerShowsOneBoxForTheWholeActionUntilSomethingSucceeds)
{
    // One answer for three failures: the second and third request must not open a box.
    boxes->Answer(TMsgKind::Error, mrOk);
    for (int i = 0; i < 3; ++i) {
        net->Expect("GET", kPath, TScriptedAnswer::Failure(TTransportFailure::ConnectionRefused));
        EXPECT_FALSE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    }
    EXPECT_EQ(boxes->Boxes().size(), 1) << "three requests of one action, one box";

    // Another kind of failure is news; so is the same one after a success.
    boxes->Answer(TMsgKind::Error, mrOk);
    // The kind changes from a refused connection to a busy server, so the count goes from 1 to 2.
    net->Expect("GET", kPath, TScriptedAnswer::Json(503, R"({"error":{"code":"database_busy","message":"Busy."}})"));
    EXPECT_FALSE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    EXPECT_EQ(boxes->Boxes().size(), 2);
    // A success ends the episode. The refused connection after it is reported again, which makes
    // 3.
    net->Expect("GET", kPath, TScriptedAnswer::Json(200, kOneNote));
    EXPECT_TRUE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    boxes->Answer(TMsgKind::Error, mrOk);
    net->Expect("GET", kPath, TScriptedAnswer::Failure(TTransportFailure::ConnectionRefused));
    EXPECT_FALSE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    EXPECT_EQ(boxes->Boxes().size(), 3);
}

TEST_F(SessionTest, AFailureAboutTheRequestItselfIsAlwaysShown)
{
    for (int i = 0; i < 2; ++i) {
        // Inside the loop, unlike the answer for server failures above: a conflict concerns this
        // one request, so two in a row give two boxes.
        boxes->Answer(TMsgKind::Error, mrOk);
        net->Expect(
            "GET", kPath, TScriptedAnswer::Json(409, R"({"error":{"code":"stale","message":"Changed meanwhile."}})"));
        EXPECT_FALSE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    }
    EXPECT_EQ(boxes->Boxes().size(), 2);
}

TEST_F(SessionTest, EveryRequestIsActivityFromItsStartToItsEnd)
{
    // Has to be connected before the request starts, or the first change would be missed.
    QSignalSpy busy(&TRestActivity::Instance(), &TRestActivity::busyChanged);
    bool busyWhileSent = false;
    // The callback runs during the 5 ms wait. That is the only moment to look, since RestGet
    // returns when everything is over.
    net->Expect(
        "GET", kPath, TScriptedAnswer::Json(200, kOneNote).After(std::chrono::milliseconds(5), [&busyWhileSent] {
            busyWhileSent = TRestActivity::Instance().Busy();
        }));
    EXPECT_TRUE(RestGet(QString::fromLatin1(kPath), nullptr, nullptr));
    EXPECT_TRUE(busyWhileSent);
    EXPECT_FALSE(TRestActivity::Instance().Busy());
    // Exactly two changes, on and then off. The first index picks the signal, the second its
    // argument.
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
}

} // namespace
} // namespace lirk::test
