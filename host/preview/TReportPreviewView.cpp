// The preview window: zoom, find with its hits, copying the selected cells.
#include "host/lang/Langresu.h"
#include "host/preview/TReportPreview.h"
#include "host/preview/TReportPreview_p.h"
#include "host/preview/TSheetView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>

namespace lirk {

using namespace preview_p;

double TReportPreview::ZoomFactor() const
{
    return m_view->Scale() / ScreenPixelsPerMm(this);
}

void TReportPreview::SetZoomMode(TZoomMode mode)
{
    m_zoomMode = mode;
    ApplyZoom();
}

void TReportPreview::ZoomIn()
{
    const double now = ZoomFactor();
    // The first step above what is on screen: a fitted 0.83 goes to 1.0. The 1e-6 keeps a factor
    // rounded to just under a step from choosing that step again. From 4.0 up nothing changes.
    for (double step : kZoomSteps)
        if (step > now + 1e-6) {
            m_zoom = step;
            SetZoomMode(TZoomMode::Factor);
            return;
        }
}

void TReportPreview::ZoomOut()
{
    const double now = ZoomFactor();
    // The steps from the largest down, so a fitted 0.83 goes to 0.75; at 0.25 or less nothing
    // changes.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now - 1e-6) {
            m_zoom = *it;
            SetZoomMode(TZoomMode::Factor);
            return;
        }
}

void TReportPreview::ApplyZoom()
{
    const QSizeF paper = m_source.SheetSizeMm();
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    double scale = ScreenPixelsPerMm(this) * m_zoom;
    if (paper.width() > 0 && paper.height() > 0) {
        if (m_zoomMode == TZoomMode::FitWidth)
            scale = room.width() / paper.width();
        else if (m_zoomMode == TZoomMode::FitPage)
            scale = std::min(room.width() / paper.width(), room.height() / paper.height());
    }
    // A viewport smaller than the 24 pixels taken off gives a zero or negative scale; the floor of
    // 0.2 pixels per millimetre keeps it drawable.
    m_view->SetScale(std::max(scale, 0.2));
    // Setting the index below would otherwise signal as if the user had chosen a zoom.
    const QSignalBlocker block(m_zoomBox);
    if (m_zoomMode == TZoomMode::FitWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (m_zoomMode == TZoomMode::FitPage)
        m_zoomBox->setCurrentIndex(1);
    else
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_zoom));
}

void TReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_zoomMode != TZoomMode::Factor)
        ApplyZoom();
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport can change size while the dialog does not, as when a scroll bar appears.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != TZoomMode::Factor)
        ApplyZoom();
    return QDialog::eventFilter(watched, event);
}

int TReportPreview::Find(const QString& text)
{
    m_findText = text;
    m_hits.clear();
    m_currentHit = -1;
    if (!text.isEmpty()) {
        // A long report takes a while to search: the window answers, and Cancel keeps the
        // hits found so far.
        WithProgress(QStringLiteral("Finding \"%1\"...").arg(text), [&](const TProgressProc& progress) {
            const int count = SheetCount();
            for (int sheet = 0; sheet < count; ++sheet) {
                const QList<TPreviewText> texts = m_source.Texts(sheet);
                for (int cell = 0; cell < texts.size(); ++cell)
                    if (texts[cell].Text.contains(text, Qt::CaseInsensitive))
                        m_hits.append({ sheet, cell });
                // Asked after sheets 50, 100 and so on; a false answer ends the search.
                if (sheet % 50 == 49 && !progress(sheet + 1, count))
                    return false;
            }
            return true;
        });
    }
    if (!m_hits.isEmpty()) {
        // The first hit from the sheet on screen on.
        m_currentHit = 0;
        // Hits are in sheet order, so the first match is the nearest one forward. With none there,
        // the very first hit stays current.
        for (int i = 0; i < m_hits.size(); ++i)
            if (m_hits[i].sheet >= m_sheet) {
                m_currentHit = i;
                break;
            }
    }
    ShowHit();
    return int(m_hits.size());
}

void TReportPreview::FindNext()
{
    if (m_hits.isEmpty())
        return;
    m_currentHit = (m_currentHit + 1) % int(m_hits.size());
    ShowHit();
}

void TReportPreview::FindPrevious()
{
    if (m_hits.isEmpty())
        return;
    // Adding the size keeps the remainder from going negative: from hit 0 of 5, (0 - 1 + 5) % 5
    // gives 4.
    m_currentHit = (m_currentHit - 1 + int(m_hits.size())) % int(m_hits.size());
    ShowHit();
}

void TReportPreview::ShowHit()
{
    if (m_currentHit >= 0)
        m_sheet = m_hits[m_currentHit].sheet;
    ShowSheet();
    if (m_currentHit >= 0) {
        const QList<TPreviewText> texts = m_source.Texts(m_sheet);
        const QRectF mm = texts[m_hits[m_currentHit].cell].RectMm;
        // Hit boxes are in millimetres, so the view's scale turns their centre into pixels.
        const double scale = m_view->Scale();
        m_scroll->ensureVisible(int(mm.center().x() * scale), int(mm.center().y() * scale), 40, 40);
    }
    UpdateFindLabel();
}

void TReportPreview::UpdateFindLabel()
{
    if (m_findText.isEmpty())
        m_findLabel->clear();
    else if (m_hits.isEmpty())
        m_findLabel->setText(Langresu::Text(Langresu::_sMsgNotFound));
    else
        m_findLabel->setText(QStringLiteral("%1 of %2").arg(m_currentHit + 1).arg(m_hits.size()));
}

void TReportPreview::CopySelection()
{
    const QString text = m_view->SelectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace lirk
