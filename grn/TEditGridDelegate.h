#pragma once
// TEditGridDelegate: the cell editors of a TEditGridView, chosen by the column's settings.
// A cell whose column may not be edited gets no editor. What the editor holds is written
// only when it differs from what the cell held, and it puts the line into editing without
// posting it. Enter in an editor writes it and moves on to the next cell, Tab to the next
// one to be typed in. The grid's current cell is drawn framed on the field's own colour, so
// it stands out of the highlighted row it is in.

#include <QStyledItemDelegate>
#include <QVariant>
#include <optional>

class TEditGridView;

class TEditGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TEditGridDelegate(TEditGridView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// What the editor holds as a cell value (an invalid QVariant for an empty editor);
    /// nothing when it holds no usable value, such as a number that does not read as one.
    static std::optional<QVariant> EditorValue(const QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TEditGridView* m_view;
};
