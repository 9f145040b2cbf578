// Editors kept on a field of the current row.
#include "host/ui/TFieldBinding.h"

#include "tests/support/PrintTo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Each test starts with the set open on its first row, DN-1, and binds editors to it. Changes then
// run both ways: moving the set repaints the editors, and using an editor writes to the set.
class TFieldBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size 5 also becomes the length limit of a line edit bound to this field.
        set.AddField(QStringLiteral("delv_note_no"), TFieldType::String, 5);
        set.AddField(QStringLiteral("ex_rate"), TFieldType::Float);
        set.AddField(QStringLiteral("notes"), TFieldType::Memo);
        set.AddField(QStringLiteral("delv_date"), TFieldType::Date);
        set.AddField(QStringLiteral("is_del"), TFieldType::Boolean);
        set.AddField(QStringLiteral("data_status"), TFieldType::SmallInt);
        set.AddField(QStringLiteral("delv_loc_id"), TFieldType::Integer);
        set.Open();
        // The second row has null notes and a null date, to show what editors do with missing
        // values. A failed fill stops the test before its body runs.
        ASSERT_TRUE(set.FillFromJson(R"([
            {"delv_note_no":"DN-1","ex_rate":1.5,"notes":"first","delv_date":"2024-01-02","is_del":false,"data_status":1,"delv_loc_id":5},
            {"delv_note_no":"DN-2","ex_rate":2,"notes":null,"delv_date":null,"is_del":true,"data_status":3,"delv_loc_id":3}])"));
        window.show();
    }

    // The window owns the editor, and the binding is found later as a child of the editor, so both
    // go away with the window.
    template <typename Editor> Editor* Bind(const QString& field)
    {
        auto* editor = new Editor(&window);
        new TFieldBinding(&set, field, editor);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        editor->show();
        return editor;
    }

    // Declared before the window and so destroyed after it: the bindings never outlive the set
    // they point to.
    TRecordSet set;
    QWidget window;
};

TEST_F(TFieldBindingTest, ALineEditShowsTheRowAndWritesWhatIsTyped)
{
    auto* edit = Bind<QLineEdit>(QStringLiteral("delv_note_no"));
    EXPECT_EQ(edit->text(), "DN-1");
    EXPECT_EQ(edit->maxLength(), 5);
    set.Next();
    EXPECT_EQ(edit->text(), "DN-2");

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "AB");
    // Typing alone puts the set into edit state; the test never calls Edit.
    EXPECT_EQ(set.State(), TDataSetState::Edit);
    EXPECT_EQ(set.AsString(u"delv_note_no"), "AB");
    EXPECT_EQ(edit->text(), "AB");
    EXPECT_EQ(edit->cursorPosition(), 2); // the write does not repaint under the cursor
    set.Cancel();
    EXPECT_EQ(edit->text(), "DN-2");
}

TEST_F(TFieldBindingTest, ALineEditOnANumberWritesWhenLeftAndShowsTheStoredValue)
{
    auto* edit = Bind<QLineEdit>(QStringLiteral("ex_rate"));
    EXPECT_EQ(edit->text(), "1.5");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "12.50");
    // A number is not written key by key, since a half-typed text such as "12." is not yet the
    // value meant. Return ends the input and writes it.
    EXPECT_EQ(set.State(), TDataSetState::Browse);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(set.AsFloat(u"ex_rate"), 12.5);
    // The editor is repainted from the stored number, so "12.50" becomes "12.5".
    EXPECT_EQ(edit->text(), "12.5");

    QSignalSpy refusedOnEditor(edit->findChild<TFieldBinding*>(), &TFieldBinding::writeRefused);
    edit->selectAll();
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(refusedOnEditor.count(), 1);
    EXPECT_EQ(edit->text(), "12.5");
}

TEST_F(TFieldBindingTest, EveryKindOfEditorWritesTheUsersChange)
{
    auto* memo = Bind<QPlainTextEdit>(QStringLiteral("notes"));
    auto* date = Bind<QDateEdit>(QStringLiteral("delv_date"));
    auto* check = Bind<QCheckBox>(QStringLiteral("is_del"));
    auto* spin = Bind<QSpinBox>(QStringLiteral("data_status"));
    auto* rate = Bind<QDoubleSpinBox>(QStringLiteral("ex_rate"));
    auto* combo = new QComboBox(&window);
    combo->addItem(QStringLiteral("Jakarta"), 3);
    // The field is matched with the item data and not the position: 5 selects Bandung, at index 1.
    combo->addItem(QStringLiteral("Bandung"), 5);
    new TFieldBinding(&set, QStringLiteral("delv_loc_id"), combo);

    EXPECT_EQ(memo->toPlainText(), "first");
    EXPECT_EQ(date->date(), QDate(2024, 1, 2));
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(spin->value(), 1);
    EXPECT_DOUBLE_EQ(rate->value(), 1.5);
    EXPECT_EQ(combo->currentText(), "Bandung");

    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(set.AsString(u"notes"), "first!");
    date->setDate(QDate(2024, 5, 6));
    EXPECT_EQ(set.AsDate(u"delv_date"), QDate(2024, 5, 6));
    check->click();
    EXPECT_TRUE(set.AsBoolean(u"is_del"));
    spin->setValue(4);
    EXPECT_EQ(set.AsInteger(u"data_status"), 4);
    rate->setValue(3.25);
    EXPECT_DOUBLE_EQ(set.AsFloat(u"ex_rate"), 3.25);
    // Qt sends this signal only for a user's choice, so the test emits it. Index 0 carries the
    // data 3, which is what gets written.
    emit combo->activated(0);
    EXPECT_EQ(set.AsInteger(u"delv_loc_id"), 3);
    // The changes are posted before the set moves to the next row.
    ASSERT_TRUE(set.Post());

    set.Next();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(date->text().trimmed(), ""); // no date shows blank
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(combo->currentText(), "Jakarta");
    EXPECT_EQ(set.State(), TDataSetState::Browse); // showing a row writes nothing
}

TEST_F(TFieldBindingTest, AComboShowsAValueOutsideItsListUnchanged)
{
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems(
        { QStringLiteral("None"), QStringLiteral("Acc"), QStringLiteral("Hold"), QStringLiteral("Reject") });
    new TFieldBinding(&set, QStringLiteral("delv_note_no"), combo);
    // These items carry no data, so the text itself is the value. DN-1 is not among them and is
    // shown as free text.
    EXPECT_EQ(combo->currentText(), "DN-1");
    set.Edit();
    set.SetValue(u"delv_note_no", QStringLiteral("Hold"));
    EXPECT_EQ(combo->currentIndex(), 2);
    emit combo->activated(1);
    EXPECT_EQ(set.AsString(u"delv_note_no"), "Acc");
}

TEST_F(TFieldBindingTest, AReadOnlySetRefusesTheEditAndTheEditorShowsTheValueAgain)
{
    auto* edit = Bind<QLineEdit>(QStringLiteral("delv_note_no"));
    auto* check = Bind<QCheckBox>(QStringLiteral("is_del"));
    set.SetReadOnly(true);
    QSignalSpy refused(edit->findChild<TFieldBinding*>(), &TFieldBinding::writeRefused);
    edit->setFocus();
    // "DN-1X" has exactly 5 characters, so the length limit lets it through and the refusal comes
    // from the read-only set.
    QTest::keyClicks(edit, "X");
    EXPECT_EQ(refused.count(), 1);
    // The first argument of the signal is the reason, as text.
    EXPECT_FALSE(refused[0][0].toString().isEmpty());
    EXPECT_EQ(edit->text(), "DN-1");
    // The click first turns the box on by itself; the binding must turn it back when the set
    // refuses.
    check->click();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(set.State(), TDataSetState::Browse);
    EXPECT_FALSE(set.AsBoolean(u"is_del"));
}

} // namespace
