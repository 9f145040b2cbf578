#pragma once
// The main window: a menu of screens and a tab for every open screen.

#include "host/lang/Langresu.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QTabWidget;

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

    QList<TMenuRecord> m_records;
    QTabWidget* m_tabs = nullptr;
    QMenu* m_screensMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_quit = nullptr;
};
