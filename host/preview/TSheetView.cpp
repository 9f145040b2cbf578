/*
 * Draws one sheet from a source it does not own and lets the user pick cells with the mouse.
 * Refresh copies the sheet's texts into m_texts, and both hits and selection are indexes into that
 * list, so they only have meaning for the sheet shown. Cell positions stay in millimetres and are
 * turned into pixels by the current scale for painting and for mouse hits alike. Mouse events
 * change the selection, ask for a repaint and signal the change; the source must stay alive as
 * long as it is set here.
 */
#include "host/preview/TSheetView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <map>

namespace lirk {

TSheetView::TSheetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SheetView"));
    setFocusPolicy(Qt::ClickFocus);
    // Move events then come only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
}

void TSheetView::SetSource(const TPreviewSource* source)
{
    m_source = source;
    Refresh();
}

void TSheetView::SetSheet(int sheet)
{
    // Showing the same sheet again keeps its selection. With no texts it is loaded anew, since it
    // may not have been laid out the last time.
    if (sheet == m_sheet && !m_texts.isEmpty())
        return;
    m_sheet = sheet;
    // The old indexes would point at unrelated cells of the new sheet.
    m_selected.clear();
    m_hits.clear();
    m_currentHit = -1;
    Refresh();
    emit selectionChanged();
}

void TSheetView::SetScale(double pixelsPerMm)
{
    m_scale = std::clamp(pixelsPerMm, 0.2, 40.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

void TSheetView::SetHits(const QList<int>& cells, int current)
{
    // Indexes are not checked here; paintEvent skips those out of range.
    m_hits = cells;
    m_currentHit = current;
    update();
}

QList<int> TSheetView::SelectedCells() const
{
    QList<int> cells(m_selected.begin(), m_selected.end());
    // QSet has no fixed order, so the indexes are sorted.
    std::sort(cells.begin(), cells.end());
    return cells;
}

void TSheetView::ClearSelection()
{
    m_selected.clear();
    update();
    emit selectionChanged();
}

QString TSheetView::SelectedText() const
{
    // Lines by the cells' top edge (to a tenth of a millimetre), cells left to right.
    std::map<qint64, std::map<qint64, QString>> lines;
    for (int cell : m_selected) {
        const QRectF& rect = m_texts[cell].RectMm;
        // The maps sort by position while filling: tops of 12.28 and 12.32 mm both round to 123
        // and share a line, whatever order the cells were picked in.
        lines[qRound64(rect.top() * 10)][qRound64(rect.left() * 10)] = m_texts[cell].Text;
    }
    QStringList out;
    for (const auto& [top, cells] : lines) {
        QStringList line;
        for (const auto& [left, text] : cells)
            line << text;
        out << line.join(QLatin1Char('\t'));
    }
    return out.join(QLatin1Char('\n'));
}

QSize TSheetView::sizeHint() const
{
    if (!m_source)
        return { 200, 200 };
    const QSizeF mm = m_source->SheetSizeMm();
    // Rounded up with a pixel to spare, so that the right and bottom edges are not cut: 210 mm at
    // scale 3.0 gives 631.
    return { qCeil(mm.width() * m_scale) + 1, qCeil(mm.height() * m_scale) + 1 };
}

void TSheetView::Refresh()
{
    // A sheet beyond the last leaves the list empty, so the mouse finds no cells.
    m_texts = m_source && m_sheet < m_source->SheetCount() ? m_source->Texts(m_sheet) : QList<TPreviewText>();
    resize(sizeHint());
    update();
}

QRectF TSheetView::CellRect(int cell) const
{
    const QRectF& mm = m_texts[cell].RectMm;
    return { mm.left() * m_scale, mm.top() * m_scale, mm.width() * m_scale, mm.height() * m_scale };
}

int TSheetView::CellAt(const QPointF& point) const
{
    // Where cells overlap, the one with the lowest index wins.
    for (int cell = 0; cell < m_texts.size(); ++cell)
        if (CellRect(cell).contains(point))
            return cell;
    return -1;
}

void TSheetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_source || m_sheet >= m_source->SheetCount())
        return;
    // Whatever the source changes on the painter is undone before the highlights are drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_source->PaintSheet(painter, m_sheet, m_scale);
    painter.restore();
    for (int i = 0; i < m_hits.size(); ++i) {
        const int cell = m_hits[i];
        if (cell < 0 || cell >= m_texts.size())
            continue;
        const bool current = i == m_currentHit;
        // The colours are translucent, so the text below stays readable.
        painter.fillRect(CellRect(cell), current ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 90));
    }
    painter.setPen(QPen(palette().highlight().color(), 1.5));
    for (int cell : m_selected)
        painter.fillRect(CellRect(cell), QColor(60, 120, 215, 60));
    if (!m_band.isNull())
        painter.drawRect(m_band.normalized());
}

void TSheetView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragStart = event->position().toPoint();
    m_band = {};
    const int cell = CellAt(event->position());
    if (event->modifiers() & Qt::ControlModifier) {
        // Remove returns false for a cell that was not selected, which is then added; this makes
        // Ctrl+click a toggle.
        if (cell >= 0 && !m_selected.remove(cell))
            m_selected.insert(cell);
    } else {
        m_selected.clear();
        if (cell >= 0)
            m_selected.insert(cell);
    }
    update();
    emit selectionChanged();
}

void TSheetView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Normalized, so dragging up or to the left works as well.
    m_band = QRect(m_dragStart, event->position().toPoint()).normalized();
    // Without Ctrl the selection is rebuilt at each move, so cells the band has left drop out;
    // with Ctrl cells are only added.
    if (!(event->modifiers() & Qt::ControlModifier))
        m_selected.clear();
    for (int cell = 0; cell < m_texts.size(); ++cell)
        if (CellRect(cell).intersects(m_band))
            m_selected.insert(cell);
    update();
}

void TSheetView::mouseReleaseEvent(QMouseEvent*)
{
    // A drag signals its selection once, here; a click without movement has already done so on the
    // press.
    if (!m_band.isNull()) {
        m_band = {};
        update();
        emit selectionChanged();
    }
}

} // namespace lirk
