// The shell's window and login in-process: screens opened by class name, freed when
// closed, retranslated on a change of language; the login request and its failures.
#include "host/lang/Langresu.h"
#include "host/registry/TClassRegistry.h"
#include "host/rest/RestSettings.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TBaseChildFrm.h"
#include "host/ui/TScriptedDialogs.h"
#include "shell/TMainWindow.h"
#include "shell/TShellLogin.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A screen that counts how often the shell asked it for its texts.
class TCountingScreen : public lirk::TBaseChildFrm {
    Q_OBJECT
public:
    explicit TCountingScreen(QWidget* parent = nullptr)
        : lirk::TBaseChildFrm(parent)
    {
    }
    void TranslationChanged() override { ++translations; }
    int translations = 0;
};

// A screen whose design state needs more room than the view it shows (as a screen of many
// buttons does before its mode hides most of them).
class TWideDesignScreen : public lirk::TBaseChildFrm {
    Q_OBJECT
public:
    explicit TWideDesignScreen(QWidget* parent = nullptr)
        : lirk::TBaseChildFrm(parent)
    {
        setMinimumSize(1500, 900);
    }

protected:
    void FormShow() override { setMinimumSize(300, 200); }
};

class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirk::RegisterClass<TCountingScreen>();
        window = std::make_unique<TMainWindow>(
            QList<TMenuRecord> { { QStringLiteral("Counting"), QStringLiteral("TCountingScreen") } });
    }
    void TearDown() override
    {
        window.reset();
        lirk::UnRegisterClass<TCountingScreen>();
        lirk::Langresu::SetLanguage(QStringLiteral("en"));
    }

    TCountingScreen* OpenCounting()
    {
        EXPECT_TRUE(window->OpenScreen(QStringLiteral("TCountingScreen")));
        return qobject_cast<TCountingScreen*>(window->Tabs()->currentWidget());
    }

    lirk::test::ScriptedSeams seams;
    lirk::TScriptedDialogs* boxes = seams.Boxes();
    std::unique_ptr<TMainWindow> window;
};

TEST_F(ShellWindow, OpensAScreenByClassNameInATabCaptionedFromTheMenu)
{
    TCountingScreen* screen = OpenCounting();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window->Tabs()->count(), 1);
    EXPECT_EQ(window->Tabs()->tabText(0), QStringLiteral("Counting"));
    EXPECT_NE(OpenCounting(), screen); // every opening creates a new screen
    EXPECT_EQ(window->Tabs()->count(), 2);
}

TEST_F(ShellWindow, MenusTabsAndStatusBarFollowTheLanguageAndTheRequestsAskForIt)
{
    window = std::make_unique<TMainWindow>(QList<TMenuRecord> {
        { QStringLiteral("Counting"), QStringLiteral("TCountingScreen"), lirk::Langresu::_sHeaderGRN } });
    OpenCounting();
    const auto texts = [this] {
        QStringList shown { window->findChild<QMenu*>(QStringLiteral("mnuScreens"))->title(),
            window->findChild<QMenu*>(QStringLiteral("mnuLanguage"))->title(),
            window->findChild<QAction*>(QStringLiteral("mnuTCountingScreen"))->text(),
            window->findChild<QAction*>(QStringLiteral("mnuExit"))->text(), window->statusBar()->currentMessage(),
            window->Tabs()->tabText(0) };
        return shown;
    };
    const QStringList english = texts();
    EXPECT_EQ(english,
        (QStringList { "&Inventory", "&Language", "Goods Receipt Notes", "E&xit", "Ready", "Goods Receipt Notes" }));
    EXPECT_EQ(lirk::RestLanguage(), QStringLiteral("en"));

    ASSERT_TRUE(lirk::Langresu::SetLanguage(QStringLiteral("id")));
    const QStringList indonesian = texts();
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(indonesian[i], english[i]) << english[i].toStdString() << " is left in English";
    EXPECT_EQ(lirk::RestLanguage(), QStringLiteral("id")) << "the backend is asked for names in Indonesian";
}

TEST_F(ShellWindow, AScreenWiderInItsDesignThanInItsViewLeavesTheWindowAsItWas)
{
    lirk::RegisterClass<TWideDesignScreen>();
    window->resize(1000, 580);
    window->show();
    EXPECT_TRUE(window->OpenScreen(QStringLiteral("TWideDesignScreen")));
    EXPECT_EQ(window->size(), QSize(1000, 580));
    window.reset();
    lirk::UnRegisterClass<TWideDesignScreen>();
}

TEST_F(ShellWindow, TheWindowFitsASmallDisplay)
{
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(minimum.width(), 1024);
    EXPECT_LE(minimum.height(), 600);
    const QSize available = window->screen()->availableGeometry().size();
    EXPECT_LE(window->width(), available.width()) << "the first size is never larger than the display";
    EXPECT_LE(window->height(), available.height());
}

TEST_F(ShellWindow, AClosedScreenIsFreedAndItsTabGoes)
{
    QPointer<TCountingScreen> screen = OpenCounting();
    emit window->Tabs()->tabCloseRequested(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(window->Tabs()->count(), 0);
}

TEST_F(ShellWindow, ALanguageChangeRetranslatesEveryOpenScreenOnce)
{
    TCountingScreen* first = OpenCounting();
    TCountingScreen* second = OpenCounting();
    const QString other
        = lirk::Langresu::Language() == QLatin1String("en") ? QStringLiteral("id") : QStringLiteral("en");
    ASSERT_TRUE(lirk::Langresu::SetLanguage(other));
    EXPECT_EQ(first->translations, 1);
    EXPECT_EQ(second->translations, 1);
    lirk::Langresu::SetLanguage(other); // no change, no second round
    EXPECT_EQ(first->translations, 1);
}

TEST_F(ShellWindow, AnUnknownScreenIsReportedAndOpensNothing)
{
    boxes->Answer(lirk::TMsgKind::Error, lirk::mrOk);
    EXPECT_FALSE(window->OpenScreen(QStringLiteral("TNoSuchScreen")));
    EXPECT_EQ(window->Tabs()->count(), 0);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_TRUE(boxes->Boxes().first().Text.contains(QStringLiteral("TNoSuchScreen")));
}

class ShellLoginTest : public ::testing::Test {
protected:
    lirk::test::ScriptedSeams seams;
    lirk::TScriptedRestTransport* net = seams.Net();
};

TEST_F(ShellLoginTest, SendsTheCredentialsInTheBodyAndTakesTheToken)
{
    net->Expect("POST", "/auth/v1/login", lirk::TScriptedAnswer::Json(200, R"({"token":"t-123"})"));
    const TLoginResult result = ShellLogin(QStringLiteral("clerk"), QStringLiteral("s3cret &=?"));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.token, QStringLiteral("t-123"));
    ASSERT_EQ(net->Requests().size(), 1);
    const lirk::TRestRequest& request = net->Requests().first();
    EXPECT_TRUE(request.Query.isEmpty()); // never in the address, where logs would keep it
    const QJsonObject body = QJsonDocument::fromJson(request.Body).object();
    EXPECT_EQ(body.value(QStringLiteral("user_name")).toString(), QStringLiteral("clerk"));
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("s3cret &=?"));
}

struct LoginFailureCase {
    const char* name;
    lirk::TScriptedAnswer answer;
    const char* expectedText;
};

class ShellLoginFailure : public ShellLoginTest, public ::testing::WithParamInterface<LoginFailureCase> { };

TEST_P(ShellLoginFailure, GivesNoTokenAndSaysWhy)
{
    net->Expect("POST", "/auth/v1/login", GetParam().answer);
    const TLoginResult result = ShellLogin(QStringLiteral("clerk"), QStringLiteral("wrong"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.token.isEmpty());
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(GetParam().expectedText), Qt::CaseInsensitive))
        << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Failures, ShellLoginFailure,
    ::testing::Values(LoginFailureCase { "wrong_password",
                          lirk::TScriptedAnswer::Json(401, R"({"error":{"code":"unauthorized","message":"no"}})"),
                          "user name or the password" },
        LoginFailureCase { "no_token_in_answer", lirk::TScriptedAnswer::Json(200, R"({"user":"clerk"})"), "no token" },
        LoginFailureCase {
            "server_down", lirk::TScriptedAnswer::Failure(lirk::TTransportFailure::ConnectionRefused), "refused" }),
    [](const ::testing::TestParamInfo<LoginFailureCase>& info) { return std::string(info.param.name); });

} // namespace

#include "MainWindowTest.moc"
