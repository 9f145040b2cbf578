// The Qt transport over HTTPS against the real grn-backend, with certificates of a
// throwaway CA made at run time: the site's CA file makes a good certificate trusted;
// a wrong name, an expired certificate or an unknown issuer stops the request with a
// message naming the host and the reason; plain http:// off loopback sends nothing.
#include "harness/BackendProcess.h"
#include "harness/TestCertificates.h"
#include "host/rest/RestSettings.h"
#include "host/rest/TQtRestTransport.h"
#include "host/rest/TRestError.h"
#include "tests/support/PrintTo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirk::test {
namespace {

// Starts a real server with one certificate for each case, sends one request through the Qt
// transport and compares the outcome with the reason the case names. The certificates are made
// once for the suite, and each case picks its pair from them and decides whether the site's CA
// file is set. Base URL, CA file and the plain HTTP permission are settings of the process which
// the transport reads, so they are set before Send and put back after each test. The two tests at
// the end need no server, as their requests must fail before one is reached.
struct CertificateCase {
    const char* name;
    // A pointer to a member function and not a finished pair, because the cases are built before
    // SetUpTestSuite has made any certificate.
    TestCertificates::Pair (TestCertificates::*pair)() const;
    bool siteCaFile;
    const char* host;
    const char* reason; // empty: trusted
};

class TlsTransportTest : public ::testing::TestWithParam<CertificateCase> {
protected:
    static void SetUpTestSuite()
    {
        s_certificates = new TestCertificates;
        QString error;
        // The reason is kept for the tests, each of which checks it first. Otherwise they would go
        // on with certificates that don't exist.
        if (!s_certificates->make(&error))
            s_failure = error;
    }
    static void TearDownTestSuite()
    {
        delete s_certificates;
        s_certificates = nullptr;
    }
    void TearDown() override
    {
        SetRestBaseUrl(QUrl());
        SetRestCaFile(QString());
        SetRestAllowPlainHttp(false);
    }

    // Fills in the caller's request rather than one of its own, because the caller needs it again
    // to build the error from request and reply.
    static TRestReply get(const QString& base, TRestRequest* request)
    {
        SetRestBaseUrl(QUrl(base));
        request->Method = "GET";
        request->Path = "/health";
        request->TimeoutMs = 20000;
        TQtRestTransport transport;
        return transport.Send(*request);
    }

    static inline TestCertificates* s_certificates = nullptr;
    static inline QString s_failure;
};

TEST_P(TlsTransportTest, VerifiesTheServerAgainstTheSystemAndTheSiteCa)
{
    ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
    const CertificateCase& c = GetParam();
    // Calls the chosen maker on the certificates shared by the suite.
    const TestCertificates::Pair pair = (s_certificates->*c.pair)();
    // Declared before the backend and so destroyed after it: the database folder stays until the
    // server object is gone.
    QTemporaryDir folder;
    BackendProcess backend;
    QString error;
    // Port 0 lets the system pick a free port, so runs don't collide. The real one is known only
    // after the start, through backend.port().
    ASSERT_TRUE(backend.start({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                                  QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("grn.sqlite")),
                                  QStringLiteral("--create-database"), QStringLiteral("--tls-cert"), pair.certificate,
                                  QStringLiteral("--tls-key"), pair.key },
        &error))
        << error.toStdString();
    // Without it only the system's own authorities count, and the throwaway CA is not among them.
    if (c.siteCaFile)
        SetRestCaFile(s_certificates->caFile());
    // Host and port together, since the error message must contain both in this form.
    const QString host = QStringLiteral("%1:%2").arg(QLatin1String(c.host)).arg(backend.port());
    TRestRequest request;
    const TRestReply reply = get(QStringLiteral("https://") + host, &request);
    // An empty reason marks a case that must succeed. It is done here, as there is no error to
    // examine.
    if (*c.reason == 0) {
        EXPECT_EQ(reply.Failure, TTransportFailure::None) << reply.FailureText.toStdString();
        EXPECT_EQ(reply.StatusCode, 200);
        return;
    }
    EXPECT_EQ(reply.Failure, TTransportFailure::Certificate) << reply.FailureText.toStdString();
    // The reply carries the cause and the request is passed with it. The message is then checked
    // for host, reason and the note that nothing was sent.
    const TRestError refused = TRestError::FromReply(request, reply);
    EXPECT_EQ(refused.Kind(), TRestErrorKind::Certificate);
    EXPECT_TRUE(refused.Message().contains(host)) << refused.Message().toStdString();
    EXPECT_TRUE(refused.Message().contains(QLatin1String(c.reason))) << refused.Message().toStdString();
    EXPECT_TRUE(refused.Message().contains(QStringLiteral("Nothing was sent"))) << refused.Message().toStdString();
    // The server's own log is the witness that the request stopped at the handshake.
    EXPECT_FALSE(backend.log().contains(QStringLiteral("GET /health"))) << "the request went out anyway";
}

// Each refused case differs from the first in one thing only: the certificate or the CA file. The
// good certificate has to hold for the loopback address and for "localhost". In the last case the
// same certificate fails as "unknown issuer", which shows that the CA file is what makes it
// trusted.
INSTANTIATE_TEST_SUITE_P(Cases, TlsTransportTest,
    ::testing::Values(CertificateCase { "Good", &TestCertificates::good, true, "127.0.0.1", "" },
        CertificateCase { "GoodByName", &TestCertificates::good, true, "localhost", "" },
        CertificateCase { "WrongName", &TestCertificates::wrongName, true, "127.0.0.1", "wrong name" },
        CertificateCase { "Expired", &TestCertificates::expired, true, "127.0.0.1", "expired" },
        CertificateCase { "SelfSigned", &TestCertificates::selfSigned, true, "127.0.0.1", "unknown issuer" },
        CertificateCase { "WithoutTheSiteCaFile", &TestCertificates::good, false, "127.0.0.1", "unknown issuer" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainHttp, OffLoopbackNothingIsSentUnlessAllowed)
{
    // A documentation address: nothing may even be tried there.
    SetRestBaseUrl(QUrl(QStringLiteral("http://192.0.2.10:8080")));
    TRestRequest request;
    request.Method = "POST";
    request.Path = "/kel/v1/auth/login";
    // A login is the request that matters most here: over plain HTTP its password would be
    // readable on the way.
    request.Body = R"({"user_name":"clerk","password":"secret-password"})";
    TQtRestTransport transport;
    const TRestReply reply = transport.Send(request);
    // A failure kind of its own, distinct from a connection that was tried and refused.
    EXPECT_EQ(reply.Failure, TTransportFailure::PlainHttpRefused);
    const QString message = TRestError::FromReply(request, reply).Message();
    EXPECT_TRUE(message.contains(QStringLiteral("http://192.0.2.10:8080"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("server/allow_plain_http"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("nothing was sent"))) << message.toStdString();
    // This test has no fixture to put the setting back.
    SetRestBaseUrl(QUrl());
}

TEST(SiteCaFile, OneThatCannotBeReadIsNamed)
{
    // The unreadable CA file has to decide the outcome: the failure below is Certificate, not a
    // refused connection.
    SetRestBaseUrl(QUrl(QStringLiteral("https://127.0.0.1:1")));
    SetRestCaFile(QStringLiteral("/nonexistent/site-ca.pem"));
    TRestRequest request;
    request.Method = "GET";
    request.Path = "/health";
    TQtRestTransport transport;
    const TRestReply reply = transport.Send(request);
    EXPECT_EQ(reply.Failure, TTransportFailure::Certificate);
    // The path has to be in the text, so that whoever set it can find the wrong entry.
    EXPECT_TRUE(reply.FailureText.contains(QStringLiteral("/nonexistent/site-ca.pem")));
    SetRestCaFile(QString());
    SetRestBaseUrl(QUrl());
}

} // namespace
} // namespace lirk::test
