/*
 * Holds rows in typed columns with a cursor and a one-row edit buffer, and reports changes by
 * signals. Append and Edit set up the buffer, SetValue changes it, and Post checks it and copies
 * it into the columns, while Cancel drops it. Reads choose between the row being calculated, the
 * buffer and the stored columns, so an unsaved edit shows up in them. Calculated cells come from
 * the OnCalcFields callback and are cached per stored row. A JSON fill reads into fresh columns
 * and swaps them in on success.
 */
#include "host/data/TRecordSet.h"

#include "host/data/CellCodec_p.h"
#include "host/data/CellReads_p.h"
#include "host/data/DateCells_p.h"
#include "host/data/JsonRowReader_p.h"
#include "host/data/JsonRowWriter_p.h"
#include "host/data/TFieldColumn_p.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <deque>
#include <memory>
#include <vector>

// The default level is warning, so the debug line Refuse writes appears only when logging rules
// enable it.
Q_LOGGING_CATEGORY(lcRecordSet, "lirk.data.recordset", QtWarningMsg)

namespace lirk {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("lirk", text);
}

bool Editing(TDataSetState state)
{
    return state == TDataSetState::Edit || state == TDataSetState::Insert;
}

using cells::CellRef;

} // namespace

// Between calls there is one column per field, and every column has as many rows as calcValid has
// entries. The buffer has one row while editing or inserting and no columns otherwise.
struct TRecordSet::Private {
    std::deque<TFieldDef> fields; // a deque keeps the references AddField hands out valid
    std::vector<TFieldColumn> columns;
    std::vector<TFieldColumn> buffer; // the current row, one cell per column, while editing or inserting
    std::vector<bool> calcValid; // per stored row: its calculated cells are up to date
    bool hasCalc = false;

    TDataSetState state = TDataSetState::Inactive;
    // Row index of the cursor, from 0; -1 when there is no current row.
    int current = -1;
    // bof and eof record how the cursor got where it is, not its position: standing on row 0 does
    // not by itself set bof.
    bool bof = true;
    bool eof = true;
    // Where the cursor stood before Append, so that Cancel can put it back.
    int rowBeforeInsert = -1;

    bool readOnly = false;
    bool checkRequired = true;
    // Nesting depth of DisableControls; row, cursor and state signals are held back while it is
    // above 0.
    int disabled = 0;
    QString lastError;

    // While OnCalcFields runs: the row it calculates.
    std::vector<TFieldColumn>* calcColumns = nullptr;
    // Row index within calcColumns: 0 when that is the buffer, the stored row's index when it is
    // the columns.
    qsizetype calcRow = 0;
    // Set while Post runs its checks and BeforePost, so the callback cannot start another Post, a
    // Cancel, a Delete or a fill underneath it.
    bool inPost = false;
    bool inBeforePost = false;
    QString postRefusal;
    // Kept between fills because it remembers the order of the members; FillWith replaces it once
    // fields have been added.
    std::unique_ptr<JsonRowReader> jsonReader;

    // The first column speaks for all of them, so a set without fields has no rows.
    int RowCount() const { return columns.empty() ? 0 : static_cast<int>(columns.front().Rows()); }

    std::vector<TFieldColumn> EmptyColumns() const
    {
        std::vector<TFieldColumn> out;
        out.reserve(fields.size());
        for (const TFieldDef& field : fields)
            out.emplace_back(field.Type(), field.Size());
        return out;
    }

    // Keeps the reason for LastError and returns false, so a caller can refuse and return in one
    // statement.
    bool Refuse(const QString& why)
    {
        lastError = why;
        qCDebug(lcRecordSet) << q->objectName() << "refused:" << why;
        return false;
    }

    // The refusals every change shares: a closed set or a read-only one.
    bool Changeable()
    {
        if (state == TDataSetState::Inactive)
            return Refuse(Tr("The list is not open."));
        if (readOnly)
            return Refuse(Tr("This list cannot be changed."));
        return true;
    }

    // Works out one row. Its calculated cells are nulled first, so a field the callback leaves
    // alone ends up null instead of keeping an old result. While calcColumns is set, CurrentCell
    // and SetValue are directed at this row, wherever the cursor is. Callers make sure that
    // OnCalcFields is set and that no calculation is already running.
    void RunCalc(std::vector<TFieldColumn>& target, qsizetype row)
    {
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f].Calculated())
                target[f].SetNull(row);
        calcColumns = &target;
        calcRow = row;
        q->OnCalcFields(*q);
        calcColumns = nullptr;
    }

    void RecalcBuffer()
    {
        if (hasCalc && q->OnCalcFields)
            RunCalc(buffer, 0);
    }

    // Calculated values of stored rows are a cache filled on demand: reading a row may run
    // OnCalcFields for it.
    CellRef StoredCell(int field, int row)
    {
        // A stale row is worked out here unless another calculation is running; then its cells are
        // returned as they are, since a nested run would overwrite calcColumns and calcRow.
        if (hasCalc && fields[static_cast<size_t>(field)].Calculated() && !calcValid[static_cast<size_t>(row)]
            && !calcColumns && q->OnCalcFields) {
            RunCalc(columns, row);
            calcValid[static_cast<size_t>(row)] = true;
        }
        return { &columns[static_cast<size_t>(field)], row };
    }

    CellRef CellAt(int row, int field)
    {
        // The stored row being calculated is read directly. A row under edit comes from the
        // buffer, where its unsaved values are, and the others go through the cache.
        if (calcColumns && calcColumns == &columns && row == calcRow)
            return { &columns[static_cast<size_t>(field)], row };
        if (Editing(state) && row == current)
            return { &buffer[static_cast<size_t>(field)], 0 };
        return StoredCell(field, row);
    }

    // The current row: the one being calculated, the edit buffer, or the cursor's row.
    CellRef CurrentCell(int field)
    {
        // The calculation goes first: when row 5 is worked out while the cursor is on row 2, the
        // callback's reads by field name must give row 5.
        if (calcColumns)
            return { &(*calcColumns)[static_cast<size_t>(field)], calcRow };
        if (Editing(state))
            return { &buffer[static_cast<size_t>(field)], 0 };
        if (current >= 0)
            return StoredCell(field, current);
        return {};
    }

    // The current row's cell of a field when it holds a value; no column for no field, no
    // row or a null cell.
    CellRef ValueCell(int field)
    {
        if (field < 0)
            return {};
        const CellRef cell = CurrentCell(field);
        return cell.column && !cell.column->IsNull(cell.row) ? cell : CellRef {};
    }

    TRecordSet* q = nullptr;
};

TRecordSet::TRecordSet(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
}

TRecordSet::~TRecordSet() = default;

// --- fields -------------------------------------------------------------------------------

TFieldDef& TRecordSet::AddField(const QString& name, TFieldType type, int size, bool required)
{
    // A name already declared, in whatever case, returns the existing field unchanged; the type,
    // size and required flag passed here are then ignored.
    if (const int existing = FieldIndex(name); existing >= 0)
        return d->fields[static_cast<size_t>(existing)];
    TFieldDef& field = d->fields.emplace_back(name, type, size, required, false);
    TFieldColumn& column = d->columns.emplace_back(type, field.Size());
    // Brings the new column level with the others: with three rows held it gets three nulls.
    while (column.Rows() < static_cast<qsizetype>(d->calcValid.size())) // calcValid has one entry per row
        column.AppendNull();
    // The buffer is indexed by field number, so a field added in the middle of an edit needs its
    // cell there too.
    if (Editing(d->state))
        d->buffer.emplace_back(type, field.Size()).AppendNull();
    return field;
}

TFieldDef& TRecordSet::AddCalcField(const QString& name, TFieldType type, int size)
{
    if (const int existing = FieldIndex(name); existing >= 0)
        return d->fields[static_cast<size_t>(existing)];
    TFieldDef& field = d->fields.emplace_back(name, type, size, false, true);
    TFieldColumn& column = d->columns.emplace_back(type, field.Size());
    while (column.Rows() < static_cast<qsizetype>(d->calcValid.size()))
        column.AppendNull();
    if (Editing(d->state))
        d->buffer.emplace_back(type, field.Size()).AppendNull();
    d->hasCalc = true;
    // The new column holds nulls in every row, so all rows count as stale and are worked out again
    // when a calculated field is read.
    d->calcValid.assign(d->calcValid.size(), false);
    return field;
}

int TRecordSet::FieldCount() const
{
    return static_cast<int>(d->fields.size());
}

int TRecordSet::FieldIndex(QStringView name) const
{
    // An exact match is tried over all fields before case is ignored; -1 means that neither pass
    // found the name.
    const int count = FieldCount();
    for (int i = 0; i < count; ++i)
        if (QStringView(d->fields[static_cast<size_t>(i)].Name()) == name)
            return i;
    for (int i = 0; i < count; ++i)
        if (QStringView(d->fields[static_cast<size_t>(i)].Name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TFieldDef& TRecordSet::Field(int index) const
{
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned
    // number and is caught as well.
    return d->fields.at(static_cast<size_t>(index));
}

const TFieldDef* TRecordSet::FindField(QStringView name) const
{
    const int index = FieldIndex(name);
    // The pointer stays valid when more fields are added, since the deque does not move its
    // elements.
    return index < 0 ? nullptr : &d->fields[static_cast<size_t>(index)];
}

// --- life and state -----------------------------------------------------------------------

void TRecordSet::Open()
{
    if (d->state != TDataSetState::Inactive)
        return;
    d->state = TDataSetState::Browse;
    d->current = d->RowCount() > 0 ? 0 : -1;
    d->bof = true;
    // An empty set opens with eof on, so a loop running until Eof() does not enter its body.
    d->eof = d->current < 0;
    if (!d->disabled) {
        emit stateChanged(d->state);
        emit currentRowChanged(d->current);
    }
}

void TRecordSet::Close()
{
    // OnCalcFields may not close the set, because the row it is writing to would disappear.
    if (d->calcColumns)
        return;
    const bool wasActive = d->state != TDataSetState::Inactive;
    // A pending edit is dropped without being posted. The fields stay declared; only the rows go.
    d->buffer.clear();
    for (TFieldColumn& column : d->columns)
        column.Clear();
    d->calcValid.clear();
    d->current = -1;
    d->bof = d->eof = true;
    d->state = TDataSetState::Inactive;
    if (!d->disabled) {
        emit rowsReset();
        emit currentRowChanged(-1);
        if (wasActive)
            emit stateChanged(d->state);
    }
}

bool TRecordSet::Active() const
{
    return d->state != TDataSetState::Inactive;
}

TDataSetState TRecordSet::State() const
{
    return d->state;
}

// --- navigation ---------------------------------------------------------------------------

int TRecordSet::RecordCount() const
{
    return d->RowCount();
}

int TRecordSet::RecNo() const
{
    return d->current;
}

bool TRecordSet::SetRecNo(int row)
{
    if (d->calcColumns || row < 0 || row >= d->RowCount())
        return false;
    // Leaving a row under edit saves it first. When Post refuses, the cursor stays and the edit
    // remains open.
    if (Editing(d->state) && row != d->current && !Post())
        return false;
    // Both flags are cleared even when the row stays the same, so First and Last set theirs after
    // this call.
    d->bof = d->eof = false;
    if (row != d->current) {
        d->current = row;
        if (!d->disabled)
            emit currentRowChanged(row);
    }
    return true;
}

void TRecordSet::First()
{
    if (d->RowCount() == 0 || !SetRecNo(0))
        return;
    d->bof = true;
}

void TRecordSet::Last()
{
    if (d->RowCount() == 0 || !SetRecNo(d->RowCount() - 1))
        return;
    d->eof = true;
}

void TRecordSet::Next()
{
    if (d->current < 0)
        return;
    // On the last row the cursor stays and eof is turned on. With three rows, First and then two
    // calls reach row 2 and the third call sets eof, so a loop body runs three times. A pending
    // edit must be saved first, otherwise eof is left as it was.
    if (d->current + 1 >= d->RowCount()) {
        if (!Editing(d->state) || Post())
            d->eof = true;
        return;
    }
    SetRecNo(d->current + 1);
}

void TRecordSet::Prior()
{
    if (d->current < 0)
        return;
    // The mirror of Next: on row 0 the cursor stays and bof is turned on, once a pending edit has
    // been saved.
    if (d->current == 0) {
        if (!Editing(d->state) || Post())
            d->bof = true;
        return;
    }
    SetRecNo(d->current - 1);
}

bool TRecordSet::Eof() const
{
    // Without a current row this is true whatever the flag says.
    return d->current < 0 || d->eof;
}

bool TRecordSet::Bof() const
{
    return d->current < 0 || d->bof;
}

bool TRecordSet::IsEmpty() const
{
    return d->RowCount() == 0;
}

// --- changes ------------------------------------------------------------------------------

bool TRecordSet::Append()
{
    if (d->calcColumns || !d->Changeable())
        return false;
    // A row still being edited is saved first; when that is refused, no new row is started.
    if (Editing(d->state) && !Post())
        return false;
    const int row = d->RowCount();
    d->rowBeforeInsert = d->current;
    // The new row takes its place in the columns at once, filled with nulls, so RecordCount
    // includes it before Post. Its real values live in the buffer until then.
    for (TFieldColumn& column : d->columns)
        column.AppendNull();
    d->calcValid.push_back(false);
    d->buffer = d->EmptyColumns();
    for (size_t f = 0; f < d->buffer.size(); ++f) {
        d->buffer[f].AppendNull();
        if (!d->fields[f].AutoIncrement() || !d->fields[f].IsInteger())
            continue;
        // Starting from 0 keeps the new key negative: stored keys 7 and 12 give -1, and once -1 is
        // held the next is -2. Nulls are skipped.
        std::int64_t lowest = 0;
        const TFieldColumn& column = d->columns[f];
        for (qsizetype r = 0; r < row; ++r)
            if (!column.IsNull(r))
                lowest = std::min(lowest, column.Word(r));
        d->buffer[f].SetWord(0, lowest - 1);
    }
    d->current = row;
    d->bof = d->eof = false;
    d->state = TDataSetState::Insert;
    // State and cursor are already set, so a callback that reads this row by number gets the
    // buffer and not the stored nulls.
    d->RecalcBuffer();
    if (!d->disabled) {
        emit rowInserted(row);
        emit currentRowChanged(row);
        emit stateChanged(d->state);
    }
    return true;
}

bool TRecordSet::Edit()
{
    if (d->calcColumns || !d->Changeable())
        return false;
    // Calling Edit during an edit or insert succeeds and keeps the values entered so far.
    if (Editing(d->state))
        return true;
    if (d->current < 0)
        return Append(); // as in every data-aware table: editing an empty set starts its first row
    // The edit works on a copy. The stored row stays untouched until Post, which is why Cancel can
    // simply drop the buffer.
    d->buffer = d->EmptyColumns();
    for (size_t f = 0; f < d->buffer.size(); ++f) {
        d->buffer[f].AppendNull();
        d->buffer[f].CopyCell(0, d->columns[f], d->current);
    }
    d->state = TDataSetState::Edit;
    d->RecalcBuffer();
    if (!d->disabled)
        emit stateChanged(d->state);
    return true;
}

bool TRecordSet::Post()
{
    // A nested call returns false without touching LastError.
    if (d->calcColumns || d->inPost)
        return false;
    if (!Editing(d->state))
        return d->Refuse(Tr("There is no change to save."));
    d->inPost = true;
    d->postRefusal.clear();
    d->RecalcBuffer(); // what the row is stored with is worked out now, with what it reads from elsewhere
    // The state is still Edit or Insert here, so the callback may change fields with SetValue or
    // stop the save with RefusePost.
    if (BeforePost) {
        d->inBeforePost = true;
        BeforePost(*this);
        d->inBeforePost = false;
    }
    // A refusal leaves buffer and state alone, so the user can correct the row and post again.
    if (!d->postRefusal.isEmpty()) {
        d->inPost = false;
        return d->Refuse(d->postRefusal);
    }
    if (d->checkRequired) {
        for (size_t f = 0; f < d->fields.size(); ++f) {
            const TFieldDef& field = d->fields[f];
            const TFieldColumn& cell = d->buffer[f];
            if (!field.Required() || field.Calculated())
                continue;
            // Text made of blanks counts as missing, so "  " is refused, while a number 0 is a
            // value and passes.
            if (cell.IsNull(0) || (cell.IsText() && cell.Text(0).trimmed().isEmpty())) {
                d->inPost = false;
                return d->Refuse(Tr("\"%1\" must have a value.").arg(field.DisplayLabel()));
            }
        }
    }
    const int row = d->current;
    for (size_t f = 0; f < d->fields.size(); ++f)
        d->columns[f].CopyCell(row, d->buffer[f], 0);
    // The calculated cells just copied were worked out in the buffer, so they are current if a
    // callback exists. Without one the row stays stale and is worked out once a callback is set.
    d->calcValid[static_cast<size_t>(row)] = d->hasCalc && OnCalcFields;
    d->buffer.clear();
    d->state = TDataSetState::Browse;
    // Cleared before the signals and AfterPost, so their handlers can begin the next change.
    d->inPost = false;
    if (!d->disabled) {
        emit rowChanged(row);
        emit stateChanged(d->state);
    }
    // Runs even while controls are disabled; the row is stored and the state is Browse by now.
    if (AfterPost)
        AfterPost(*this);
    return true;
}

void TRecordSet::Cancel()
{
    if (d->calcColumns || d->inPost || !Editing(d->state))
        return;
    const int row = d->current;
    const bool inserted = d->state == TDataSetState::Insert;
    d->buffer.clear();
    d->state = TDataSetState::Browse;
    if (inserted) {
        // Sent while the columns still hold the row, so listeners see the old row count until
        // rowRemoved.
        if (!d->disabled)
            emit rowAboutToBeRemoved(row);
        for (TFieldColumn& column : d->columns)
            column.Remove(row);
        d->calcValid.erase(d->calcValid.begin() + row);
        const int count = d->RowCount();
        // The cursor returns to where Append found it: started from row 2 of five, it goes back to
        // 2. If the insert was the first row, the set is empty again and the cursor is -1.
        d->current = count == 0 ? -1 : std::clamp(d->rowBeforeInsert, 0, count - 1);
    }
    if (!d->disabled) {
        if (inserted) {
            emit rowRemoved(row);
            emit currentRowChanged(d->current);
        } else {
            emit rowChanged(row);
        }
        emit stateChanged(d->state);
    }
}

bool TRecordSet::Delete()
{
    if (d->calcColumns || d->inPost || !d->Changeable())
        return false;
    // A row not yet posted exists only through its insert, so cancelling removes it.
    if (d->state == TDataSetState::Insert) {
        Cancel();
        return true;
    }
    if (d->state == TDataSetState::Edit)
        Cancel();
    if (d->current < 0)
        return d->Refuse(Tr("There is no row to delete."));
    const int row = d->current;
    if (!d->disabled)
        emit rowAboutToBeRemoved(row);
    for (TFieldColumn& column : d->columns)
        column.Remove(row);
    d->calcValid.erase(d->calcValid.begin() + row);
    const int count = d->RowCount();
    // The cursor keeps its index and so lands on the following row; deleting the last of five rows
    // (index 4) moves it to 3.
    d->current = count == 0 ? -1 : std::min(row, count - 1);
    d->bof = d->eof = count == 0;
    if (!d->disabled) {
        emit rowRemoved(row);
        emit currentRowChanged(d->current);
    }
    return true;
}

void TRecordSet::EmptyDataSet()
{
    if (d->calcColumns || d->inPost)
        return;
    if (d->readOnly) {
        d->Refuse(Tr("This list cannot be changed."));
        return;
    }
    // Unlike Close, this leaves an open set open; a pending edit is dropped and the state goes
    // back to Browse.
    const bool wasEditing = Editing(d->state);
    d->buffer.clear();
    if (wasEditing)
        d->state = TDataSetState::Browse;
    for (TFieldColumn& column : d->columns)
        column.Clear();
    d->calcValid.clear();
    d->current = -1;
    d->bof = d->eof = true;
    if (!d->disabled) {
        emit rowsReset();
        emit currentRowChanged(-1);
        if (wasEditing)
            emit stateChanged(d->state);
    }
}

// --- the current row ----------------------------------------------------------------------

QVariant TRecordSet::Value(QStringView field) const
{
    // An unknown field gives an invalid QVariant; a known field without a current row gives the
    // null of its type.
    const int f = FieldIndex(field);
    if (f < 0)
        return {};
    const CellRef cell = d->CurrentCell(f);
    if (!cell.column)
        return cells::NullVariant(d->fields[static_cast<size_t>(f)].Type());
    return cells::ToVariant(*cell.column, cell.row);
}

bool TRecordSet::IsNull(QStringView field) const
{
    const int f = FieldIndex(field);
    if (f < 0)
        return true;
    const CellRef cell = d->CurrentCell(f);
    return !cell.column || cell.column->IsNull(cell.row);
}

bool TRecordSet::SetValue(QStringView field, const QVariant& value)
{
    // Each refusal returns false with its reason in LastError and leaves the cell as it was.
    const int f = FieldIndex(field);
    if (f < 0)
        return d->Refuse(Tr("There is no field \"%1\".").arg(field));
    const TFieldDef& def = d->fields[static_cast<size_t>(f)];
    cells::CellInput input;
    QString error;
    if (d->calcColumns) {
        // Inside OnCalcFields only the calculated cells of the row being calculated change.
        if (!def.Calculated())
            return d->Refuse(
                Tr("\"%1\" cannot be changed while the calculated fields are worked out.").arg(def.DisplayLabel()));
        if (!cells::FromVariant(def, value, input, error))
            return d->Refuse(error);
        // No signal and no recalculation follow here, since recalculating would call OnCalcFields
        // from within itself.
        cells::Store((*d->calcColumns)[static_cast<size_t>(f)], d->calcRow, input);
        return true;
    }
    if (!d->Changeable())
        return false;
    if (def.Calculated())
        return d->Refuse(Tr("\"%1\" is calculated and cannot be set.").arg(def.DisplayLabel()));
    if (!Editing(d->state))
        return d->Refuse(Tr("\"%1\" can only be changed while the row is being edited.").arg(def.DisplayLabel()));
    if (!cells::FromVariant(def, value, input, error))
        return d->Refuse(error);
    TFieldColumn& cell = d->buffer[static_cast<size_t>(f)];
    // Writing the value already held succeeds without a recalculation or a signal, so an editor
    // writing back what it shows does not set off another update.
    if (cells::Equals(cell, 0, input))
        return true;
    cells::Store(cell, 0, input);
    // The calculated cells follow each change, so rowChanged finds them up to date.
    d->RecalcBuffer();
    if (!d->disabled)
        emit rowChanged(d->current);
    return true;
}

bool TRecordSet::SetNull(QStringView field)
{
    return SetValue(field, QVariant());
}

qint64 TRecordSet::AsLargeInt(QStringView field) const
{
    // ValueCell turns an unknown field, a missing row and a null into "no cell", which reads as 0.
    return cells::ReadLargeInt(d->ValueCell(FieldIndex(field)));
}

int TRecordSet::AsInteger(QStringView field) const
{
    // Keeps the low 32 bits: 4294967297 comes back as 1, so wider values need AsLargeInt.
    return static_cast<int>(AsLargeInt(field));
}

double TRecordSet::AsFloat(QStringView field) const
{
    return cells::ReadFloat(d->ValueCell(FieldIndex(field)));
}

QString TRecordSet::AsString(QStringView field) const
{
    const int f = FieldIndex(field);
    if (f < 0)
        return {};
    const CellRef cell = d->CurrentCell(f);
    return cell.column ? cells::ToText(*cell.column, cell.row) : QString();
}

QDate TRecordSet::AsDate(QStringView field) const
{
    const QVariant value = Value(field);
    // A date-time field gives the date part of its local time.
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

QDateTime TRecordSet::AsDateTime(QStringView field) const
{
    const QVariant value = Value(field);
    // A date becomes the first moment of that day, normally midnight; a null date gives an invalid
    // date-time.
    if (value.typeId() == QMetaType::QDate)
        return value.isNull() ? QDateTime() : value.toDate().startOfDay();
    return value.toDateTime();
}

bool TRecordSet::AsBoolean(QStringView field) const
{
    return cells::ReadBoolean(d->ValueCell(FieldIndex(field)));
}

core::Currency TRecordSet::AsCurrency(QStringView field) const
{
    return cells::ReadCurrency(d->ValueCell(FieldIndex(field)));
}

bool TRecordSet::SetCurrency(QStringView field, core::Currency value)
{
    // Goes through SetValue, so the same checks, recalculation and signal apply.
    return SetValue(field, QVariant::fromValue(value));
}

QVariant TRecordSet::ValueAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    if (row < 0 || row >= d->RowCount())
        return cells::NullVariant(d->fields[static_cast<size_t>(fieldIndex)].Type());
    // Reads by row number without moving the cursor, yet it may run OnCalcFields for a stale row.
    const CellRef cell = d->CellAt(row, fieldIndex);
    return cells::ToVariant(*cell.column, cell.row);
}

bool TRecordSet::IsNullAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount() || row < 0 || row >= d->RowCount())
        return true;
    const CellRef cell = d->CellAt(row, fieldIndex);
    return cell.column->IsNull(cell.row);
}

bool TRecordSet::TextAt(int row, int fieldIndex, QByteArrayView* utf8) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount() || row < 0 || row >= d->RowCount())
        return false;
    // The view handed out points into the column's own text storage, so it must be used or copied
    // before the set changes.
    const CellRef cell = d->CellAt(row, fieldIndex);
    if (!cell.column->IsText() || cell.column->IsNull(cell.row))
        return false;
    *utf8 = cell.column->Text(cell.row);
    return true;
}

bool TRecordSet::Locate(QStringView field, const QVariant& value)
{
    const int f = FieldIndex(field);
    if (f < 0 || d->calcColumns)
        return false;
    // The value is converted once to the field's cell form and then compared cell by cell. One
    // that does not fit the field cannot match, so the search ends with false and LastError stays
    // as it was.
    cells::CellInput wanted;
    QString error;
    if (!cells::FromVariant(d->fields[static_cast<size_t>(f)], value, wanted, error))
        return false;
    for (int row = 0; row < d->RowCount(); ++row) {
        const CellRef cell = d->CellAt(row, f);
        // The first match wins. Moving there goes through SetRecNo, so a pending edit on another
        // row is posted and can make the search return false.
        if (cells::Equals(*cell.column, cell.row, wanted))
            return SetRecNo(row);
    }
    return false;
}

double TRecordSet::Sum(QStringView field) const
{
    const int f = FieldIndex(field);
    if (f < 0)
        return 0;
    // CellAt supplies the cells, so the row under edit counts with its unsaved value.
    return cells::SumAsFloat(
        d->fields[static_cast<size_t>(f)].Type(), d->RowCount(), [this, f](int row) { return d->CellAt(row, f); });
}

std::optional<core::Currency> TRecordSet::SumCurrency(QStringView field) const
{
    const int f = FieldIndex(field);
    // An unknown field gives an empty result, not a sum of 0.
    if (f < 0)
        return std::nullopt;
    return cells::SumAsCurrency(
        d->fields[static_cast<size_t>(f)].Type(), d->RowCount(), [this, f](int row) { return d->CellAt(row, f); });
}

// --- guards -------------------------------------------------------------------------------

void TRecordSet::SetReadOnly(bool readOnly)
{
    if (readOnly == d->readOnly)
        return;
    if (readOnly)
        Cancel(); // a pending change could not be saved any more
    // The flag blocks Append, Edit, SetValue, Delete and EmptyDataSet; a JSON fill does not look
    // at it and can still replace the rows.
    d->readOnly = readOnly;
    emit readOnlyChanged(readOnly);
}

bool TRecordSet::ReadOnly() const
{
    return d->readOnly;
}

void TRecordSet::SetCheckRequired(bool check)
{
    d->checkRequired = check;
}

bool TRecordSet::CheckRequired() const
{
    return d->checkRequired;
}

void TRecordSet::DisableControls()
{
    ++d->disabled;
}

void TRecordSet::EnableControls()
{
    if (d->disabled == 0)
        return;
    // Calls nest: after two DisableControls the second EnableControls sends the signal. Signals
    // held back meanwhile are not replayed; this one rowsReset tells views to read everything
    // again.
    if (--d->disabled == 0)
        emit rowsReset();
}

bool TRecordSet::ControlsDisabled() const
{
    return d->disabled > 0;
}

void TRecordSet::RefusePost(const QString& reason)
{
    // Outside BeforePost the call has no effect. An empty reason gets a standard text, because
    // Post recognises a refusal by a non-empty string.
    if (d->inBeforePost)
        d->postRefusal = reason.isEmpty() ? Tr("The row was not saved.") : reason;
}

void TRecordSet::RecalcFields()
{
    if (!d->hasCalc || d->calcColumns)
        return;
    // Stored rows are only marked stale and worked out when next read, while a row under edit is
    // recalculated at once. Needed when OnCalcFields depends on something outside this set that
    // has changed.
    d->calcValid.assign(d->calcValid.size(), false);
    if (Editing(d->state))
        d->RecalcBuffer();
    if (!d->disabled)
        emit calcFieldsChanged();
}

// --- JSON ---------------------------------------------------------------------------------

bool TRecordSet::FillFromJson(QByteArrayView json, QString* error)
{
    return FillWith([json](JsonRowReader& reader, std::vector<TFieldColumn>& columns,
                        QString& problem) { return reader.Read(json, columns, problem); },
        error);
}

bool TRecordSet::FillFromJsonMember(QByteArrayView document, QByteArrayView name, QList<JsonMember>& members,
    const MembersCheck& accept, QString* error)
{
    return FillWith(
        [&](JsonRowReader& reader, std::vector<TFieldColumn>& columns, QString& problem) {
            // accept sees the split members after the rows were read but before they are swapped
            // in, so its refusal keeps the old rows.
            return reader.ReadMember(document, name, columns, members, problem) && accept(members, problem);
        },
        error);
}

bool TRecordSet::FillWith(
    const std::function<bool(JsonRowReader& reader, std::vector<TFieldColumn>& columns, QString& error)>& read,
    QString* error)
{
    if (d->calcColumns || d->inPost)
        return false;
    // Reading goes into separate columns, so a failed read leaves the present rows, the cursor and
    // a pending edit as they were.
    std::vector<TFieldColumn> columns = d->EmptyColumns();
    QString problem;
    if (!d->jsonReader || !d->jsonReader->Serves(d->fields))
        d->jsonReader = std::make_unique<JsonRowReader>(d->fields);
    if (!read(*d->jsonReader, columns, problem)) {
        d->Refuse(problem);
        if (error)
            *error = problem;
        return false;
    }
    const TDataSetState before = d->state;
    // From here on the fill has succeeded: a pending edit is dropped, and a closed set becomes
    // open.
    d->buffer.clear();
    d->state = TDataSetState::Browse;
    d->columns = std::move(columns);
    const int rows = d->RowCount();
    d->calcValid.assign(static_cast<size_t>(rows), false);
    if (d->hasCalc && OnCalcFields) {
        // All rows are worked out now, in order. A callback that looks at a later row finds its
        // calculated cells still null.
        for (int row = 0; row < rows; ++row) {
            d->RunCalc(d->columns, row);
            d->calcValid[static_cast<size_t>(row)] = true;
        }
    }
    d->current = rows > 0 ? 0 : -1;
    d->bof = true;
    d->eof = rows == 0;
    if (!d->disabled) {
        emit rowsReset();
        emit currentRowChanged(d->current);
        if (before != d->state)
            emit stateChanged(d->state);
    }
    return true;
}

QByteArray TRecordSet::ToJsonObject() const
{
    // Without a current row the result is an empty object, not an empty text.
    if (d->current < 0)
        return QByteArrayLiteral("{}");
    QByteArray out;
    const JsonRowWriter writer(d->fields);
    if (Editing(d->state)) {
        writer.Append(out, d->buffer, 0);
    } else {
        // Reading the columns directly skips the calculation cache, which is harmless because the
        // writer leaves calculated fields out.
        writer.Append(out, d->columns, d->current);
    }
    return out;
}

QByteArray TRecordSet::ToJsonArray() const
{
    QByteArray out;
    const int rows = d->RowCount();
    // A row of this set usually writes as about as many bytes as it uses in memory.
    out.reserve(std::min<qint64>(MemoryUsage() + 2, std::numeric_limits<int>::max() / 2));
    const JsonRowWriter writer(d->fields);
    out.append('[');
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            out.append(',');
        // The row under edit is written from the buffer, so unsaved values are in the array and an
        // unposted insert is its last element.
        if (Editing(d->state) && row == d->current)
            writer.Append(out, d->buffer, 0);
        else
            writer.Append(out, d->columns, row);
    }
    out.append(']');
    return out;
}

QString TRecordSet::LastError() const
{
    return d->lastError;
}

qint64 TRecordSet::MemoryUsage() const
{
    // vector<bool> packs eight flags into a byte. Field definitions and the JSON reader are not
    // counted, so the result is an estimate.
    qint64 bytes = static_cast<qint64>(sizeof(Private)) + static_cast<qint64>(d->calcValid.capacity() / 8);
    for (const TFieldColumn& column : d->columns)
        bytes += column.MemoryUsage();
    for (const TFieldColumn& column : d->buffer)
        bytes += column.MemoryUsage();
    return bytes;
}

} // namespace lirk
