/*
 * Steers the cursor and the life of a line on top of TGridView. Keys end in moveCursor or
 * EnterNextCell, and both search with NextCell, which walks the columns as they appear on screen
 * and skips cells the column settings rule out. The settings in m_editing are shared with the
 * delegate through ColumnEditing. A line appended with Down gets its cursor from FocusNewLine once
 * the record set reports the new row; when the cursor leaves it, currentChanged either drops it as
 * blank or lets the base grid follow.
 */
#include "grn/TEditGridView.h"

#include "grn/TEditGridDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace lirk;

TEditGridView::TEditGridView(QWidget* parent)
    : TGridView(parent)
    , m_delegate(new TEditGridDelegate(this))
{
    // The view does not take ownership of a delegate set this way; this one is freed with the grid
    // because the grid is its parent.
    setItemDelegate(m_delegate);
    setTabKeyNavigation(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell starts editing it, as F2 and a double click do.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

TEditGridView::~TEditGridView() = default;

void TEditGridView::SetRecordSet(TRecordSet* recordSet)
{
    TGridView::SetRecordSet(recordSet);
    if (recordSet) {
        // After the grid's own follower, so the row is selected before its first cell is chosen.
        connect(recordSet, &TRecordSet::currentRowChanged, this, &TEditGridView::FocusNewLine);
    }
}

void TEditGridView::SetColumnEditing(TGridColumn* column, const TColumnEditing& editing)
{
    if (!column)
        return;
    // The handler is connected only when a column gets its first settings, so later changes do not
    // pile up more of them. It removes the entry when the column dies, or a new column at the same
    // address would inherit the old settings. The dying object serves only as a key and is not
    // looked into.
    if (!m_editing.contains(column)) {
        connect(column, &QObject::destroyed, this,
            [this](QObject* gone) { m_editing.remove(static_cast<const TGridColumn*>(gone)); });
    }
    m_editing.insert(column, editing);
}

// Null is never stored as a key, so asking for a null column also gives the defaults. The result
// is a copy: changes to it take effect only through SetColumnEditing.
TEditGridView::TColumnEditing TEditGridView::ColumnEditing(const TGridColumn* column) const
{
    return m_editing.value(column, TColumnEditing {});
}

// Reads the whole setting, changes one flag and stores it back, so the editor kind, the items and
// the focus flag stay as they were.
void TEditGridView::SetColumnEditable(TGridColumn* column, bool editable)
{
    TColumnEditing editing = ColumnEditing(column);
    editing.Editable = editable;
    SetColumnEditing(column, editing);
}

bool TEditGridView::ColumnEditable(const TGridColumn* column) const
{
    return ColumnEditing(column).Editable;
}

void TEditGridView::PostEditor()
{
    if (state() != EditingState)
        return;
    // An open cell editor is the index widget of its cell, and it is looked for on the current
    // cell only.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // Committing comes first: it runs the delegate's setModelData, which needs the editor's
    // content before closing gives the widget up.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TEditGridView::Editing() const
{
    return state() == EditingState;
}

// Works only in the Insert state, so an existing line whose fields were all cleared is not
// dropped.
bool TEditGridView::DropBlankNewLine()
{
    TRecordSet* set = RecordSet();
    if (!set || set->State() != TDataSetState::Insert)
        return false;
    for (int i = 0; i < set->FieldCount(); ++i) {
        const TFieldDef& field = set->Field(i);
        // Calculated fields are passed over because they can show a value nobody entered. Any
        // other field that is not null keeps the line, even when it holds 0.
        if (!field.Calculated() && !set->IsNull(field.Name()))
            return false;
    }
    set->Cancel();
    return true;
}

// The position returned is the handle for FooterSummaryValue. Both lists grow together and nothing
// is taken out, so earlier handles stay good.
int TEditGridView::AddFooterSummary(TGridColumn* column)
{
    m_summaryColumns.append(column);
    m_summaryValues.append(QVariant());
    return static_cast<int>(m_summaryColumns.size()) - 1;
}

// The sums are those of the last call; whoever changes lines must call this again before reading
// them.
void TEditGridView::RecomputeSummaries()
{
    const TRecordSet* set = RecordSet();
    for (qsizetype i = 0; i < m_summaryColumns.size(); ++i) {
        const TGridColumn* column = m_summaryColumns[i];
        // A column destroyed since it was added reads as null here; its slot stays, with no value,
        // so the other positions do not shift.
        const TFieldDef* field = set && column ? set->FindField(column->FieldName()) : nullptr;
        QVariant value;
        if (field && !set->IsEmpty()) {
            if (field->IsFixedPoint()) {
                // A sum too large for money is no sum: it reads as none rather than wrapped.
                if (const std::optional<core::Currency> sum = set->SumCurrency(field->Name()))
                    value = QVariant::fromValue(*sum);
            } else {
                value = set->Sum(field->Name());
            }
        }
        // Assigned even when no sum was found, so that an old one does not linger after the lines
        // are gone.
        m_summaryValues[i] = value;
    }
}

QVariant TEditGridView::FooterSummaryValue(int index) const
{
    // A position outside the list, negative ones included, gives an invalid QVariant.
    return m_summaryValues.value(index);
}

int TEditGridView::ModelColumnOf(const TGridColumn* column) const
{
    const TRecordSetModel* model = Model();
    if (!model || !column)
        return -1;
    for (int i = 0; i < model->ColumnCount(); ++i)
        if (model->Column(i) == column)
            return i;
    return -1;
}

// The range is checked before the column is looked up, so callers may pass -1 or a column from an
// outdated index.
bool TEditGridView::CursorMayStandOn(int modelColumn) const
{
    const TRecordSetModel* model = Model();
    if (!model || modelColumn < 0 || modelColumn >= model->columnCount() || isColumnHidden(modelColumn))
        return false;
    return ColumnEditing(model->Column(modelColumn)).Focusable;
}

bool TEditGridView::CellMayBeEdited(const QModelIndex& index) const
{
    // The order of the tests matters: CursorMayStandOn has made sure of the model and the column
    // range before Model() is used unchecked.
    return index.isValid() && CursorMayStandOn(index.column())
        && ColumnEditing(Model()->Column(index.column())).Editable && index.flags().testFlag(Qt::ItemIsEditable);
}

// Goes by the order on screen, which differs from the model's once headers are moved: if model
// column 2 was dragged to the far left, it is tried first. Gives -1 when no column takes the
// cursor.
int TEditGridView::FirstCursorColumn() const
{
    const int columns = Model() ? Model()->columnCount() : 0;
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (CursorMayStandOn(logical))
            return logical;
    }
    return -1;
}

// Walks cell by cell from the given one, which is itself not a candidate, and returns an invalid
// index when it runs out of cells. Without wrapRows the search ends at the edge of the row.
QModelIndex TEditGridView::NextCell(const QModelIndex& from, bool forward, bool wrapRows, bool editableOnly) const
{
    const TRecordSetModel* model = Model();
    if (!model || model->rowCount() == 0)
        return {};
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    // With no cell to start from, the first row's first cursor column is the answer, whatever the
    // direction and even if that cell may not be edited.
    if (!from.isValid()) {
        const int first = FirstCursorColumn();
        return first < 0 ? QModelIndex() : model->index(0, first);
    }
    int row = from.row();
    int visual = horizontalHeader()->visualIndex(from.column());
    const int step = forward ? 1 : -1;
    for (int tries = 0; tries < columns * rows; ++tries) {
        visual += step;
        // With 3 columns, going forward from row 0, position 2 reaches position 3, which becomes
        // row 1, position 0; going back from there reaches -1, which becomes row 0, position 2.
        // Past the first or last row there is no cell.
        if (visual < 0 || visual >= columns) {
            if (!wrapRows)
                return {};
            row += step;
            if (row < 0 || row >= rows)
                return {};
            visual = forward ? 0 : columns - 1;
        }
        // Steps count screen positions, but the model and the settings want the logical column.
        // Hidden columns have a position too and are refused by the test below.
        const int logical = horizontalHeader()->logicalIndex(visual);
        const QModelIndex cell = model->index(row, logical);
        if (editableOnly ? CellMayBeEdited(cell) : CursorMayStandOn(logical))
            return cell;
    }
    return {};
}

QModelIndex TEditGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    switch (cursorAction) {
    // Tab and Shift+Tab, in an editor or not: from one cell to be typed in to the next.
    case MoveNext:
        return NextCell(currentIndex(), true, true, true);
    case MovePrevious:
        return NextCell(currentIndex(), false, true, true);
    case MoveRight:
        return NextCell(currentIndex(), true, false);
    case MoveLeft:
        return NextCell(currentIndex(), false, false);
    default:
        break;
    }
    // Up, Down, Home and the like are worked out by the base grid. If the target lies in a column
    // closed to the cursor, it shifts to the nearest open one on its right, or failing that on its
    // left, in the same row.
    const QModelIndex target = TGridView::moveCursor(cursorAction, modifiers);
    if (!target.isValid() || CursorMayStandOn(target.column()))
        return target;
    const QModelIndex right = NextCell(target, true, false);
    return right.isValid() ? right : NextCell(target, false, false);
}

void TEditGridView::keyPressEvent(QKeyEvent* event)
{
    TRecordSet* set = RecordSet();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    // While an editor is open its line must not be appended to, cancelled or left from here, so
    // all keys go to the base class.
    if (state() == EditingState) {
        TGridView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab usually arrives as Backtab, but Tab with Shift is taken as well. Tab with
        // other modifiers goes to the base class.
        const bool back = event->key() == Qt::Key_Backtab || modifiers == Qt::ShiftModifier;
        if (!(plain || back))
            break;
        const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier);
        if (!next.isValid()) {
            // Tab past the last cell to be typed in leaves the grid.
            event->ignore();
            return;
        }
        setCurrentIndex(next);
        edit(next);
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            break;
        EnterNextCell();
        event->accept();
        return;
    case Qt::Key_Down:
        // The key is used up even when AppendLine refuses, for instance because the last line is
        // itself still new. With no records the test fails and the base class gets the key.
        if (plain && set && set->RecordCount() > 0 && currentIndex().row() == set->RecordCount() - 1) {
            AppendLine();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // An open editor was dealt with above, so this is the Escape that gives up the pending
        // line as a whole.
        if (plain && set && set->State() != TDataSetState::Browse) {
            set->Cancel();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    TGridView::keyPressEvent(event);
}

void TEditGridView::EnterNextCell()
{
    const QModelIndex next = NextCell(currentIndex(), true, true);
    if (!next.isValid())
        return;
    // Moving to another row runs currentChanged first, so the line being left is dealt with before
    // the next editor opens.
    setCurrentIndex(next);
    if (CellMayBeEdited(next))
        edit(next);
}

bool TEditGridView::HasSomethingToRevert() const
{
    const TRecordSet* set = RecordSet();
    return state() == EditingState || (set && set->State() != TDataSetState::Browse);
}

bool TEditGridView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && HasSomethingToRevert()) {
            // Accepting makes Qt send Escape to the grid as a key press instead of to a shortcut.
            // With nothing to revert the event stays with the base class, which leaves Escape to
            // the screen.
            event->accept();
            return true;
        }
    }
    return TGridView::event(event);
}

bool TEditGridView::AppendLine()
{
    TRecordSet* set = RecordSet();
    // A new line not yet filled in is not followed by another.
    if (!m_allowAppend || !set || set->State() == TDataSetState::Insert)
        return false;
    return set->Append();
}

// Called on every change of the current row; the Insert state and the match with RecNo single out
// a line just appended, and other moves keep their column.
void TEditGridView::FocusNewLine(int row)
{
    const TRecordSet* set = RecordSet();
    if (!set || !Model() || set->State() != TDataSetState::Insert || row != set->RecNo())
        return;
    const int first = FirstCursorColumn();
    // The row must already be in the model, or there would be no valid index to move to.
    if (first >= 0 && row < Model()->rowCount())
        setCurrentIndex(Model()->index(row, first));
}

// Setting the index in here can run this method again. After a blank line is dropped the record
// set is no longer in Insert, so the next run goes on to the base grid. m_redirecting marks the
// run caused by handing the cursor on, which still reaches the base grid but is not redirected a
// second time.
void TEditGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Before the grid follows the cursor, which would post the line it leaves. The appended
    // line is the last, so dropping it moves no row the cursor may land on.
    if (previous.isValid() && current.isValid() && current.row() != previous.row() && RecordSet()
        && RecordSet()->RecNo() == previous.row() && DropBlankNewLine()) {
        // Dropping it put the cursor on the last line left; take it where the clerk went.
        setCurrentIndex(current);
        return;
    }
    TGridView::currentChanged(current, previous);
    if (m_redirecting || !current.isValid() || CursorMayStandOn(current.column()))
        return;
    // A cell the cursor may not stand on hands the cursor to its nearest neighbour in the row.
    QModelIndex target = NextCell(current, true, false);
    // With columns 0, 1 and 2 and column 1 closed, a click on 1 lands on 2, or on 0 if 2 is closed
    // too. If the row has no open column, the cursor stays where it is.
    if (!target.isValid())
        target = NextCell(current, false, false);
    if (!target.isValid())
        return;
    m_redirecting = true;
    // NoUpdate moves only the current cell; the target is in the same row, so the row selection
    // can stay as it is.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_redirecting = false;
}
