#include "host/data/TRecordSetModel.h"

namespace lirk {

TRecordSetModel::TRecordSetModel(TRecordSet* recordSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_recordSet(recordSet)
{
}
void TRecordSetModel::AddColumn(TGridColumn* column) { m_columns.append(column); }
TGridColumn* TRecordSetModel::Column(int column) const { return m_columns.value(column); }
int TRecordSetModel::FieldIndexOf(int) const { return -1; }
int TRecordSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }
int TRecordSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}
QVariant TRecordSetModel::data(const QModelIndex&, int) const { return {}; }
bool TRecordSetModel::setData(const QModelIndex&, const QVariant&, int) { return false; }
QVariant TRecordSetModel::headerData(int, Qt::Orientation, int) const { return {}; }
Qt::ItemFlags TRecordSetModel::flags(const QModelIndex& index) const { return QAbstractTableModel::flags(index); }
void TRecordSetModel::Reset() {}
void TRecordSetModel::OnRowChanged(int) {}
void TRecordSetModel::OnRowInserted(int) {}
void TRecordSetModel::OnRowRemoved(int) {}
void TRecordSetModel::OnColumnChanged(TGridColumn*) {}
void TRecordSetModel::OnColumnDestroyed(QObject*) {}
bool TRecordSetModel::Editable(int) const { return false; }

} // namespace lirk
