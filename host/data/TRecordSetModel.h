#pragma once
// A table model over a record set, for grids. One column per TGridColumn given, or, when
// none are given, one per field in field order. The rows follow the record set's signals;
// the row being edited shows its edit buffer.
//
// Roles: DisplayRole the formatted text (booleans give none, CheckStateRole instead),
// EditRole the value, TextAlignmentRole the column's alignment. setData writes through the
// record set (Edit, SetValue, Post), so a read-only set refuses it.

#include "host/LirkExport.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace lirk {

class LIRK_EXPORT TRecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TRecordSetModel(TRecordSet* recordSet, QObject* parent = nullptr);

    TRecordSet* RecordSet() const { return m_recordSet; }

    /// Replaces the automatic columns by the given ones (not owned; a destroyed column
    /// leaves the model).
    void AddColumn(TGridColumn* column);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    /// nullptr for automatic columns (and for one being destroyed).
    TGridColumn* Column(int column) const;
    /// Field index behind a model column, -1 when the field does not exist.
    int FieldIndexOf(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Reset();
    void OnRowChanged(int row);
    void OnRowInserted(int row);
    void OnRowAboutToBeRemoved(int row);
    void OnRowRemoved(int row);
    void OnColumnChanged(TGridColumn* column);
    void OnColumnDestroyed();
    bool Editable(int column) const;

    QPointer<TRecordSet> m_recordSet;
    // A column being destroyed reads as null here before the model lets go of it.
    QList<QPointer<TGridColumn>> m_columns;
    // What the views were last told; the record set may run ahead while controls are disabled.
    int m_rowCount = 0;
    bool m_removing = false;
};

} // namespace lirk
