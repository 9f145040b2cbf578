/*
 * Keeps a table view's list of column definitions; AddColumn fills it and ColumnByField searches
 * it. The columns are children of the view, so Qt deletes them with it and callers must not.
 */
#include "host/data/TGridView.h"

namespace lirk {

TGridView::TGridView(QWidget* parent) : QTableView(parent) {}
void TGridView::SetRecordSet(TRecordSet* recordSet) { m_recordSet = recordSet; }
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
    return column;
}
// Case is ignored, so "ID" finds a column over "id". With two columns over one field the first in
// the list wins.
TGridColumn* TGridView::ColumnByField(QStringView fieldName) const
{
    for (TGridColumn* c : m_columns)
        if (QStringView(c->FieldName()).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}
void TGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
}
void TGridView::ApplyColumns() {}
void TGridView::SelectCurrentRow() {}

} // namespace lirk
