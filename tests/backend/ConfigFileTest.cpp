// grn-backend --config FILE: the file's settings under the command line's, every fault
// named by file and line, and the example the package installs matching the program.
#include "backend/app/BackendOptions.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace backend;

namespace {

// Each test gets a new temporary folder, removed with the fixture, so no settings file carries
// over from one test to another.
class ConfigFileTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;

    // The file is closed, and so flushed, when `file` goes out of scope, which makes the returned
    // path ready for `parse`. The name is fixed: a second call in the same test replaces the first
    // text.
    QString write(const QByteArray& text)
    {
        const QString path = m_folder.filePath(QStringLiteral("grn-backend.conf"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }

    // Puts the program name in front, since `BackendOptions::parse` expects it as the first
    // argument. An empty list therefore gives the plain defaults; a fault gives no value and fills
    // `error`.
    static std::optional<BackendOptions> parse(const QStringList& arguments, QString* error)
    {
        return BackendOptions::parse(QStringList { QStringLiteral("grn-backend") } + arguments, error);
    }
};

// One faulty settings file and the exact complaint it must cause. `name` becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct BadFile {
    const char* name;
    QByteArray text;
    const char* complaint; // after "FILE:"
};

class ConfigFileFaults : public ::testing::TestWithParam<BadFile> {
protected:
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(ConfigFileTest, TheCommandLineWinsOverTheFileAndTheFileOverTheDefaults)
{
    const QString path = write("# the site's backend\n"
                               "\n"
                               "listen = 0.0.0.0:9443\n"
                               "  threads=4  \n"
                               "db = postgresql://grn@db.example:5432/grn?sslmode=require\n"
                               "create-database = true\n"
                               "allow-plain-http = true\n");
    QString error;
    const auto options
        = parse({ QStringLiteral("--config"), path, QStringLiteral("--threads"), QStringLiteral("8") }, &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->host, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(options->port, 9443);
    EXPECT_EQ(options->http.threads, 8);
    EXPECT_EQ(options->database, QStringLiteral("postgresql://grn@db.example:5432/grn?sslmode=require"));
    EXPECT_TRUE(options->createDatabase);
    // Set in neither place, so it must equal the value of a default-constructed BackendOptions.
    EXPECT_EQ(options->http.queueLimit, BackendOptions().http.queueLimit);
}

TEST_F(ConfigFileTest, AMissingFileIsNamed)
{
    QString error;
    EXPECT_FALSE(parse({ QStringLiteral("--config"), m_folder.filePath(QStringLiteral("absent.conf")) }, &error));
    EXPECT_TRUE(error.contains(m_folder.filePath(QStringLiteral("absent.conf")))) << error.toStdString();
}

TEST_F(ConfigFileTest, AFileFaultStopsTheStartEvenWhenTheCommandLineSetsTheSameKey)
{
    // The file is judged by itself: `many` is refused although `--threads 8` would have replaced
    // it, so a bad line does not stay hidden behind an option.
    const QString path = write("threads = many\n");
    QString error;
    EXPECT_FALSE(parse({ QStringLiteral("--config"), path, QStringLiteral("--threads"), QStringLiteral("8") }, &error));
    EXPECT_EQ(error, path + QStringLiteral(":1: threads takes a number from 1 to 256"));
}

// The example lists every key with its default: taking every # away starts the program as
// it would start without a file.
TEST_F(ConfigFileTest, TheShippedExampleListsEveryKeyWithItsDefault)
{
    QFile example(QStringLiteral(LIRK_SOURCE_DIR "/backend/grn-backend.conf"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(example.readAll());
    // A setting has its key directly after the #, while prose has a space there and does not
    // match. From `#threads = 4` the group takes `threads = 4`, and the key is the part up to the
    // first space.
    static const QRegularExpression setting(QStringLiteral("^#([a-z-]+ =.*)$"), QRegularExpression::MultilineOption);
    QStringList keys;
    QByteArray uncommented;
    for (auto match = setting.globalMatch(text); match.hasNext();) {
        const QString line = match.next().captured(1);
        keys.append(line.section(QLatin1Char(' '), 0, 0));
        uncommented += line.toUtf8() + '\n';
    }
    // Sorted lists are compared, so the order in the example is free, but a key that is absent,
    // unknown or listed twice makes them differ.
    QStringList expected = BackendOptions::configKeys();
    expected.sort();
    keys.sort();
    EXPECT_EQ(keys, expected);

    QString error;
    // The settings with their # removed are parsed as a real file and set against a start without
    // arguments. The key check above says nothing about values; this one does.
    const auto fromFile = parse({ QStringLiteral("--config"), write(uncommented) }, &error);
    ASSERT_TRUE(fromFile) << error.toStdString();
    const auto defaults = parse({}, &error);
    ASSERT_TRUE(defaults) << error.toStdString();
    // Compared field by field, so a new setting needs a line of its own here, or a wrong default
    // in the example goes unnoticed.
    EXPECT_EQ(fromFile->host, defaults->host);
    EXPECT_EQ(fromFile->port, defaults->port);
    EXPECT_EQ(fromFile->database, defaults->database);
    EXPECT_EQ(fromFile->createDatabase, defaults->createDatabase);
    EXPECT_EQ(fromFile->seedDemo, defaults->seedDemo);
    EXPECT_EQ(fromFile->http.threads, defaults->http.threads);
    EXPECT_EQ(fromFile->http.queueLimit, defaults->http.queueLimit);
    EXPECT_EQ(fromFile->http.loginThreads, defaults->http.loginThreads);
    EXPECT_EQ(fromFile->http.ioThreads, defaults->http.ioThreads);
    EXPECT_EQ(fromFile->http.maxBodyBytes, defaults->http.maxBodyBytes);
    EXPECT_EQ(fromFile->http.maxHeaderBytes, defaults->http.maxHeaderBytes);
    EXPECT_EQ(fromFile->http.headerTimeout, defaults->http.headerTimeout);
    EXPECT_EQ(fromFile->http.bodyReadTimeout, defaults->http.bodyReadTimeout);
    EXPECT_EQ(fromFile->http.idleTimeout, defaults->http.idleTimeout);
    EXPECT_EQ(fromFile->http.maxConnections, defaults->http.maxConnections);
    EXPECT_EQ(fromFile->http.maxConnectionsPerAddress, defaults->http.maxConnectionsPerAddress);
    EXPECT_EQ(fromFile->throttle.failuresPerUser, defaults->throttle.failuresPerUser);
    EXPECT_EQ(fromFile->throttle.failuresPerAddress, defaults->throttle.failuresPerAddress);
    EXPECT_EQ(fromFile->throttle.firstLockout, defaults->throttle.firstLockout);
    EXPECT_EQ(fromFile->throttle.maxLockout, defaults->throttle.maxLockout);
    EXPECT_EQ(fromFile->overReceiptPercent, defaults->overReceiptPercent);
    EXPECT_EQ(fromFile->http.tlsCertificateFile, defaults->http.tlsCertificateFile);
    EXPECT_EQ(fromFile->allowPlainHttp, defaults->allowPlainHttp);
}

// Compares the whole message, not a part of it, so rewording a complaint or changing a range in
// the program means changing the table below too.
TEST_P(ConfigFileFaults, StopTheStartNamingFileAndLine)
{
    const QString path = m_folder.filePath(QStringLiteral("site.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().text);
    // `file` is still in scope when the options are parsed, so it has to be closed by hand for its
    // text to be on disk by then.
    file.close();
    QString error;
    EXPECT_FALSE(BackendOptions::parse({ QStringLiteral("grn-backend"), QStringLiteral("--config"), path }, &error));
    EXPECT_EQ(error, path + QLatin1Char(':') + QString::fromUtf8(GetParam().complaint));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileFaults,
    ::testing::Values(BadFile { "UnknownKey", "# fine\nthreads = 4\nthread = 4\n", "3: unknown key thread" },
        BadFile { "NumberOutOfRange", "queue-limit = 0\n", "1: queue-limit takes a number from 1 to 100000" },
        BadFile {
            "NotANumber", "\n\nheader-timeout-ms = 10s\n", "3: header-timeout-ms takes a number from 10 to 3600000" },
        BadFile {
            "SwitchWithoutTrueOrFalse", "create-database = yes please\n", "1: create-database takes true or false" },
        BadFile { "ListenWithoutPort", "listen = 0.0.0.0\n", "1: listen takes HOST:PORT, as in 127.0.0.1:8080" },
        BadFile { "NoEqualsSign", "threads 4\n", "1: expected key = value" },
        BadFile { "NoKey", "= 4\n", "1: a key is missing before =" },
        BadFile { "SetTwice", "threads = 4\n# again\nthreads = 8\n", "3: threads is set twice (first on line 1)" },
        BadFile { "OneShotCommandIsNoSetting", "set-password = admin\n", "1: unknown key set-password" },
        BadFile { "PlainHttpOnTheNetwork", "listen = 0.0.0.0:8080\n",
            "1: listen on 0.0.0.0 without TLS would send passwords and tokens in clear; set tls-cert and tls-key, "
            "or allow-plain-http = true" },
        BadFile { "OptionDashesKept", "--threads = 4\n", "1: unknown key --threads" }),
    [](const auto& info) { return std::string(info.param.name); });
