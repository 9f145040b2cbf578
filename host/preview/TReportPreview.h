#pragma once
// TReportPreview: the preview window of a report. Keyboard first: PgUp/PgDn, Home/End
// page; + and - zoom (also fit width and fit page); Ctrl+F finds a text and highlights its
// hits (Enter next, Shift+Enter previous); Ctrl+C copies the selected cells' text; Ctrl+P
// prints; Ctrl+S saves as PDF, XLSX, CSV or PNG; Esc closes. The outline on the left lists
// the sheets. The report is laid out a slice at a time while the window is open: the first
// sheet shows at once, the status bar tells how far the layout is and can stop it.

#include "host/LirkExport.h"
#include "host/preview/TPreviewSource.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace lirk {

class TSheetView;

class LIRK_EXPORT TReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class TZoomMode { FitWidth, FitPage, Factor };

    TReportPreview(TPreviewSource& source, const QString& title, QWidget* parent = nullptr);
    ~TReportPreview() override;

    // --- what the window shows ----------------------------------------------------------------
    int CurrentSheet() const;
    void GoToSheet(int sheet);
    int SheetCount() const;
    TZoomMode ZoomMode() const { return m_zoomMode; }
    /// The zoom as a factor of the paper's real size (1.0 = 100 %).
    double ZoomFactor() const;
    void SetZoomMode(TZoomMode mode);
    void ZoomIn();
    void ZoomOut();

    // --- find ---------------------------------------------------------------------------------
    /// Finds text (case-insensitively) in every sheet laid out; goes to the first hit.
    /// The number of hits.
    int Find(const QString& text);
    void FindNext();
    void FindPrevious();
    int HitCount() const { return int(m_hits.size()); }
    /// 0-based index of the current hit, -1 when none.
    int CurrentHit() const { return m_currentHit; }

    // --- selection and output -------------------------------------------------------------------
    TSheetView* SheetView() const { return m_view; }
    void CopySelection();
    /// Writes the report to fileName with progress; the user is told when it fails.
    bool ExportTo(const report::SheetWriterKind& kind, const QString& fileName);
    /// Lays out the rest of the report now (with progress); false when cancelled or failed.
    bool FinishLayout();
    bool LayoutRunning() const;
    void StopLayout();

    QAction* actPrint = nullptr;
    QAction* actPageSetup = nullptr;
    QAction* actSave = nullptr;
    QAction* actFind = nullptr;
    QAction* actCopy = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrior = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actFitWidth = nullptr;
    QAction* actFitPage = nullptr;
    QAction* actClose = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildWidgets();
    void LayOutSlice();
    void SheetsChanged();
    void ShowSheet();
    void ApplyZoom();
    void ShowHit();
    void UpdateFindLabel();
    void PrintReport();
    void PageSetup();
    void SaveAs(const report::SheetWriterKind& kind);
    /// A modal progress dialog around work; false when the user cancelled.
    bool WithProgress(const QString& label, const std::function<bool(const TProgressProc&)>& work);
    QPrinter& Printer();

    TPreviewSource& m_source;
    TSheetView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QListWidget* m_outline = nullptr;
    QToolBar* m_toolBar = nullptr;
    QSpinBox* m_sheetBox = nullptr;
    QLabel* m_sheetCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_findLabel = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_layoutProgress = nullptr;
    QToolButton* m_stopLayout = nullptr;
    QTimer* m_layoutTimer = nullptr;
    /// One for each kind of file (actExportPdf, ...), in the order of the kinds.
    QList<QAction*> m_exportActions;
    std::unique_ptr<QPrinter> m_printer;

    TZoomMode m_zoomMode = TZoomMode::FitWidth;
    double m_zoom = 1.0;
    int m_sheet = 0;
    struct Hit {
        int sheet;
        int cell;
    };
    QList<Hit> m_hits;
    int m_currentHit = -1;
    QString m_findText;
};

} // namespace lirk
