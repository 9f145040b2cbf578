/*
 * Drives the openssl command to fill a temporary folder with a CA and the certificates the TLS
 * tests pick from. The steps share that folder and are chained with &&, so the first failure ends
 * the run with its message in error. The CA is made first, because makeServer() signs with its
 * ca.pem and ca.key.
 */
#include "harness/TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace {

// Arguments for a fresh P-256 key; -nodes leaves it unencrypted, as a passphrase prompt would
// block an unattended run.
const QStringList kNewKey { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
    QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes") };

} // namespace

// Runs inside the temporary folder, so bare file names such as ca.pem land there. error is written
// on failure and must not be null.
bool TestCertificates::openssl(const QStringList& arguments, QString* error) const
{
    QProcess process;
    process.setWorkingDirectory(m_folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // The wait also returns false when openssl cannot be started. After a timeout of 60 seconds,
    // the QProcess destructor kills the program.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2 %3")
                     .arg(arguments.join(QLatin1Char(' ')), process.errorString(),
                         QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// Makes a key and a signing request, then lets the CA sign it. name serves as the file stem and
// the common name: "good" gives good.key, good.csr and good.pem.
bool TestCertificates::makeServer(const QString& name, const QString& altNames, int days, QString* error) const
{
    const QString extensions = path(name + QStringLiteral(".ext"));
    QFile file(extensions);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The host names go through an extension file, given to the signing step with -extfile.
    // Closing it flushes the text before openssl reads it.
    file.write(QStringLiteral("subjectAltName=%1\nextendedKeyUsage=serverAuth\n").arg(altNames).toUtf8());
    file.close();
    return openssl(QStringList { QStringLiteral("req") } + kNewKey
                   + QStringList { QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                       name + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name },
               error)
        // A negative validity ends before it begins: the certificate has expired.
        && openssl(
            { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QString::number(days),
                QStringLiteral("-extfile"), extensions, QStringLiteral("-out"), name + QStringLiteral(".pem") },
            error);
}

bool TestCertificates::make(QString* error)
{
    const QString local = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    return openssl(QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + kNewKey
                   + QStringList { QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                       QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Throwaway test CA") },
               error)
        && makeServer(QStringLiteral("good"), local, 2, error) && makeServer(QStringLiteral("renewed"), local, 2, error)
        && makeServer(QStringLiteral("wrong-name"), QStringLiteral("DNS:elsewhere.example"), 2, error)
        && makeServer(QStringLiteral("expired"), local, -1, error)
        && openssl(QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + kNewKey
                + QStringList { QStringLiteral("-keyout"), QStringLiteral("self-signed.key"), QStringLiteral("-out"),
                    QStringLiteral("self-signed.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=") + local },
            error);
}
