// The backend over HTTPS: certificates from a throwaway CA made at run time, TLS 1.0
// and plain HTTP refused, a silent handshake held to the header deadline without
// holding anyone else, and the certificate read again on SIGHUP while a client keeps
// its connection.
#include "harness/BackendProcess.h"
#include "harness/TestCertificates.h"
#include "tests/backend/RawConnection.h"
#include "tests/backend/TlsClient.h"
#include "tests/support/PrintTo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <signal.h>

using namespace std::chrono_literals;

namespace {

// Makes new certificates and a new folder for each case, so no case sees another's files or
// database.
class TlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no case starts without
        // certificates.
        ASSERT_TRUE(m_certificates.make(&error)) << error.toStdString();
    }

    /// A backend on a fresh SQLite file with `pair`, besides `extra` options.
    bool start(BackendProcess& backend, const TestCertificates::Pair& pair, const QStringList& extra = {})
    {
        QString error;
        const bool started = backend.start(
            QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("grn.sqlite")),
                QStringLiteral("--create-database"), QStringLiteral("--tls-cert"), pair.certificate,
                QStringLiteral("--tls-key"), pair.key }
                + extra,
            &error);
        EXPECT_TRUE(started) << error.toStdString();
        return started;
    }

    // Checks the server against the CA of this case; the 0 leaves the protocol version to the
    // library.
    TlsClient::Options verified() const { return { m_certificates.caFile().toStdString(), 0 }; }

    static void copy(const QString& from, const QString& to)
    {
        // QFile::copy does not overwrite, so the old file has to go first.
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
    }

    TestCertificates m_certificates;
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(TlsTest, ServesHttpsWithItsCertificateAndRefusesTls10AndPlainHttp)
{
    BackendProcess backend;
    ASSERT_TRUE(start(backend, m_certificates.good()));
    TlsClient client(backend.port(), verified());
    ASSERT_EQ(client.handshakeError(), "");
    std::string body;
    EXPECT_EQ(client.get("/ready", &body), 200) << body;
    EXPECT_EQ(client.get("/health"), 200) << "a second request on the same connection";

    // The CA file can stay empty, as it is not read when the client is tied to one version.
    TlsClient old(backend.port(), { {}, TLS1_VERSION });
    EXPECT_NE(old.handshakeError(), "");
    // After a failed handshake the client sends nothing and reports 0.
    EXPECT_EQ(old.get("/health"), 0);

    // Plain HTTP bytes on the TLS port: the server must close the connection without an HTTP
    // answer.
    RawConnection plain(backend.port());
    plain.write("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(plain.read(5s).status, 0);
    EXPECT_TRUE(plain.closedByServer(5s));
    EXPECT_EQ(backend.stop(), 0) << backend.log().toStdString();
}

// One I/O thread and one worker leave no spare: if a waiting handshake blocked either, the fresh
// client would be stuck behind it.
TEST_F(TlsTest, ASilentHandshakeHoldsNoOtherClientAndEndsAtTheHeaderDeadline)
{
    BackendProcess backend;
    ASSERT_TRUE(start(backend, m_certificates.good(),
        { QStringLiteral("--header-timeout-ms"), QStringLiteral("1500"), QStringLiteral("--io-threads"),
            QStringLiteral("1"), QStringLiteral("--threads"), QStringLiteral("1") }));
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 20; ++i)
        silent.push_back(std::make_unique<RawConnection>(backend.port()));
    // Half a ClientHello: the server has to wait for the rest.
    silent.front()->write(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));
    QElapsedTimer clock;
    clock.start();
    TlsClient client(backend.port(), verified());
    ASSERT_EQ(client.handshakeError(), "");
    EXPECT_EQ(client.get("/ready"), 200);
    // Below the header timeout of 1500 ms, so the client was served while the silent connections
    // were still open and not because they had been cut off.
    EXPECT_LT(clock.elapsed(), 1500) << "a fresh client waited behind the silent ones";
    for (const auto& connection : silent)
        EXPECT_TRUE(connection->closedByServer(10s));
    // The clock started after the silent connections were opened, so their 1500 ms can be over
    // shortly before it reads 1500; the bound of 1400 leaves room for that. It shows they were
    // ended by the deadline, not dropped at once.
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(client.get("/health"), 200) << "the served client keeps its connection";
}

TEST_F(TlsTest, SighupReadsTheCertificateAgainWithoutDroppingOpenConnections)
{
    // The backend is given these two paths once; the case then changes the files behind them.
    const TestCertificates::Pair live { m_folder.filePath(QStringLiteral("live.pem")),
        m_folder.filePath(QStringLiteral("live.key")) };
    copy(m_certificates.good().certificate, live.certificate);
    copy(m_certificates.good().key, live.key);
    BackendProcess backend;
    ASSERT_TRUE(start(backend, live));
    // Opened before the reload and kept to the end, to show what happens to a connection already
    // in use.
    TlsClient before(backend.port(), verified());
    ASSERT_EQ(before.handshakeError(), "");
    ASSERT_EQ(before.get("/health"), 200);
    const std::string oldSerial = before.peerSerial();

    // Both files are replaced before the signal, so the reload finds a certificate and key that
    // belong together.
    copy(m_certificates.renewed().certificate, live.certificate);
    copy(m_certificates.renewed().key, live.key);
    backend.signal(SIGHUP);
    QElapsedTimer clock;
    clock.start();
    std::string newSerial;
    // The signal returns before the reload is done, so the case asks again for up to 10 seconds.
    // Each try needs a new connection, since an open one keeps the certificate of its handshake,
    // and each must succeed, whichever certificate it is shown.
    while (clock.elapsed() < 10000) {
        TlsClient after(backend.port(), verified());
        ASSERT_EQ(after.handshakeError(), "");
        EXPECT_EQ(after.get("/health"), 200);
        newSerial = after.peerSerial();
        if (newSerial != oldSerial)
            break;
        QThread::msleep(50);
    }
    EXPECT_NE(newSerial, oldSerial) << backend.log().toStdString();
    EXPECT_EQ(before.get("/ready"), 200) << "the open connection was dropped by the reload";
    EXPECT_EQ(before.peerSerial(), oldSerial);

    // A key that does not fit the certificate is refused; the pair before stays in use.
    copy(m_certificates.good().key, live.key);
    // live.pem is still the renewed certificate, so the first key now beside it does not match.
    backend.signal(SIGHUP);
    clock.restart();
    // A refused reload changes nothing a client could see, so the log is what the case waits for.
    while (clock.elapsed() < 10000 && !backend.log().contains(QStringLiteral("stay in use")))
        QThread::msleep(50);
    EXPECT_TRUE(backend.log().contains(QStringLiteral("the ones before stay in use"))) << backend.log().toStdString();
    TlsClient still(backend.port(), verified());
    ASSERT_EQ(still.handshakeError(), "");
    EXPECT_EQ(still.get("/health"), 200);
    // The pair kept is the renewed one last loaded, not the one the backend started with.
    EXPECT_EQ(still.peerSerial(), newSerial);
    EXPECT_EQ(backend.stop(), 0) << backend.log().toStdString();
}

TEST_F(TlsTest, AKeyThatDoesNotFitTheCertificateStopsTheStart)
{
    BackendProcess backend;
    // The certificate of one pair with the key of the other. runToEnd fits here because the
    // process is expected to exit by itself, with code 1 and the key file's path in its log.
    const int code = backend.runToEnd({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
        QStringLiteral("--db"), QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("grn.sqlite")),
        QStringLiteral("--create-database"), QStringLiteral("--tls-cert"), m_certificates.good().certificate,
        QStringLiteral("--tls-key"), m_certificates.renewed().key });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(backend.log().contains(m_certificates.renewed().key)) << backend.log().toStdString();
}

TEST_F(TlsTest, PlainHttpOffLoopbackIsRefusedBeforeAnythingStarts)
{
    BackendProcess backend;
    // The address is not loopback and no certificate is given. The exit code is 2, not the 1 of
    // the key that does not fit, and the log names the setting that would permit plain HTTP.
    EXPECT_EQ(backend.runToEnd({ QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"), QStringLiteral("--db"),
                  QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("grn.sqlite")),
                  QStringLiteral("--create-database") }),
        2);
    EXPECT_TRUE(backend.log().contains(QStringLiteral("allow-plain-http = true"))) << backend.log().toStdString();
    // Even with --create-database no file was made, so the refusal came before the database was
    // touched.
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("grn.sqlite"))));
}
