// The shell's window and login in-process: screens opened by class name, freed when
// closed, retranslated on a change of language; the login request and its failures.
#include "host/lang/Langresu.h"
#include "host/registry/TClassRegistry.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/RestReauthentication.h"
#include "host/rest/RestSettings.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TBaseChildFrm.h"
#include "host/ui/TScriptedDialogs.h"
#include "shell/TLoginDialog.h"
#include "shell/TMainWindow.h"
#include "shell/TShellLogin.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A screen that counts how often the shell asked it for its texts, and what it was told of
// a change of user (the token the requests carried when it was told).
class TCountingScreen : public lirk::TBaseChildFrm {
    Q_OBJECT
public:
    explicit TCountingScreen(QWidget* parent = nullptr)
        : lirk::TBaseChildFrm(parent)
    {
    }
    void TranslationChanged() override { ++translations; }
    // False refuses the change of user. The count shows that the screen was asked, whatever it
    // answered.
    bool UserChangeQuery() override
    {
        ++userChangeQueries;
        return !keepsUser;
    }
    // Notes the token at the moment of the call, so a test sees both how often the screen was told
    // and whether the new login was already in force by then.
    void UserChanged() override { userChanges.append(lirk::RestBearerToken()); }
    int translations = 0;
    int userChangeQueries = 0;
    /// Answers the question as a screen with unsaved work whose user keeps it does.
    bool keepsUser = false;
    QStringList userChanges;
};

// A screen whose design state needs more room than the view it shows (as a screen of many
// buttons does before its mode hides most of them).
class TWideDesignScreen : public lirk::TBaseChildFrm {
    Q_OBJECT
public:
    explicit TWideDesignScreen(QWidget* parent = nullptr)
        : lirk::TBaseChildFrm(parent)
    {
        // Larger than the 1000 x 580 window of the test in both directions, so the window would
        // have to grow if this minimum ever reached its layout.
        setMinimumSize(1500, 900);
    }

protected:
    // Lowers the minimum to what the view needs. The shell must let this run before the screen's
    // size can act on the window.
    void FormShow() override { setMinimumSize(300, 200); }
};

// A shell window with one menu entry, on scripted dialogs and a scripted network. The window is
// built anew for each test; the class registry and the language are shared by the process and are
// put back in TearDown.
class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OpenScreen finds a screen by its class name, so the class has to be registered before a
        // test opens it.
        lirk::RegisterClass<TCountingScreen>();
        window = std::make_unique<TMainWindow>(
            QList<TMenuRecord> { { QStringLiteral("Counting"), QStringLiteral("TCountingScreen") } });
    }
    void TearDown() override
    {
        // The window goes first and takes its open screens with it, while their class is still
        // registered.
        window.reset();
        lirk::UnRegisterClass<TCountingScreen>();
        lirk::Langresu::SetLanguage(QStringLiteral("en"));
    }

    // Relies on the shell making a newly opened tab the current one. Gives null if the current tab
    // holds no TCountingScreen.
    TCountingScreen* OpenCounting()
    {
        EXPECT_TRUE(window->OpenScreen(QStringLiteral("TCountingScreen")));
        return qobject_cast<TCountingScreen*>(window->Tabs()->currentWidget());
    }

    // Declared first because boxes is taken from it, and so that it outlives the window, which is
    // destroyed before it.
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
    // Replaces the fixture's window with one whose menu record also carries a text of Langresu.
    // The caption then comes from that text, "Goods Receipt Notes", and no longer from the plain
    // "Counting".
    window = std::make_unique<TMainWindow>(QList<TMenuRecord> {
        { QStringLiteral("Counting"), QStringLiteral("TCountingScreen"), lirk::Langresu::_sHeaderGRN } });
    OpenCounting();
    // Looks up every text anew at each call, so the same six places can be compared before and
    // after the switch. The menu action of a screen is found under "mnu" followed by its class
    // name.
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
    // Checks only that each text changed, not its wording, so a translation can be reworded
    // without touching this test.
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(indonesian[i], english[i]) << english[i].toStdString() << " is left in English";
    EXPECT_EQ(lirk::RestLanguage(), QStringLiteral("id")) << "the backend is asked for names in Indonesian";
}

TEST_F(ShellWindow, AScreenWiderInItsDesignThanInItsViewLeavesTheWindowAsItWas)
{
    // The fixture does not know this class, so the test registers it and also has to take it out
    // again.
    lirk::RegisterClass<TWideDesignScreen>();
    window->resize(1000, 580);
    // The window has to be visible for this check, since a layout enforces the minimum sizes of
    // its contents on a shown window.
    window->show();
    EXPECT_TRUE(window->OpenScreen(QStringLiteral("TWideDesignScreen")));
    EXPECT_EQ(window->size(), QSize(1000, 580));
    // The screen must be gone before its class is unregistered. The reset in TearDown then finds
    // an empty pointer and does nothing.
    window.reset();
    lirk::UnRegisterClass<TWideDesignScreen>();
}

TEST_F(ShellWindow, TheWindowFitsASmallDisplay)
{
    // The smallest size the window can take is set by the layout's hint or by an explicit minimum,
    // whichever is larger in each direction.
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(minimum.width(), 1024);
    EXPECT_LE(minimum.height(), 600);
    // Compared before the window is shown, so this is the size the constructor chose for the
    // display at hand.
    const QSize available = window->screen()->availableGeometry().size();
    EXPECT_LE(window->width(), available.width()) << "the first size is never larger than the display";
    EXPECT_LE(window->height(), available.height());
}

TEST_F(ShellWindow, AClosedScreenIsFreedAndItsTabGoes)
{
    // A QPointer becomes null when its object is deleted, which lets the test ask about the screen
    // without touching freed memory.
    QPointer<TCountingScreen> screen = OpenCounting();
    // The signal QTabWidget sends when the close button of a tab is pressed.
    emit window->Tabs()->tabCloseRequested(0);
    // deleteLater takes effect only when its event is delivered, and no event loop runs here. This
    // delivers such events for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(window->Tabs()->count(), 0);
}

TEST_F(ShellWindow, ALanguageChangeRetranslatesEveryOpenScreenOnce)
{
    TCountingScreen* first = OpenCounting();
    TCountingScreen* second = OpenCounting();
    // Takes whichever language is not in force, because setting the current one again is no change
    // and would notify nobody.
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
    // The answer has to be scripted before the call, since OpenScreen shows its error box and
    // waits for the reply before it returns.
    boxes->Answer(lirk::TMsgKind::Error, lirk::mrOk);
    EXPECT_FALSE(window->OpenScreen(QStringLiteral("TNoSuchScreen")));
    EXPECT_EQ(window->Tabs()->count(), 0);
    // Exactly one box, and a stop here if there is none, because first() below needs one.
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_TRUE(boxes->Boxes().first().Text.contains(QStringLiteral("TNoSuchScreen")));
}

// The session: who is logged in where, a session that ends in the middle of work, another
// user, the server address.
class ShellSession : public ShellWindow {
protected:
    void SetUp() override
    {
        // Without the temporary folder the settings paths below would lead nowhere, so SetUp stops
        // here.
        ASSERT_TRUE(settingsFolder.isValid());
        // Sends the settings of both formats to the temporary folder, as one test stores a server
        // address. It has to come before any QSettings object is made, because setPath does not
        // affect those that exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        // Address and token are shared by the process. They are set before the window is built, so
        // that it starts inside an existing session, "tok-old".
        lirk::SetRestBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:8080")));
        lirk::SetRestBearerToken(QStringLiteral("tok-old"));
        ShellWindow::SetUp();
    }
    void TearDown() override
    {
        // A test may have installed a function that holds this fixture and uses its window. It is
        // removed before the window goes, so no later request can call it.
        lirk::SetRestReauthenticator({});
        lirk::SetRestBearerToken(QString());
        ShellWindow::TearDown();
    }
    /// The login dialog answered as a user would: server (when given), name and password
    /// typed, Log in pressed once; the dialog's own result.
    void AnswerLogin(const QString& user, const QString& server = {})
    {
        // Takes the place of showing the dialog: the window calls this with the dialog it has
        // prepared, and nothing waits for a real user. The dialog's first state is noted before
        // anything is typed, or typedUser would hold the test's own input.
        window->ExecLoginDialog = [this, user, server](TLoginDialog& dialog) {
            shownNotice = dialog.findChild<QLabel*>(QStringLiteral("lblNotice")) != nullptr;
            typedUser = dialog.findChild<QLineEdit*>(QStringLiteral("edtUserName"))->text();
            userAndServerFixed = dialog.findChild<QLineEdit*>(QStringLiteral("edtUserName"))->isReadOnly()
                && dialog.findChild<QLineEdit*>(QStringLiteral("edtServer"))->isReadOnly();
            // Without a server the address the dialog came with stays as it is.
            if (!server.isEmpty())
                dialog.findChild<QLineEdit*>(QStringLiteral("edtServer"))->setText(server);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtUserName"))->setText(user);
            dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("pw"));
            // Sends the login request and has its answer before returning, so a test must script
            // that answer before the dialog is opened.
            dialog.TryLogin();
            // Accepted after a login that worked. After one that failed it is still Rejected, the
            // value a QDialog starts with.
            return dialog.result();
        };
    }
    // The parameters come as user, token, while %1 is the token and %2 the user. Passing both to
    // one arg call fills them in a single pass, so a percent sign in one value is not taken for a
    // placeholder.
    static lirk::TScriptedAnswer LoggedIn(const char* user, const char* token)
    {
        return lirk::TScriptedAnswer::Json(
            200, QStringLiteral(R"({"token":"%1","user_name":"%2","full_name":"Someone"})").arg(token, user).toUtf8());
    }

    QTemporaryDir settingsFolder;
    lirk::TScriptedRestTransport* net = seams.Net();
    bool shownNotice = false;
    bool userAndServerFixed = false;
    QString typedUser;
};

TEST_F(ShellSession, TheTitleNamesTheUserAndTheServer)
{
    window->SetSession(QStringLiteral("clerk"), QStringLiteral("127.0.0.1:8080"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("clerk"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("127.0.0.1:8080")));
    ASSERT_TRUE(lirk::Langresu::SetLanguage(QStringLiteral("id")));
    // Compares the full title, so the user, the server and the word between them must all survive
    // the switch without another SetSession.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lirk — clerk di 127.0.0.1:8080"));
}

TEST_F(ShellSession, ASessionEndedInTheMiddleOfWorkIsTakenUpAndTheRequestSentAgain)
{
    window->SetSession(QStringLiteral("clerk"), QStringLiteral("127.0.0.1:8080"));
    // Connects the request layer to the window: a request answered with 401 calls LogInAgain, and
    // on true it is sent again.
    lirk::SetRestReauthenticator([this] { return window->LogInAgain(); });
    AnswerLogin(QStringLiteral("clerk"));
    // The script expects three requests in this order: the GET refused with 401, the login, and
    // the same GET once more, now answered.
    net->Expect("GET", "/vek/v1/trans/grn",
        lirk::TScriptedAnswer::Json(401, R"({"error":{"code":"unauthorized","message":"Log in first."}})"));
    net->Expect("POST", "/auth/v1/login", LoggedIn("clerk", "tok-new"));
    net->Expect("GET", "/vek/v1/trans/grn", lirk::TScriptedAnswer::Json(200, R"({"data":[]})"));
    int completions = 0;
    EXPECT_TRUE(lirk::RestGet(QStringLiteral("/vek/v1/trans/grn"), nullptr, nullptr, nullptr, nullptr,
        [&completions](const lirk::TRestResponse&) { ++completions; }));
    // Two GETs were sent, but the caller must hear of one result only; the 401 in between stays
    // hidden from it.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(net->PendingAnswers(), 0);
    EXPECT_TRUE(shownNotice) << "the dialog says why it came";
    EXPECT_EQ(typedUser, QStringLiteral("clerk")) << "the same user's name is filled in";
    EXPECT_TRUE(userAndServerFixed) << "the waiting request is the same user's, at the same server";
    // The last request is the repeated GET. It must be built with the new token, not sent again
    // with the old header.
    EXPECT_EQ(lirk::FindRawHeader(net->LastRequest().Headers, "Authorization"), QByteArray("Bearer tok-new"));
    EXPECT_TRUE(boxes->Boxes().isEmpty());
}

TEST_F(ShellSession, AnotherUserLogsInAtTheAddressTypedWhichIsRememberedAndTheOldSessionEnds)
{
    auto* menuItem = window->findChild<QAction*>(QStringLiteral("mnuLogInAsAnother"));
    ASSERT_NE(menuItem, nullptr);
    EXPECT_EQ(menuItem->text(), QStringLiteral("Log in as another user…"));
    AnswerLogin(QStringLiteral("inspector"), QStringLiteral("http://127.0.0.1:9091"));
    // The order matters: the login comes first, so a failed one costs the old session nothing.
    // Then the old session is logged out, and last the company header is read for the new user.
    net->Expect("POST", "/auth/v1/login", LoggedIn("inspector", "tok-insp"));
    net->Expect("POST", "/auth/v1/logout", lirk::TScriptedAnswer::Json(200, R"({"logged_out":true})"));
    net->Expect("GET", "/lirk/v1/company/header", lirk::TScriptedAnswer::Json(200, R"({"data":[]})"));
    // Runs the whole change before it returns, so everything below can be checked at once.
    menuItem->trigger();
    EXPECT_EQ(net->PendingAnswers(), 0) << net->Problems().join('\n').toStdString();
    EXPECT_TRUE(typedUser.isEmpty()) << "another user: no name filled in";
    EXPECT_FALSE(userAndServerFixed);
    EXPECT_EQ(lirk::RestBearerToken(), QStringLiteral("tok-insp"));
    // Requests are counted from 0: at(1) is the logout, between the login and the company header.
    // It must still carry the old token, although the new one is in force by the end.
    EXPECT_EQ(lirk::FindRawHeader(net->Requests().at(1).Headers, "Authorization"), QByteArray("Bearer tok-old"))
        << "the session left behind is ended";
    EXPECT_EQ(lirk::RestBaseUrl(), QUrl(QStringLiteral("http://127.0.0.1:9091")));
    // A new QSettings object reads back what was stored, so this checks the saved address and not
    // just the one in use.
    EXPECT_EQ(QSettings().value(QStringLiteral("server/url")).toString(), QStringLiteral("http://127.0.0.1:9091"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("inspector")));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("127.0.0.1:9091")));
}

TEST_F(ShellSession, AnotherUserIsFirstAskedOfEveryScreenAndEachReadsAnewForTheNewUser)
{
    TCountingScreen* first = OpenCounting();
    TCountingScreen* second = OpenCounting();
    int dialogs = 0;
    // Stands for a user who cancels the login, and counts how often the dialog came up.
    window->ExecLoginDialog = [&dialogs](TLoginDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    };

    // A screen whose user keeps his work: no login is asked for and nothing changes.
    second->keepsUser = true;
    // One refusal is enough: the first screen would let the user go, but the second keeps him, so
    // the dialog is not even opened.
    EXPECT_FALSE(window->LogInAsAnotherUser());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(second->userChangeQueries, 1);

    // A login cancelled: the user who was stays, and so does every screen.
    second->keepsUser = false;
    EXPECT_FALSE(window->LogInAsAnotherUser());
    EXPECT_EQ(dialogs, 1);
    // Cancelling must leave the token alone. No network answer is scripted up to here either, as
    // neither attempt should send a request.
    EXPECT_EQ(lirk::RestBearerToken(), QStringLiteral("tok-old"));
    EXPECT_TRUE(first->userChanges.isEmpty());
    EXPECT_TRUE(second->userChanges.isEmpty());

    // Replaces the cancelling dialog above with one that logs in. No server is given, so the
    // address stays the same.
    AnswerLogin(QStringLiteral("inspector"));
    net->Expect("POST", "/auth/v1/login", LoggedIn("inspector", "tok-insp"));
    net->Expect("POST", "/auth/v1/logout", lirk::TScriptedAnswer::Json(200, R"({"logged_out":true})"));
    net->Expect("GET", "/lirk/v1/company/header", lirk::TScriptedAnswer::Json(200, R"({"data":[]})"));
    EXPECT_TRUE(window->LogInAsAnotherUser());
    EXPECT_EQ(net->PendingAnswers(), 0) << net->Problems().join('\n').toStdString();
    // Comparing the whole list checks two things at once: one entry means one call, and its value
    // means the new token was set before the screens were told.
    EXPECT_EQ(first->userChanges, QStringList { QStringLiteral("tok-insp") }) << "told once, as the new user";
    EXPECT_EQ(second->userChanges, QStringList { QStringLiteral("tok-insp") });
}

TEST_F(ShellSession, TheLoginDialogSpeaksTheUsersLanguage)
{
    ASSERT_TRUE(lirk::Langresu::SetLanguage(QStringLiteral("id")));
    TLoginDialog dialog(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("clerk"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Masuk"));
    QStringList texts;
    // Labels without text are left out, such as a message label that has nothing to say yet.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    // Sorted so that the comparison does not depend on the order in which the dialog creates its
    // widgets.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { "Batal", "Kata sandi", "Masuk", "Nama pengguna", "Server" }));

    net->Expect("POST", "/auth/v1/login",
        lirk::TScriptedAnswer::Json(401, R"({"error":{"code":"unauthorized","message":"no"}})"));
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("wrong"));
    dialog.TryLogin();
    // The text is the dialog's own in the user's language; the "no" from the server's answer is
    // not shown.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblMessage"))->text(),
        QStringLiteral("Nama pengguna atau kata sandi tidak benar."));
}

TEST_F(ShellSession, TheLoginDialogShowsItsErrorBelowFieldsThatKeepTheirSize)
{
    TLoginDialog dialog(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("clerk"));
    // Shown so that the layout gives the fields real sizes and isVisible can be true further down.
    dialog.show();
    auto* server = dialog.findChild<QLineEdit*>(QStringLiteral("edtServer"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("lblMessage"));
    // Measured while there is no message yet, as the height the fields must keep once one appears.
    const int fieldHeight = password->height();

    // A server address that is none: said, and nothing sent.
    server->setText(QStringLiteral("ftp://files"));
    dialog.TryLogin();
    EXPECT_TRUE(net->Requests().isEmpty());
    EXPECT_TRUE(message->text().contains(QStringLiteral("http://host:port"))) << message->text().toStdString();

    server->setText(QStringLiteral("http://127.0.0.1:8080"));
    password->setText(QStringLiteral("wrong"));
    net->Expect("POST", "/auth/v1/login",
        lirk::TScriptedAnswer::Json(401, R"({"error":{"code":"unauthorized","message":"no"}})"));
    dialog.TryLogin();
    // The layout makes room for the new message only when its events are handled; without this the
    // sizes below would be the old ones.
    QCoreApplication::processEvents();
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("user name or the password")));
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
        // Two limits: a field must have room for its own text, and it must not be lower than
        // before the message came.
        EXPECT_GE(field->height(), field->minimumSizeHint().height()) << field->objectName().toStdString();
        EXPECT_GE(field->height(), fieldHeight) << field->objectName().toStdString();
    }
    EXPECT_GE(message->geometry().top(), password->geometry().bottom()) << "below the fields, not over them";
    // The text may wrap, so the height it needs depends on the width it was given. A smaller
    // height would cut off its last line.
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the whole message shows";
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "still open for another try";
}

// Calls ShellLogin directly on the scripted network, without a window or a dialog.
class ShellLoginTest : public ::testing::Test {
protected:
    lirk::test::ScriptedSeams seams;
    lirk::TScriptedRestTransport* net = seams.Net();
};

TEST_F(ShellLoginTest, SendsTheCredentialsInTheBodyAndTakesTheToken)
{
    net->Expect("POST", "/auth/v1/login", lirk::TScriptedAnswer::Json(200, R"({"token":"t-123"})"));
    // The password holds a space and the signs &, = and ?, which would change or split it if it
    // were placed in an address or a form without encoding. In the JSON body it must arrive
    // unchanged.
    const TLoginResult result = ShellLogin(QStringLiteral("clerk"), QStringLiteral("s3cret &=?"));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.token, QStringLiteral("t-123"));
    // One login is one request; the test stops here if none was sent, since first() needs one.
    ASSERT_EQ(net->Requests().size(), 1);
    const lirk::TRestRequest& request = net->Requests().first();
    EXPECT_TRUE(request.Query.isEmpty()); // never in the address, where logs would keep it
    const QJsonObject body = QJsonDocument::fromJson(request.Body).object();
    EXPECT_EQ(body.value(QStringLiteral("user_name")).toString(), QStringLiteral("clerk"));
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("s3cret &=?"));
}

// expectedText is only a part of the message, enough to tell the three causes apart.
struct LoginFailureCase {
    const char* name;
    lirk::TScriptedAnswer answer;
    const char* expectedText;
};

// Adds the parameter to the fixture above, so plain and parameterised login tests share one setup.
class ShellLoginFailure : public ShellLoginTest, public ::testing::WithParamInterface<LoginFailureCase> { };

TEST_P(ShellLoginFailure, GivesNoTokenAndSaysWhy)
{
    net->Expect("POST", "/auth/v1/login", GetParam().answer);
    const TLoginResult result = ShellLogin(QStringLiteral("clerk"), QStringLiteral("wrong"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.token.isEmpty());
    // Upper and lower case are ignored because the expected words may stand at the start of the
    // sentence.
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(GetParam().expectedText), Qt::CaseInsensitive))
        << result.error.toStdString();
}

// Three different ways to fail: the server refuses, the server answers 200 but without a token,
// and no connection is made at all. The second shows that status 200 alone does not count as a
// login.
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
