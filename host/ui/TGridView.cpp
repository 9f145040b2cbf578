/*
 * Joins a table view to one record set through a model that SetRecordSet builds anew, while the
 * columns stay and are added to the new model. A new or changed column, a font change and a style
 * change all lead to ApplyColumns, which sets visibility and widths and ends in FitColumns; a
 * resize goes straight to FitColumns. Row moves run both ways: currentChanged hands the view's row
 * to the record set, SelectCurrentRow brings the set's row back into the view. Both raise
 * m_following around the move, so the echo from the other side is ignored.
 */
#include "host/ui/TGridView.h"

#include "host/data/TDisplayFormat.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>

namespace lirk {

TGridView::TGridView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

TGridView::~TGridView()
{
    // The columns are children and go after this view's parts: let go of them first.
    for (TGridColumn* column : std::as_const(m_columns))
        disconnect(column, nullptr, this, nullptr);
    // Detached before the delete, so the view holds no pointer to a deleted model while the rest
    // of it is torn down.
    setModel(nullptr);
    delete m_model;
}

void TGridView::SetRecordSet(TRecordSet* recordSet)
{
    if (m_recordSet)
        disconnect(m_recordSet, nullptr, this, nullptr);
    // The old model is kept until the view has switched to the new one. The columns go into the
    // new model before setModel, so the view meets it complete.
    TRecordSetModel* old = m_model;
    m_recordSet = recordSet;
    m_model = new TRecordSetModel(recordSet, this);
    for (TGridColumn* column : std::as_const(m_columns))
        m_model->AddColumn(column);
    setModel(m_model);
    delete old;
    if (recordSet) {
        // Connected after the model's own handlers, so the model is up to date here.
        connect(recordSet, &TRecordSet::currentRowChanged, this, &TGridView::SelectCurrentRow);
        connect(recordSet, &TRecordSet::rowsReset, this, &TGridView::SelectCurrentRow);
    }
    ApplyColumns();
    SelectCurrentRow();
}

TGridColumn* TGridView::AddColumn(const QString& objectName, const QString& fieldName, const QString& caption,
    int width, Qt::Alignment alignment, const QString& displayFormat)
{
    auto* column = new TGridColumn(fieldName, this);
    column->setObjectName(objectName);
    column->SetCaption(caption);
    column->SetWidth(width);
    column->SetAlignment(alignment);
    column->SetDisplayFormat(displayFormat);
    m_columns.append(column);
    // Connected after the setters above, so none of them can start a layout pass; the single
    // ApplyColumns below covers them all.
    connect(column, &TGridColumn::changed, this, &TGridView::ApplyColumns);
    connect(column, &QObject::destroyed, this, [this](QObject* gone) {
        // When destroyed arrives only the QObject part of the column is left, so the pointers are
        // compared but not followed.
        m_columns.removeIf([gone](TGridColumn* c) { return static_cast<QObject*>(c) == gone; });
    });
    if (m_model)
        m_model->AddColumn(column);
    ApplyColumns();
    return column;
}

TGridColumn* TGridView::ColumnByField(QStringView fieldName) const
{
    for (TGridColumn* column : m_columns)
        if (QStringView(column->FieldName()).compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

void TGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move to another cell of the same row is no move for the record set. An invalid index, as
    // when the selection is cleared, leaves the set where it is.
    if (m_following || !m_recordSet || !current.isValid() || current.row() == m_recordSet->RecNo())
        return;
    m_following = true;
    const bool moved = m_recordSet->SetRecNo(current.row());
    // Lowered before the refusal is handled, since SelectCurrentRow returns at once while the flag
    // is up.
    m_following = false;
    if (!moved)
        SelectCurrentRow(); // the set stayed (a pending edit was refused): so does the grid
}

void TGridView::ApplyColumns()
{
    if (!m_model)
        return;
    for (int i = 0; i < m_model->ColumnCount(); ++i) {
        TGridColumn* column = m_model->Column(i);
        if (!column)
            continue;
        setColumnHidden(i, !column->Visible());
        // A negative width means none was declared, and the section keeps the size it has. With
        // auto width on, FitColumns below decides the final width from the column itself.
        if (column->Width() >= 0)
            setColumnWidth(i, m_autoWidth ? column->Width() : std::max(column->Width(), ReadableWidth(i)));
    }
    FitColumns();
}

// Needs m_model: ApplyColumns and FitColumns check for it before they get here through
// ReadableWidth.
int TGridView::CaptionWidth(int section) const
{
    const QString caption = m_model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    if (caption.isEmpty())
        return 0;
    // Measured in bold, as some styles draw captions, with room for the section's margins.
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return std::max(metrics.horizontalAdvance(caption) + 2 * metrics.averageCharWidth(),
        horizontalHeader()->sectionSizeHint(section));
}

// Gives the caption's width unless the column shows a date or date-time field with a display
// format; then a formatted sample date may ask for more. A column whose field is not in the set
// falls back to the caption.
int TGridView::ReadableWidth(int section) const
{
    const int caption = CaptionWidth(section);
    const TGridColumn* column = m_model ? m_model->Column(section) : nullptr;
    const TFieldDef* field = column && m_recordSet ? m_recordSet->FindField(column->FieldName()) : nullptr;
    if (!field || column->DisplayFormat().isEmpty()
        || (field->Type() != TFieldType::Date && field->Type() != TFieldType::DateTime))
        return caption;
    // two-digit day, month, hour and minute, with wide digits
    const QString sample
        = FormatValue(QDateTime(QDate(2088, 12, 28), QTime(23, 58, 58)), field->Type(), column->DisplayFormat());
    // Cells are drawn in the view's own font, not the header's, so the sample is measured in that,
    // with some room at the sides.
    const QFontMetrics metrics(font());
    return std::max(caption, metrics.horizontalAdvance(sample) + 3 * metrics.averageCharWidth());
}

void TGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // A caption's room depends on the face it is drawn in.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ApplyColumns();
}

void TGridView::SelectCurrentRow()
{
    if (m_following || !m_model || !selectionModel())
        return;
    const int row = m_recordSet ? m_recordSet->RecNo() : -1;
    m_following = true;
    // Covers no record set, an empty one and a row the model does not have: nothing stays
    // selected.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        // Keeps the current column if it is visible, else takes the first visible one. With
        // columns 0 and 1 hidden and 2 shown, column goes 0, 0, 1, 2 and stops. If all are hidden
        // it ends on the last.
        for (int c = 0; c < m_model->columnCount() && isColumnHidden(column); ++c)
            column = c;
        const QModelIndex target = m_model->index(row, column);
        // Skipped when the row is already current and selected, so a repeated signal does not
        // scroll the view.
        if (target != currentIndex() || !selectionModel()->isRowSelected(row, {})) {
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(target);
        }
    }
    m_following = false;
}

void TGridView::SetColumnAutoWidth(bool on)
{
    m_autoWidth = on;
    // A stretched last section would override its fitted width, so stretching is on only without
    // fitting. Switching fitting off keeps the fitted widths until ApplyColumns next runs.
    horizontalHeader()->setStretchLastSection(!on);
    FitColumns();
}

void TGridView::FitColumns()
{
    if (!m_autoWidth)
        return;
    QHeaderView* header = horizontalHeader();
    struct Shown {
        int section;
        int width; // as declared, or what the caption needs when that is more
        int readable; // the caption, or a date, whole
    };
    QList<Shown> shown;
    // 64 bits, because widths are multiplied by the available width below.
    qint64 declared = 0;
    qint64 captions = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const TGridColumn* column = m_model ? m_model->Column(section) : nullptr;
        const int readable = m_model ? ReadableWidth(section) : 0;
        // A column with no declared width counts as 100, and none counts for less than its
        // readable width.
        const int width = std::max(column && column->Width() > 0 ? column->Width() : 100, readable);
        shown.append({ section, width, readable });
        declared += width;
        captions += readable;
    }
    const int available = viewport()->width();
    if (declared <= 0 || available <= 0)
        return;
    // Wider than declared: every column grows alike. Narrower: the room above the captions
    // shrinks first, so a caption is cut only when the captions alone do not fit.
    const bool proportional = available >= declared || captions >= available;
    for (const Shown& column : shown) {
        // Widths 100 and 200 with readable 60 and 80 give declared 300 and captions 140. At 600
        // available they become 200 and 400; at 220 they become 60 + 40 * 80 / 160 = 80 and 80 +
        // 120 * 80 / 160 = 140. The second formula runs only when captions < available < declared,
        // so its divisor is above zero.
        const qint64 width = proportional
            ? column.width * qint64(available) / declared
            : column.readable + (column.width - column.readable) * (available - captions) / (declared - captions);
        // The floor of 24 keeps a column visible in a very narrow grid, even if the sum then
        // exceeds the viewport.
        header->resizeSection(column.section, std::max<int>(24, int(width)));
    }
}

void TGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    FitColumns();
}

} // namespace lirk
