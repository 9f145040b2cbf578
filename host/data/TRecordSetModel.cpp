/*
 * Shows a record set to Qt views as a flat table. The set's signals arrive here and become model
 * notifications, while edits go the other way through setData and come back as rowChanged. The
 * model keeps its own row count and, once constructed, changes it only between a begin and an end
 * notification, so views see a count that matches what they were told. Columns come from the set's
 * fields until explicit ones are added.
 */
#include "host/data/TRecordSetModel.h"

#include "host/data/TDisplayFormat.h"

namespace lirk {

TRecordSetModel::TRecordSetModel(TRecordSet* recordSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_recordSet(recordSet)
{
    if (!recordSet)
        return;
    m_rowCount = recordSet->RecordCount();
    connect(recordSet, &TRecordSet::rowsReset, this, &TRecordSetModel::Reset);
    connect(recordSet, &TRecordSet::rowChanged, this, &TRecordSetModel::OnRowChanged);
    connect(recordSet, &TRecordSet::rowInserted, this, &TRecordSetModel::OnRowInserted);
    connect(recordSet, &TRecordSet::rowAboutToBeRemoved, this, &TRecordSetModel::OnRowAboutToBeRemoved);
    connect(recordSet, &TRecordSet::rowRemoved, this, &TRecordSetModel::OnRowRemoved);
    // Read-only state decides flags(), not cell values. dataChanged without a role list means
    // anything may differ, so views ask again. The guard avoids building invalid corner indexes
    // for an empty table.
    connect(recordSet, &TRecordSet::readOnlyChanged, this, [this] {
        if (m_rowCount > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
    });
    connect(recordSet, &TRecordSet::calcFieldsChanged, this, [this] {
        if (m_rowCount > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1),
                { Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole });
    });
    // QObject emits destroyed after the TRecordSet part has been torn down, so the count is zeroed
    // here without asking the set.
    connect(recordSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rowCount = 0;
        endResetModel();
    });
}

void TRecordSetModel::AddColumn(TGridColumn* column)
{
    // A column added twice would also be connected twice and appear in two sections.
    if (!column || m_columns.contains(QPointer<TGridColumn>(column)))
        return;
    // The first explicit column replaces the automatic ones.
    if (m_columns.isEmpty()) {
        // A reset, because the column count can jump: a set with eight fields showed eight
        // automatic columns and now shows one.
        beginResetModel();
        m_columns.append(column);
        endResetModel();
    } else {
        // The new column goes last: with two columns present, at is 2 and the announced range is 2
        // to 2.
        const int at = static_cast<int>(m_columns.size());
        beginInsertColumns({}, at, at);
        m_columns.append(column);
        endInsertColumns();
    }
    connect(column, &TGridColumn::changed, this, [this, column] { OnColumnChanged(column); });
    connect(column, &QObject::destroyed, this, &TRecordSetModel::OnColumnDestroyed);
}

TGridColumn* TRecordSetModel::Column(int column) const
{
    // value() yields a null guard for an index out of range, so automatic columns give nullptr
    // here and callers must check.
    return m_columns.value(column).data();
}

// Maps a view column to a field index. Automatic columns map one to one, explicit ones by field
// name at every call; -1 means no set, no such column or no such field.
int TRecordSetModel::FieldIndexOf(int column) const
{
    if (!m_recordSet || column < 0)
        return -1;
    if (m_columns.isEmpty())
        return column < m_recordSet->FieldCount() ? column : -1;
    if (column >= m_columns.size() || !m_columns[column])
        return -1;
    return m_recordSet->FieldIndex(m_columns[column]->FieldName());
}

int TRecordSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TRecordSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return static_cast<int>(m_columns.size());
    return m_recordSet ? m_recordSet->FieldCount() : 0;
}

QVariant TRecordSetModel::data(const QModelIndex& index, int role) const
{
    // checkIndex tests against the model's own counts; the set's current row count is checked
    // separately below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_recordSet)
        return {};
    const int field = FieldIndexOf(index.column());
    // While controls are disabled the set may hold fewer rows than the views were told of.
    if (field < 0 || index.row() >= m_recordSet->RecordCount())
        return {};
    const TFieldDef& def = m_recordSet->Field(field);
    TGridColumn* column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // Booleans have no text; they appear through CheckStateRole instead.
        if (def.Type() == TFieldType::Boolean)
            return {};
        return FormatValue(
            m_recordSet->ValueAt(index.row(), field), def.Type(), column ? column->DisplayFormat() : QString());
    }
    case Qt::EditRole:
        return m_recordSet->ValueAt(index.row(), field);
    case Qt::CheckStateRole:
        if (def.Type() != TFieldType::Boolean)
            return {};
        // A null cell turns into false and so shows as unchecked.
        return m_recordSet->ValueAt(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (column)
            return QVariant::fromValue(column->Alignment());
        const bool number = def.IsInteger() || def.Type() == TFieldType::Float || def.IsFixedPoint();
        return QVariant::fromValue(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool TRecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Editable() being true also guarantees a valid field index, so Field() below needs no further
    // check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_recordSet
        || !Editable(index.column()))
        return false;
    const int field = FieldIndexOf(index.column());
    const TFieldDef& def = m_recordSet->Field(field);
    QVariant input = value;
    // Views send a check state, not a bool: Qt::Checked becomes true, the other states false. A
    // check state for a field of another type is refused by the next branch.
    if (role == Qt::CheckStateRole && def.Type() == TFieldType::Boolean)
        input = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    TRecordSet& set = *m_recordSet;
    // A cell edit is one change of its row: the set moves there (posting an edit of
    // another row), edits, and posts unless the row was already being edited.
    const bool editingThisRow = set.State() != TDataSetState::Browse && set.RecNo() == index.row();
    // SetRecNo comes first because Edit works on the current row. If posting another row's pending
    // edit is refused, the move fails and this cell stays untouched.
    if (!editingThisRow && (!set.SetRecNo(index.row()) || !set.Edit()))
        return false;
    if (!set.SetValue(def.Name(), input)) {
        // Cancels only an edit begun here; one that was already open keeps its other buffered
        // changes.
        if (!editingThisRow)
            set.Cancel();
        return false;
    }
    // In an edit that was already open the value stays in the buffer until someone posts it. If
    // BeforePost refuses the post made here, the row remains in Edit and the next setData on it
    // takes the already-editing path.
    return editingThisRow || set.Post();
}

QVariant TRecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row numbers count from 1: section 0 shows 1.
        if (role == Qt::DisplayRole && section >= 0 && section < m_rowCount)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        TGridColumn* column = Column(section);
        if (column && !column->Caption().isEmpty())
            return column->Caption();
        const int field = FieldIndexOf(section);
        // Without a caption the field's label is used, then the column's bare field name when the
        // set has no such field. A field index of 0 or more implies that the set exists.
        return field >= 0 ? m_recordSet->Field(field).DisplayLabel() : (column ? column->FieldName() : QString());
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TRecordSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !Editable(index.column()))
        return flags;
    const int field = FieldIndexOf(index.column());
    if (m_recordSet->Field(field).Type() == TFieldType::Boolean)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

void TRecordSetModel::Reset()
{
    // The count must be read after beginResetModel, since views may still use the old one until
    // then.
    beginResetModel();
    m_rowCount = m_recordSet ? m_recordSet->RecordCount() : 0;
    endResetModel();
}

void TRecordSetModel::OnRowChanged(int row)
{
    if (row < 0 || row >= m_rowCount || columnCount() == 0)
        return;
    emit dataChanged(
        index(row, 0), index(row, columnCount() - 1), { Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole });
}

void TRecordSetModel::OnRowInserted(int row)
{
    // row equal to m_rowCount is an append: with 3 rows, 3 is accepted, while 4 means the counts
    // have drifted apart and everything is reread.
    if (row < 0 || row > m_rowCount) {
        Reset();
        return;
    }
    beginInsertRows({}, row, row);
    ++m_rowCount;
    endInsertRows();
}

void TRecordSetModel::OnRowAboutToBeRemoved(int row)
{
    if (row < 0 || row >= m_rowCount || m_removing)
        return;
    // Has to run while the row still exists; m_removing records that a begin is open, so that
    // OnRowRemoved closes exactly this one.
    beginRemoveRows({}, row, row);
    m_removing = true;
}

void TRecordSetModel::OnRowRemoved(int)
{
    // No removal was announced, so there is no begin to match and a reset brings the count up to
    // date.
    if (!m_removing) {
        Reset();
        return;
    }
    // Lowered before endRemoveRows, because views ask for rowCount() during that call.
    --m_rowCount;
    m_removing = false;
    endRemoveRows();
}

void TRecordSetModel::OnColumnChanged(TGridColumn* column)
{
    const int section = static_cast<int>(m_columns.indexOf(QPointer<TGridColumn>(column)));
    if (section < 0)
        return;
    // A changed column can alter its caption as well as the format, alignment or field of its
    // cells, so both header and cells are announced.
    emit headerDataChanged(Qt::Horizontal, section, section);
    if (m_rowCount > 0)
        emit dataChanged(index(0, section), index(m_rowCount - 1, section));
}

void TRecordSetModel::OnColumnDestroyed()
{
    // Its guard has let go already: the column that goes is the null one.
    const qsizetype section = m_columns.indexOf(QPointer<TGridColumn>());
    if (section < 0)
        return;
    // Removing the last explicit column brings the automatic ones back, so the count may go from 1
    // to the number of fields; only a reset can express that.
    if (m_columns.size() == 1) {
        beginResetModel();
        m_columns.removeAt(section);
        endResetModel();
        return;
    }
    beginRemoveColumns({}, static_cast<int>(section), static_cast<int>(section));
    m_columns.removeAt(section);
    endRemoveColumns();
}

bool TRecordSetModel::Editable(int column) const
{
    const int field = FieldIndexOf(column);
    // Calculated fields are excluded since SetValue accepts them only inside OnCalcFields. The
    // field test must precede Field(), which needs a real index.
    return m_recordSet && field >= 0 && !m_recordSet->ReadOnly() && !m_recordSet->Field(field).Calculated();
}

} // namespace lirk
