/*
 * Builds, fills and reads the grid's cell editors and paints its current cell. createEditor stamps
 * the kind of editor on the widget, and filling and reading go by that stamp, not by the column's
 * settings, so the cast fits the widget even if the settings change while it is open.
 * setEditorData keeps the value the editor shows at first, and setModelData compares with it to
 * decide whether to touch the record set at all. Enter in an editor runs commit, close and move in
 * that order through eventFilter.
 */
#include "grn/TEditGridDelegate.h"

#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"
#include "host/ui/TClock.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpressionValidator>

using namespace lirk;

namespace {

const char* const kEditorKind = "cellEditor";
// What the editor showed when it opened, read back as a value: an unchanged editor writes nothing.
const char* const kShownValue = "cellShown";

// Meant for widgets made by createEditor: without the stamp the property reads as 0, which is
// ceText, and the callers would cast to QLineEdit.
TEditGridView::TCellEditor KindOf(const QWidget* editor)
{
    return static_cast<TEditGridView::TCellEditor>(editor->property(kEditorKind).toInt());
}

// An empty string is not empty in this sense; EditorValue turns cleared text into an invalid
// QVariant before it gets here.
bool Empty(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Compares by the more specific type of the two sides, so a date or number is not judged by how
// its text happens to look.
bool SameValue(const QVariant& a, const QVariant& b)
{
    if (Empty(a) || Empty(b))
        return Empty(a) && Empty(b);
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// The shortest digits that read back as the same double, with a point for decimals, so EditorValue
// gets the same number from an untouched editor.
QString NumberText(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

TEditGridDelegate::TEditGridDelegate(TEditGridView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QWidget* TEditGridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TRecordSetModel*>(index.model());
    const TGridColumn* column = model ? model->Column(index.column()) : nullptr;
    const TEditGridView::TColumnEditing editing = m_view->ColumnEditing(column);
    // A model that is not a TRecordSetModel leaves the column null and ends here too. Without an
    // editor the view does not enter editing.
    if (!column || !editing.Editable || !index.flags().testFlag(Qt::ItemIsEditable))
        return nullptr;
    QWidget* editor = nullptr;
    switch (editing.Editor) {
    case TEditGridView::ceNumber: {
        auto* edit = new QLineEdit(parent);
        // Either mark is taken for the decimals; there are no thousands separators to type.
        static const QRegularExpression number(QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?"));
        // The pattern also lets through unfinished input such as a lone "-" or ","; EditorValue
        // finds no number in it, and the cell keeps its old value.
        edit->setValidator(new QRegularExpressionValidator(number, edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor = edit;
        break;
    }
    case TEditGridView::ceDate: {
        auto* date = new QDateEdit(parent);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        editor = date;
        break;
    }
    case TEditGridView::cePickList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        list->addItems(editing.Items);
        editor = list;
        break;
    }
    case TEditGridView::ceText: {
        auto* edit = new QLineEdit(parent);
        // Typing is capped at the size of a string field. Columns with no field behind them (index
        // below zero) and fields of other types get no cap.
        const int field = model->FieldIndexOf(index.column());
        const TRecordSet* set = model->RecordSet();
        if (set && field >= 0 && set->Field(field).Type() == TFieldType::String)
            edit->setMaxLength(set->Field(field).Size());
        editor = edit;
        break;
    }
    }
    // Must be set before the editor is filled or read, since both choose their cast by it.
    editor->setProperty(kEditorKind, static_cast<int>(editing.Editor));
    editor->setFont(option.font);
    return editor;
}

void TEditGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    switch (KindOf(editor)) {
    case TEditGridView::ceNumber:
        static_cast<QLineEdit*>(editor)->setText(Empty(value) ? QString() : NumberText(value.toDouble()));
        break;
    case TEditGridView::ceDate:
        // An empty date opens on today; left as it is, it stays empty.
        static_cast<QDateEdit*>(editor)->setDate(Empty(value) ? TClock::Today() : value.toDate());
        break;
    case TEditGridView::cePickList: {
        auto* list = static_cast<QComboBox*>(editor);
        const QString text = Empty(value) ? QString() : value.toString();
        int at = text.isEmpty() ? -1 : list->findText(text);
        // A stored text outside the list is put on top and selected, so opening the cell does not
        // lose it: with items A and B and a stored C the box offers C, A, B. The extra item lives
        // in this one editor, not in the column's settings.
        if (at < 0 && !text.isEmpty()) {
            list->insertItem(0, text);
            at = 0;
        }
        // Filling the box has already selected its first item, so an empty cell needs the explicit
        // -1; otherwise that item would look chosen.
        list->setCurrentIndex(at);
        break;
    }
    case TEditGridView::ceText:
        static_cast<QLineEdit*>(editor)->setText(Empty(value) ? QString() : value.toString());
        break;
    }
    // Read back through EditorValue rather than taken from the cell, so that both sides of the
    // later comparison went through the same changes, such as text cut at the maximum length or
    // today's date standing in for an empty one.
    editor->setProperty(kShownValue, EditorValue(editor).value_or(QVariant()));
}

// The two kinds of nothing differ in effect: an invalid QVariant clears the cell, while nullopt
// makes setModelData leave it alone.
std::optional<QVariant> TEditGridDelegate::EditorValue(const QWidget* editor)
{
    switch (KindOf(editor)) {
    case TEditGridView::ceNumber: {
        QString text = static_cast<const QLineEdit*>(editor)->text().trimmed();
        if (text.isEmpty())
            return QVariant();
        // "12,5" becomes "12.5", the only form the C locale reads as twelve and a half.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            return std::nullopt;
        return QVariant(number);
    }
    case TEditGridView::ceDate:
        return QVariant(static_cast<const QDateEdit*>(editor)->date());
    case TEditGridView::cePickList: {
        const auto* list = static_cast<const QComboBox*>(editor);
        if (list->currentIndex() < 0)
            return QVariant();
        return QVariant(list->currentText());
    }
    case TEditGridView::ceText: {
        const QString text = static_cast<const QLineEdit*>(editor)->text();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
    return std::nullopt;
}

// Returns before touching the record set when there is nothing usable or nothing new, so merely
// opening and closing a cell does not put its line into editing.
void TEditGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const std::optional<QVariant> value = EditorValue(editor);
    if (!value || SameValue(*value, editor->property(kShownValue)))
        return;
    TRecordSet* set = m_view->RecordSet();
    if (!set)
        return;
    // The line goes into editing and stays there: it is posted when the cursor leaves it.
    const bool editingThisLine = set->State() != TDataSetState::Browse && set->RecNo() == index.row();
    // The record set must stand on the cell's row and be in editing before the value goes in. A
    // line already pending on this row, a new one included, is used as it is. If the move or Edit
    // is refused, the value is not written.
    if (!editingThisLine && (!set->SetRecNo(index.row()) || !set->Edit()))
        return;
    model->setData(index, *value, Qt::EditRole);
}

void TEditGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool current = index == m_view->currentIndex();
    if (!current) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view has filled the selected row's panel already; the current cell takes it back.
    painter->fillRect(option.rect, option.palette.brush(QPalette::Active, QPalette::Base));
    // Selection and focus are taken off a copy, so the base class draws the text in normal colours
    // and does not lay the highlight over the fill just made.
    QStyleOptionViewItem cell(option);
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, cell, index);
    painter->save();
    QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    // A pen 2 wide reaches 1 to each side of its path, so the path is moved in by 1: in a cell
    // from 0 to 100 it runs from 1 to 99 and the frame covers 0 to 2 and 98 to 100, without
    // spilling into the neighbours.
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

bool TEditGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier and has to count as a plain key.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (event->type() == QEvent::ShortcutOverride) {
            // Escape reverts the cell (below, as every item delegate does), not the screen.
            if (plain && key->key() == Qt::Key_Escape) {
                // Accepting the override makes Qt deliver Escape as an ordinary key press instead
                // of firing a shortcut; that press then reaches the base class at the end of this
                // method.
                key->accept();
                return true;
            }
            return QStyledItemDelegate::eventFilter(object, event);
        }
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The order matters: the value is written while the editor still holds it, and the
            // editor is closed before the move because the view opens no second editor while it is
            // in the editing state.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Enter goes on to the next cell the cursor may stand on, typed in or not.
            m_view->EnterNextCell();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
