// The host's two filter-row editors: the lookup drop-down that holds a value before its
// list has loaded and follows a bound set's read-only state, and the button editor.
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TLookupComboBox.h"
#include "tests/support/PrintTo.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// The fixture wires a lookup box to a two-field record set that is open but still empty, so a test
// decides with Load when the rows arrive.
class LookupComboBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        statuses.AddField(QStringLiteral("status_id"), TFieldType::SmallInt);
        statuses.AddField(QStringLiteral("status_name"), TFieldType::String, 50);
        statuses.Open();
        // The first name is the key compared with the edit value, the second the text shown for
        // it, so value 2 reads "Released" once its row is there.
        box.SetListSource(&source, QStringLiteral("status_id"), QStringLiteral("status_name"));
    }

    // A failed ASSERT returns from this helper alone; the calling test runs on with whatever the
    // set then holds.
    void Load(const char* json)
    {
        QString error;
        ASSERT_TRUE(statuses.FillFromJson(json, &error)) << error.toStdString();
    }

    // The order of these members matters: the model takes the address of the set and the box is
    // fed from the model, so destruction in reverse order takes the box down first and the set
    // last.
    TRecordSet statuses;
    TRecordSetModel source { &statuses };
    TLookupComboBox box;
};

TEST_F(LookupComboBox, AValueSetBeforeTheListShowsItsTextWhenTheListArrivesWithoutAChange)
{
    QSignalSpy changes(&box, &TLookupComboBox::editValueChanged);
    box.SetEditValue(2);
    // Setting the value counts as the one change, although no row yet gives it a text.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(box.Text().isEmpty());

    Load(R"([{"status_id":1,"status_name":"Open"},{"status_id":2,"status_name":"Released"}])");
    EXPECT_EQ(box.Text(), QStringLiteral("Released"));
    EXPECT_EQ(box.EditValue().toInt(), 2);
    EXPECT_EQ(changes.count(), 1) << "loading the list is no change of value";

    // A second fill replaces the earlier rows, so key 2 loses its row: the text goes, the value
    // stays.
    Load(R"([{"status_id":1,"status_name":"Open"}])");
    EXPECT_TRUE(box.Text().isEmpty()) << "a value no longer listed shows no text";
    EXPECT_EQ(box.EditValue().toInt(), 2);
}

TEST_F(LookupComboBox, TheClerksChoiceTakesEffectAtOnce)
{
    Load(R"([{"status_id":1,"status_name":"Open"},{"status_id":2,"status_name":"Released"}])");
    // The value is set before the spy exists, so the spy counts just what the key press and the
    // later clearing do.
    box.SetEditValue(1);
    QSignalSpy changes(&box, &TLookupComboBox::editValueChanged);
    // One Down moves from row 1 to row 2 and changes the value without Enter or loss of focus.
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(box.EditValue().toInt(), 2);
    EXPECT_EQ(box.Text(), QStringLiteral("Released"));
    // A null value is a change like another: the count goes from 1 to 2 and the text becomes
    // empty.
    box.SetEditValue(QVariant());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(box.Text().isEmpty());
}

TEST_F(LookupComboBox, ABoxBoundToAReadOnlySetOffersNoChoice)
{
    Load(R"([{"status_id":1,"status_name":"Open"},{"status_id":2,"status_name":"Released"}])");
    TRecordSet header;
    header.AddField(QStringLiteral("data_status"), TFieldType::SmallInt);
    header.Open();
    // A single object instead of an array is accepted here as the one row of the set.
    ASSERT_TRUE(header.FillFromJson(R"({"data_status":1})"));
    box.SetDataBinding(&header, QStringLiteral("data_status"));
    // Read-only is switched on after the binding, so the box has to follow a later change of the
    // set and not just its state at binding time.
    header.SetReadOnly(true);
    QSignalSpy changes(&box, &TLookupComboBox::editValueChanged);
    QSignalSpy refused(&box, &TLookupComboBox::writeRefused);

    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(refused.count(), 0) << "nothing is offered, so nothing is refused";
    // No test line sets this value; "Open" comes from the 1 in data_status through the binding.
    EXPECT_EQ(box.Text(), QStringLiteral("Open"));

    header.SetReadOnly(false);
    // The same key that did nothing above now steps from 1 to 2, and the choice is written to the
    // bound field at once.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.Text(), QStringLiteral("Released"));
    EXPECT_EQ(header.AsInteger(u"data_status"), 2);
}

TEST(ButtonEdit, ButtonsAnswerByIndexAndTheDefaultOneFromTheKeyboard)
{
    TButtonEdit edit;
    // The object name comes before the buttons are added; the last check below expects it as the
    // start of a button's own name.
    edit.setObjectName(QStringLiteral("edtProject"));
    // AddButton returns the new button's index, counted from 0, and the true marks this button as
    // the default one.
    EXPECT_EQ(edit.AddButton(TButtonEdit::bkEllipsis, QString(), true), 0);
    EXPECT_EQ(edit.AddButton(TButtonEdit::bkText, QStringLiteral("C")), 1);
    edit.resize(160, 24);
    edit.show();
    QSignalSpy clicks(&edit, &TButtonEdit::buttonClicked);

    // Button 1 is clicked before button 0, so the index in the signal cannot be mistaken for the
    // order of the clicks.
    QTest::mouseClick(edit.Button(1), Qt::LeftButton);
    QTest::mouseClick(edit.Button(0), Qt::LeftButton);
    // F4 and Alt+Down both stand for the default button, index 0, which with the two mouse clicks
    // makes four signals.
    QTest::keyClick(&edit, Qt::Key_F4);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(&edit, Qt::Key_Down); // a plain arrow opens nothing
    // This is an ASSERT because the lines below index four entries.
    ASSERT_EQ(clicks.count(), 4);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[1][0].toInt(), 0);
    EXPECT_EQ(clicks[2][0].toInt(), 0);
    EXPECT_EQ(clicks[3][0].toInt(), 0);

    edit.setProperty("tag", 17);
    EXPECT_EQ(edit.Tag(), 17);
    // The name is the editor's own name, then "Button" and the index: "edtProject" with button 1
    // gives "edtProjectButton1".
    EXPECT_EQ(edit.Button(1)->objectName(), QStringLiteral("edtProjectButton1"));
}

} // namespace
