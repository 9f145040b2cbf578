/*
 * Ties one editor widget to one field in both directions. ConnectEditor picks the user-change
 * signal that suits the editor type and leads it to Write, which puts the set into Edit if needed
 * and stores the value; the set's signals lead to Refresh, which shows the stored value. Both
 * directions share m_showing, which stops a change made by one from coming back through the other.
 */
#include "host/ui/TFieldBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace lirk {

namespace {

// Scoped flag: set while the binding itself writes to the editor or the record set.
class Flag {
public:
    explicit Flag(bool& flag)
        : m_flag(flag)
        , m_old(flag)
    {
        // The old value is remembered rather than assumed false, so a nested Flag does not lift
        // the guard of an outer one.
        m_flag = true;
    }
    ~Flag() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

TFieldBinding::TFieldBinding(TRecordSet* recordSet, const QString& fieldName, QWidget* editor, QObject* parent)
    : QObject(parent ? parent : editor)
    , m_recordSet(recordSet)
    , m_fieldName(fieldName)
    , m_editor(editor)
{
    // With either one missing the binding stays unconnected.
    if (!recordSet || !editor)
        return;
    connect(recordSet, &TRecordSet::rowsReset, this, &TFieldBinding::Refresh);
    connect(recordSet, &TRecordSet::currentRowChanged, this, &TFieldBinding::Refresh);
    connect(recordSet, &TRecordSet::calcFieldsChanged, this, &TFieldBinding::Refresh);
    connect(recordSet, &TRecordSet::stateChanged, this, &TFieldBinding::Refresh);
    connect(recordSet, &TRecordSet::rowChanged, this, [this](int row) {
        // Changes to other rows do not concern the editor, which shows the current one.
        if (m_recordSet && row == m_recordSet->RecNo())
            Refresh();
    });
    // The length limit is set before the first text is shown. The first Refresh may fire the
    // handlers just connected, but m_showing makes Write ignore them.
    ConnectEditor();
    Refresh();
}

void TFieldBinding::ConnectEditor()
{
    const TFieldDef* field = m_recordSet->FindField(m_fieldName);
    if (auto* edit = qobject_cast<QLineEdit*>(m_editor)) {
        if (field && field->IsText()) {
            if (field->Type() == TFieldType::String)
                edit->setMaxLength(field->Size());
            // Texts are written as they are typed, so nothing typed is lost when a toolbar
            // action saves without taking the focus.
            connect(edit, &QLineEdit::textEdited, this,
                [this](const QString& text) { Write(text.isEmpty() ? QVariant() : QVariant(text)); });
        } else {
            // A number or date is only whole once the user leaves the editor.
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                // editingFinished also comes when the user merely passes through. Refresh clears
                // the modified mark, so an untouched editor does not push the set into Edit. An
                // entry of blanks alone is stored as null.
                if (edit->isModified())
                    Write(edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->text()));
            });
        }
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(m_editor)) {
        // textChanged also fires when Refresh sets the text; Write drops that call because
        // m_showing is set.
        connect(text, &QPlainTextEdit::textChanged, this, [this, text] {
            const QString value = text->toPlainText();
            Write(value.isEmpty() ? QVariant() : QVariant(value));
        });
    } else if (auto* dateTime = qobject_cast<QDateTimeEdit*>(m_editor)) {
        // A Date field is given a plain QDate, without the editor's time part.
        const bool dateOnly = field && field->Type() == TFieldType::Date;
        connect(dateTime, &QDateTimeEdit::dateTimeChanged, this, [this, dateTime, dateOnly](const QDateTime& value) {
            // The minimum, shown blank, stands for no date.
            if (!dateTime->specialValueText().isEmpty() && value == dateTime->minimumDateTime())
                Write(QVariant());
            else
                Write(dateOnly ? QVariant(value.date()) : QVariant(value));
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(m_editor)) {
        // clicked comes from the user and not from setChecked, so showing a value does not trigger
        // it.
        connect(check, &QCheckBox::clicked, this, [this](bool checked) { Write(checked); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(m_editor)) {
        // valueChanged fires for setValue too, so here the guard in Write is what separates the
        // user's change from Refresh.
        connect(spin, &QSpinBox::valueChanged, this, [this](int value) { Write(value); });
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(m_editor)) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this](double value) { Write(value); });
    } else if (auto* combo = qobject_cast<QComboBox*>(m_editor)) {
        // activated reports a choice by the user, not setCurrentIndex. An item without data writes
        // its text, which Refresh can find again by text.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            if (index < 0)
                Write(QVariant());
            else
                Write(combo->itemData(index).isValid() ? combo->itemData(index) : QVariant(combo->itemText(index)));
        });
    }
}

void TFieldBinding::Write(const QVariant& value)
{
    // True while Refresh fills the editor: what arrives then is the stored value coming back, not
    // an edit.
    if (m_showing || !m_recordSet)
        return;
    TRecordSet& set = *m_recordSet;
    bool written = false;
    {
        Flag writing(m_showing); // the set's change signals must not repaint the editor mid-typing
        // Edit is called only from Browse; if it is refused, SetValue is not tried and the whole
        // write counts as refused.
        written = (set.State() != TDataSetState::Browse || set.Edit()) && set.SetValue(m_fieldName, value);
    }
    // The block above has ended, so the flag is down again; otherwise the Refresh below would
    // return at once and leave the refused value in the editor.
    if (!written) {
        emit writeRefused(set.LastError());
        Refresh();
        return;
    }
    // Editors written when left show the value as stored ("12.50" typed reads "12.5").
    if (qobject_cast<QLineEdit*>(m_editor.data())) {
        // A text field was written keystroke by keystroke and is left as typed. An unknown field
        // is treated like a number or date.
        const TFieldDef* field = set.FindField(m_fieldName);
        if (!field || !field->IsText())
            Refresh();
    }
}

void TFieldBinding::Refresh()
{
    if (m_showing || !m_recordSet || !m_editor)
        return;
    Flag showing(m_showing);
    const TRecordSet& set = *m_recordSet;
    // With no current row the editor is emptied as for a null.
    const QVariant value = set.RecNo() >= 0 ? set.Value(m_fieldName) : QVariant();
    const bool null = !value.isValid() || value.isNull();
    if (auto* edit = qobject_cast<QLineEdit*>(m_editor.data())) {
        const QString text = null ? QString() : set.AsString(m_fieldName);
        // setText moves the cursor to the end, so an equal text is left alone; Refresh also runs
        // on mere state changes.
        if (edit->text() != text)
            edit->setText(text);
        // Needed also when the text was equal and setText did not run, or the next editingFinished
        // would write again.
        edit->setModified(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_editor.data())) {
        const QString text = null ? QString() : value.toString();
        if (plain->toPlainText() != text)
            plain->setPlainText(text);
    } else if (auto* dateTime = qobject_cast<QDateTimeEdit*>(m_editor.data())) {
        if (null) {
            // Qt shows the special text at the minimum, but only if it is not empty; hence the
            // single blank. It also lets the change handler read the minimum as null.
            if (dateTime->specialValueText().isEmpty())
                dateTime->setSpecialValueText(QStringLiteral(" "));
            dateTime->setDateTime(dateTime->minimumDateTime());
        } else if (value.typeId() == QMetaType::QDate) {
            dateTime->setDate(value.toDate());
        } else {
            dateTime->setDateTime(value.toDateTime());
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(m_editor.data())) {
        check->setChecked(!null && value.toBool());
    } else if (auto* spin = qobject_cast<QSpinBox*>(m_editor.data())) {
        // A null shows as 0, and the guard keeps that 0 from being written into the field.
        spin->setValue(null ? 0 : value.toInt());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(m_editor.data())) {
        spin->setValue(null ? 0.0 : value.toDouble());
    } else if (auto* combo = qobject_cast<QComboBox*>(m_editor.data())) {
        // Item data is tried first, then the item text, matching the two ways a choice is written.
        // A null selects nothing.
        int index = null ? -1 : combo->findData(value);
        if (index < 0 && !null)
            index = combo->findText(value.toString());
        combo->setCurrentIndex(index);
        if (index < 0 && !null && combo->isEditable())
            combo->setEditText(value.toString()); // a value outside the list still shows as it is
    }
}

} // namespace lirk
