/*
 * Shows screens as tabs of one window and runs the logins they work under. A menu entry leads to
 * OpenScreen, which has the class registry create the screen by class name and stores that name on
 * it, so the tab's caption can be found again when the language changes. A login goes through one
 * dialog; its success sets the REST client's token, the remembered address and the title. A
 * language change updates the window first and then its open screens.
 */
#include "shell/TMainWindow.h"

#include "host/lang/Langresu.h"
#include "host/lang/TLanguageNotifier.h"
#include "host/registry/TClassRegistry.h"
#include "host/reportshell/TLirkDm.h"
#include "host/rest/RestSettings.h"
#include "host/ui/Messages.h"
#include "host/ui/TBaseChildFrm.h"
#include "host/ui/TBusyIndicator.h"
#include "shell/TLoginDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>

TMainWindow::TMainWindow(QList<TMenuRecord> records, QWidget* parent)
    : QMainWindow(parent)
    , m_records(std::move(records))
    , m_tabs(new QTabWidget(this))
{
    // The default runs the dialog modally. A replacement must return QDialog::Accepted for the
    // login to count, and LogIn also wants a token in the dialog.
    ExecLoginDialog = [](TLoginDialog& dialog) { return dialog.exec(); };
    setObjectName(QStringLiteral("MainWindow"));
    m_server = lirk::RestServerName();
    UpdateTitle();
    // The first size, or the display's room where that is smaller (a 1024 × 600 netbook).
    resize(QSize(1100, 680).boundedTo(screen()->availableGeometry().size()));
    m_tabs->setObjectName(QStringLiteral("tabsScreens"));
    m_tabs->setTabsClosable(true);
    m_tabs->setDocumentMode(true);
    setCentralWidget(m_tabs);
    // A screen frees itself on close; its tab goes with it.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // The tab is not removed here: a screen that refuses to close must keep it.
        if (QWidget* screen = m_tabs->widget(index))
            screen->close();
    });
    // The menus and m_busy must exist before TranslateOwnTexts() runs below, as it uses their
    // pointers without a check. The menu titles and the Exit item are created empty and get their
    // texts there.
    BuildMenus();
    BuildLanguageMenu();
    connect(
        lirk::Langresu::Notifier(), &lirk::TLanguageNotifier::languageChanged, this, &TMainWindow::RetranslateScreens);
    m_busy = new lirk::TBusyIndicator(statusBar());
    statusBar()->addPermanentWidget(m_busy);
    TranslateOwnTexts();
}

void TMainWindow::SetSession(const QString& userName, const QString& server)
{
    m_userName = userName;
    m_server = server;
    UpdateTitle();
}

void TMainWindow::UpdateTitle()
{
    using namespace lirk::Langresu;
    // With no user and the server "srv" the title is "Lirk — srv"; with neither it is just "Lirk".
    if (m_userName.isEmpty())
        setWindowTitle(m_server.isEmpty() ? tr("Lirk") : tr("Lirk") + QStringLiteral(" — ") + m_server);
    else
        setWindowTitle(Text(_sLabelWindowTitle).arg(m_userName, m_server));
}

bool TMainWindow::LogIn(const QString& userName, const QString& notice, LoginFor purpose)
{
    TLoginDialog dialog(lirk::RestBaseUrl().toString(), userName, notice, this);
    // A session started from a token alone may have no user name. The fields then stay editable,
    // because an empty name that is read-only could not be filled in.
    if (purpose == LoginFor::SameSession && !userName.isEmpty())
        dialog.KeepUserAndServer();
    // Accepted alone is not enough: a replaced ExecLoginDialog can return it without a login
    // having been made, and then the token is empty.
    if (ExecLoginDialog(dialog) != QDialog::Accepted || dialog.Token().isEmpty())
        return false;
    // The token is replaced only at this point, so a cancelled login leaves the former one in use.
    // The server address was already set by the dialog's successful attempt.
    lirk::SetRestBearerToken(dialog.Token());
    QSettings().setValue(QStringLiteral("server/url"), dialog.Server().toString());
    SetSession(dialog.Result().userName, lirk::RestServerName());
    return true;
}

bool TMainWindow::LogInAgain()
{
    return LogIn(m_userName, lirk::Langresu::Text(lirk::Langresu::_sMsgSessionEnded), LoginFor::SameSession);
}

QList<lirk::TBaseChildFrm*> TMainWindow::Screens() const
{
    QList<lirk::TBaseChildFrm*> screens;
    // A tab whose widget is not a TBaseChildFrm is left out, so positions in this list need not
    // match tab indexes.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (auto* screen = qobject_cast<lirk::TBaseChildFrm*>(m_tabs->widget(i)))
            screens.append(screen);
    return screens;
}

bool TMainWindow::LogInAsAnotherUser()
{
    // Work typed by the user who is must not pass to the next one unseen: each screen asks
    // first, and a cancelled login leaves everything as it was.
    for (lirk::TBaseChildFrm* screen : Screens())
        if (!screen->UserChangeQuery())
            return false;
    // LogIn replaces the client's token, so the old one is read first. Its logout waits until the
    // new login has gone through, as a cancelled one keeps the old session in use.
    const QString before = lirk::RestBearerToken();
    if (!LogIn(QString()))
        return false;
    ShellLogout(before);
    // The header the reports print may be another company's for this user.
    lirk::LirkDm().LoadHeader();
    // The screens are listed afresh, since pointers taken before the login's event loop could be
    // out of date.
    for (lirk::TBaseChildFrm* screen : Screens())
        screen->UserChanged();
    return true;
}

void TMainWindow::BuildMenus()
{
    QMenu* screens = menuBar()->addMenu(QString());
    m_screensMenu = screens;
    screens->setObjectName(QStringLiteral("mnuScreens"));
    for (const TMenuRecord& record : std::as_const(m_records)) {
        QAction* action = screens->addAction(record.caption);
        // "mnu" plus the class name is the key by which TranslateOwnTexts() finds this item again.
        action->setObjectName(QStringLiteral("mnu") + record.FormClass);
        // Looked up once, while the menu is built. A class registered later does not enable its
        // entry, so registration has to come before the window is constructed.
        action->setEnabled(lirk::TClassRegistry::Instance().Find(record.FormClass) != nullptr);
        connect(action, &QAction::triggered, this, [this, formClass = record.FormClass] { OpenScreen(formClass); });
    }
    screens->addSeparator();
    m_logInAsAnother = screens->addAction(lirk::Langresu::Text(lirk::Langresu::_sLabelLogInAsAnother));
    m_logInAsAnother->setObjectName(QStringLiteral("mnuLogInAsAnother"));
    connect(m_logInAsAnother, &QAction::triggered, this, &TMainWindow::LogInAsAnotherUser);
    // Exit goes through close() and so through closeEvent(), where a screen can still refuse.
    m_quit = screens->addAction(QString(), this, &QWidget::close);
    m_quit->setObjectName(QStringLiteral("mnuExit"));
    m_quit->setShortcut(QKeySequence::Quit);
}

void TMainWindow::BuildLanguageMenu()
{
    QMenu* languages = menuBar()->addMenu(QString());
    m_languageMenu = languages;
    languages->setObjectName(QStringLiteral("mnuLanguage"));
    // An action group is exclusive by default, so choosing one language unchecks the one before.
    auto* group = new QActionGroup(languages);
    for (const QString& code : lirk::Langresu::Languages()) {
        QAction* action = languages->addAction(lirk::Langresu::LanguageName(code));
        action->setObjectName(QStringLiteral("mnuLanguage_") + code);
        action->setCheckable(true);
        action->setChecked(code == lirk::Langresu::Language());
        group->addAction(action);
        // Nothing is translated here; the window follows through the notifier's languageChanged
        // signal, connected in the constructor.
        connect(action, &QAction::triggered, this, [code] { lirk::Langresu::SetLanguage(code); });
    }
}

void TMainWindow::TranslateOwnTexts()
{
    using namespace lirk::Langresu;
    // The backend answers names (statuses) in the language the requests ask for.
    lirk::SetRestLanguage(Language());
    m_screensMenu->setTitle(Text(_sMenuInventory));
    m_languageMenu->setTitle(Text(_sMenuLanguage));
    m_quit->setText(Text(_sMenuExit));
    m_logInAsAnother->setText(Text(_sLabelLogInAsAnother));
    UpdateTitle();
    statusBar()->showMessage(Text(_sMsgReady));
    m_busy->TranslationChanged();
    for (const TMenuRecord& record : std::as_const(m_records))
        if (auto* item = m_screensMenu->findChild<QAction*>(QStringLiteral("mnu") + record.FormClass))
            item->setText(CaptionOf(record.FormClass));
    // The caption comes from the stored class name, not from the tab's present text, which is
    // still in the former language.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabText(i, CaptionOf(m_tabs->widget(i)->property("formClass").toString()));
}

void TMainWindow::RetranslateScreens()
{
    // The window goes first because this call also sets the REST language: requests a screen makes
    // while it retranslates then ask for the new one.
    TranslateOwnTexts();
    for (lirk::TBaseChildFrm* screen : Screens())
        screen->TranslationChanged();
}

QString TMainWindow::CaptionOf(const QString& formClass) const
{
    // The first record with this class decides. A class opened by name without a menu record shows
    // the class name itself.
    for (const TMenuRecord& record : m_records)
        if (record.FormClass == formClass)
            return record.captionText ? lirk::Langresu::Text(*record.captionText) : record.caption;
    return formClass;
}

bool TMainWindow::OpenScreen(const QString& formClass)
{
    QWidget* screen = lirk::TClassRegistry::Instance().Create(formClass, m_tabs);
    if (!screen) {
        lirk::MsgErr(lirk::Langresu::Text(lirk::Langresu::_sMsgNoSuchScreen).arg(formClass));
        return false;
    }
    screen->setProperty("formClass", formClass);
    const QSize before = size();
    const int index = m_tabs->addTab(screen, CaptionOf(formClass));
    m_tabs->setCurrentIndex(index);
    screen->show();
    // A screen is made in its design state, which may need more room than any of its views
    // and widen the window for a moment; once it shows a view, the window goes back to the
    // size it had wherever the screen fits in that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The larger value counts in each direction: a window that was 1100 × 680 and now has a
    // minimum of 1200 × 600 goes to 1200 × 680. One that did not grow is left alone.
    const QSize fits = before.expandedTo(minimumSizeHint());
    if (size() != fits && (width() > before.width() || height() > before.height()))
        resize(fits);
    return true;
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // Screens close one by one, so each frees itself as it would from its own tab.
    while (m_tabs->count() > 0) {
        // Index 0 each time, because the deletion below takes the tab out and the next one moves
        // up.
        QWidget* screen = m_tabs->widget(0);
        if (!screen->close()) {
            // One refusal keeps the window open, but the screens closed before it are already
            // gone.
            event->ignore();
            return;
        }
        // Deleting at once removes the tab. A deferred deletion would wait for the event loop,
        // count() would not fall and this loop would not end.
        delete screen;
    }
    event->accept();
}
