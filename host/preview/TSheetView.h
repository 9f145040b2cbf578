#pragma once
// TSheetView: one sheet of a report at a zoom, with the hits of a search highlighted and
// the cells the user selected (a click picks a cell, Ctrl+click adds or removes one, a
// drag picks every cell it touches).

#include "host/LirkExport.h"
#include "host/preview/TPreviewSource.h"

#include <QSet>
#include <QWidget>

namespace lirk {

class LIRK_EXPORT TSheetView : public QWidget {
    Q_OBJECT
public:
    explicit TSheetView(QWidget* parent = nullptr);

    void SetSource(const TPreviewSource* source);
    void SetSheet(int sheet);
    int Sheet() const { return m_sheet; }
    /// Pixels per millimetre.
    void SetScale(double pixelsPerMm);
    double Scale() const { return m_scale; }

    /// Cells (indexes into the sheet's texts) to highlight; current is drawn stronger.
    void SetHits(const QList<int>& cells, int current);
    QList<int> SelectedCells() const;
    void ClearSelection();
    /// The selected cells' texts: cells of one line joined by tabs, lines by newlines.
    QString SelectedText() const;

    QSize sizeHint() const override;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF CellRect(int cell) const;
    int CellAt(const QPointF& point) const;
    void Refresh();

    const TPreviewSource* m_source = nullptr;
    QList<TPreviewText> m_texts;
    int m_sheet = 0;
    double m_scale = 3.0;
    QList<int> m_hits;
    int m_currentHit = -1;
    QSet<int> m_selected;
    QPoint m_dragStart;
    QRect m_band;
};

} // namespace lirk
