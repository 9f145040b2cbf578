#pragma once
// TBaseChildFrm: the base of every child screen the shell opens in a tab or window.
//
// Life of a screen: the derived constructor builds its widgets and then calls its own
// FormCreate, which first calls TBaseChildFrm::FormCreate(). The first showing runs
// FormShow, and so does every later showing of a screen that asks for it
// (SetFormShowRuns); closing runs FormClose and the screen frees itself (WA_DeleteOnClose).
// Setting DataMode applies the access registrations of that mode. The shell runs
// TranslationChanged on every open screen when the user switches language, and
// UserChangeQuery, then UserChanged, when another user logs in.

#include "host/LirkExport.h"
#include "host/ui/TAccessDetails.h"
#include "host/ui/TDataMode.h"

#include <QWidget>
#include <memory>

namespace lirk {

class TErrorHandler;

/// When the showing of a screen runs its FormShow.
enum class TFormShowRuns {
    FirstShowing, // once: a screen that loads its data when it first appears
    EveryShowing, // each time it appears again (a tab brought back, a window shown again)
};

class LIRK_EXPORT TBaseChildFrm : public QWidget {
    Q_OBJECT
public:
    explicit TBaseChildFrm(QWidget* parent = nullptr);
    ~TBaseChildFrm() override;

    /// Raised while a screen sets its own controls, so change handlers do not reload.
    bool IsLoading = false;
    /// The screen's error handler: null until the derived screen that uses one sets it;
    /// owned by the screen and freed with it.
    TErrorHandler* ErrorHandler() const { return m_errorHandler.get(); }

    TDataMode DataMode() const { return m_dataMode; }
    /// Always applies the registrations, also when the mode does not change.
    void SetDataMode(TDataMode mode);
    TAccessDetails& AccessDetails() { return m_accessDetails; }
    const TAccessDetails& AccessDetails() const { return m_accessDetails; }

    /// Sets the texts that follow the user's language; the base sets none.
    virtual void TranslationChanged();

    /// Asked before another user logs in; false keeps the user who is (a screen with
    /// unsaved work asks first, as its Cancel does). The base always lets the user change.
    virtual bool UserChangeQuery();
    /// Another user has logged in: the screen drops what it showed of the last one (an edit
    /// in progress goes, UserChangeQuery having asked) and reads its lists anew. The base
    /// holds nothing of a user.
    virtual void UserChanged();

    bool FormCreated() const { return m_created; }
    bool FormShown() const { return m_shown; }

    TFormShowRuns FormShowRuns() const { return m_showRuns; }

protected:
    /// FirstShowing unless the screen asks otherwise, typically in its constructor.
    void SetFormShowRuns(TFormShowRuns runs) { m_showRuns = runs; }
    void SetErrorHandler(std::unique_ptr<TErrorHandler> handler);

    virtual void FormCreate();
    virtual void FormShow();
    /// Asked before a screen closes; false keeps it open (a screen with unsaved work asks
    /// the user first). The base always lets it close.
    virtual bool FormCloseQuery();
    virtual void FormClose();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TDataMode m_dataMode = dmBrowse;
    TAccessDetails m_accessDetails;
    std::unique_ptr<TErrorHandler> m_errorHandler;
    bool m_created = false;
    bool m_shown = false;
    TFormShowRuns m_showRuns = TFormShowRuns::FirstShowing;
};

} // namespace lirk
