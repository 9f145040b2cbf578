#pragma once
// TEditGridView: a keyboard-first grid for entering lines of a record set.
//
// Each column says how its cells are edited (text, number, date picker or a fixed
// drop-down list), whether they may be edited at all and whether the cursor may stand on
// them. Enter moves to the next cell the cursor may stand on, Tab to the next one that may
// be edited (Shift+Tab back), and an editable cell reached that way opens its editor at
// once; the row wraps to the next one. Down on the last row appends a line; a new line gets
// the cursor in its first cell. A cell edit puts its line into editing; the line is posted
// when the cursor leaves it (or by whoever posts the record set, such as a save). Escape
// in an editor reverts the cell, a second Escape the pending line; only then does Escape
// reach the screen's shortcut. The current cell is framed within the highlighted row. A new line left with nothing in
// it is dropped, not posted, when the cursor leaves it (DropBlankNewLine does the same for a save).
//
// Footer summaries are kept but not drawn: RecomputeSummaries works out the sum of each
// summary column over all lines, FooterSummaryValue reads it (null when there is no line).

#include "host/ui/TGridView.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class TEditGridDelegate;

class TEditGridView : public lirk::TGridView {
    Q_OBJECT

public:
    enum TCellEditor {
        ceText,
        ceNumber,
        ceDate,
        cePickList, // a fixed drop-down of texts; a stored text outside the list is kept as it is
    };

    struct TColumnEditing {
        TCellEditor Editor = ceText;
        bool Editable = true;
        bool Focusable = true;
        QStringList Items; // cePickList only
    };

    explicit TEditGridView(QWidget* parent = nullptr);
    ~TEditGridView() override;

    /// Binds the grid to the record set (see TGridView::SetRecordSet).
    void SetRecordSet(lirk::TRecordSet* recordSet);

    void SetColumnEditing(lirk::TGridColumn* column, const TColumnEditing& editing);
    /// Columns without settings are plain, editable, focusable text.
    TColumnEditing ColumnEditing(const lirk::TGridColumn* column) const;
    void SetColumnEditable(lirk::TGridColumn* column, bool editable);
    bool ColumnEditable(const lirk::TGridColumn* column) const;

    /// Whether Down on the last line appends one.
    void SetAllowAppend(bool allow) { m_allowAppend = allow; }
    bool AllowAppend() const { return m_allowAppend; }

    /// Writes what the open cell editor holds into the line and closes the editor; the line
    /// itself stays pending. Nothing happens when no editor is open.
    void PostEditor();
    bool Editing() const;
    /// Drops the appended line when none of its stored fields holds a value: an empty line
    /// has nothing to receive. True when it was dropped.
    bool DropBlankNewLine();

    int AddFooterSummary(lirk::TGridColumn* column);
    void RecomputeSummaries();
    QVariant FooterSummaryValue(int index) const;

    /// The model column of a grid column, -1 when it is not one of this grid's.
    int ModelColumnOf(const lirk::TGridColumn* column) const;
    /// Whether the cursor may stand on the model column (visible and focusable).
    bool CursorMayStandOn(int modelColumn) const;
    /// Whether the cell takes an editor: the cursor may stand on it, its column may be
    /// edited and so may the record set.
    bool CellMayBeEdited(const QModelIndex& index) const;
    /// What Enter does: the cursor to the next cell it may stand on (wrapping to the next
    /// line), opening it when it may be edited; on the last cell it stays.
    void EnterNextCell();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QModelIndex NextCell(const QModelIndex& from, bool forward, bool wrapRows, bool editableOnly = false) const;
    /// An Escape this grid takes itself: an open editor or a pending line to revert.
    bool HasSomethingToRevert() const;
    int FirstCursorColumn() const;
    bool AppendLine();
    void FocusNewLine(int row);

    TEditGridDelegate* m_delegate = nullptr;
    QHash<const lirk::TGridColumn*, TColumnEditing> m_editing;
    QList<QPointer<lirk::TGridColumn>> m_summaryColumns;
    QList<QVariant> m_summaryValues;
    bool m_allowAppend = true;
    bool m_redirecting = false;
};
