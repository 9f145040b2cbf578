#pragma once
// The main window: a menu of screens and a tab for every open screen.

#include "host/lang/Langresu.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTabWidget;
class TLoginDialog;

namespace lirk {
class TBaseChildFrm;
class TBusyIndicator;
} // namespace lirk

/// One entry of the screen menu: what the user sees and the class it opens. With a text
/// of the language table the caption follows the language (menu item and tab alike).
struct TMenuRecord {
    QString caption;
    QString FormClass;
    std::optional<lirk::Langresu::TTextId> captionText = std::nullopt;
};

class TMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainWindow(QList<TMenuRecord> records, QWidget* parent = nullptr);

    /// Creates the screen registered under the class name in a new tab; false (and a
    /// message) when no such class is registered.
    bool OpenScreen(const QString& formClass);
    QTabWidget* Tabs() const { return m_tabs; }

    /// Who is logged in where, for the title; an empty user when only a token was given.
    void SetSession(const QString& userName, const QString& server);
    const QString& UserName() const { return m_userName; }

    /// A new session may be anybody's anywhere; a session taken up again is the same user's
    /// at the same server, whose requests wait to be sent again.
    enum class LoginFor { NewSession, SameSession };
    /// Asks for a login (the last user's name filled in, with notice above the fields); on
    /// success the new token is the REST client's, the server address is remembered in the
    /// settings and the title follows. False when the user cancelled.
    bool LogIn(const QString& userName, const QString& notice = {}, LoginFor purpose = LoginFor::NewSession);
    /// The session ended in the middle of work: the same user logs in again, at the same
    /// server (the name and the address cannot be changed in the dialog).
    bool LogInAgain();
    /// The menu's "Log in as another user": every open screen is asked first (unsaved
    /// work), then a login with no name filled in; the session left behind is ended at the
    /// server and every open screen reads its lists anew for the new user. False when a
    /// screen or the user cancelled.
    bool LogInAsAnotherUser();

    /// How the login dialog is run; tests answer it without a modal loop.
    std::function<int(TLoginDialog&)> ExecLoginDialog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildLanguageMenu();
    /// The window's own texts (menus, tabs, status bar) and every open screen's, anew in
    /// the current language.
    void RetranslateScreens();
    void TranslateOwnTexts();
    QString CaptionOf(const QString& formClass) const;
    /// The open screens, in the order of their tabs.
    QList<lirk::TBaseChildFrm*> Screens() const;

    void UpdateTitle();

    QList<TMenuRecord> m_records;
    QTabWidget* m_tabs = nullptr;
    QMenu* m_screensMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_logInAsAnother = nullptr;
    lirk::TBusyIndicator* m_busy = nullptr;
    QString m_userName;
    QString m_server;
};
