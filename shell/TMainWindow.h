#pragma once
// The main window: a menu of screens and a tab for every open screen.

#include <QList>
#include <QMainWindow>
#include <QString>

class QTabWidget;

/// One entry of the screen menu: what the user sees and the class it opens.
struct TMenuRecord {
    QString caption;
    QString FormClass;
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
    /// Every open screen sets its texts anew in the current language.
    void RetranslateScreens();
    QString CaptionOf(const QString& formClass) const;

    QList<TMenuRecord> m_records;
    QTabWidget* m_tabs = nullptr;
};
