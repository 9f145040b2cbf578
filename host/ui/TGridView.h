#pragma once
// A table view over one record set. It creates and owns its columns (children found by
// name), applies their captions, widths (never narrower than the caption needs, so no
// caption is cut in any language) and visibility, and keeps the selection and the
// record set's current row together both ways.

#include "host/LirkExport.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"

#include <QPointer>
#include <QTableView>

namespace lirk {

class LIRK_EXPORT TGridView : public QTableView {
    Q_OBJECT
public:
    explicit TGridView(QWidget* parent = nullptr);
    ~TGridView() override;

    /// Builds a fresh model over the set; the columns added so far are kept.
    void SetRecordSet(TRecordSet* recordSet);
    TRecordSet* RecordSet() const { return m_recordSet; }
    TRecordSetModel* Model() const { return m_model; }

    TGridColumn* AddColumn(const QString& objectName, const QString& fieldName, const QString& caption = {},
        int width = -1, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, const QString& displayFormat = {});
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    TGridColumn* Column(int index) const { return m_columns.value(index); }
    TGridColumn* ColumnByField(QStringView fieldName) const;

    /// Columns fitted to the width: the shown columns share the visible width in proportion
    /// to their declared widths, again whenever the grid is resized.
    void SetColumnAutoWidth(bool on);
    bool ColumnAutoWidth() const { return m_autoWidth; }
    void FitColumns();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyColumns();
    /// The width the section's caption needs to be read whole.
    int CaptionWidth(int section) const;
    /// The room the caption or, for a date column, a date in its format needs: a date is
    /// never cut, whatever width was designed for it.
    int ReadableWidth(int section) const;
    void SelectCurrentRow();

    QPointer<TRecordSet> m_recordSet;
    TRecordSetModel* m_model = nullptr;
    QList<TGridColumn*> m_columns;
    bool m_following = false;
    bool m_autoWidth = false;
};

} // namespace lirk
