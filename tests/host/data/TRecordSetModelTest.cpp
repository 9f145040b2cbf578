// The grid adaptor over a record set; every test also runs QAbstractItemModelTester.
#include "host/data/TRecordSetModel.h"

#include "tests/support/PrintTo.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Fixture for the grid adaptor: a two-row set with four stored fields and one calculated field, a
// model over it, and a tester that aborts on a broken model contract. The model is attached while
// the set still has no fields and is closed, so SetUp also exercises how it follows the opening
// and the first fill. Members are destroyed in reverse order, so the set must stay declared first
// and the tester last.
class TRecordSetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts, such as "1,234.50", depend on the locale's grouping and decimal
        // signs. The default locale is process-wide, which is why TearDown puts the system one
        // back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        set.AddField(QStringLiteral("grn_id"), TFieldType::LargeInt);
        set.AddField(QStringLiteral("grn_no"), TFieldType::String, 10).SetDisplayLabel(QStringLiteral("GRN No."));
        set.AddField(QStringLiteral("grand_total"), TFieldType::Float);
        set.AddField(QStringLiteral("is_del"), TFieldType::Boolean);
        set.AddCalcField(QStringLiteral("twice"), TFieldType::Float);
        set.OnCalcFields = [](TRecordSet& s) { s.SetValue(u"twice", s.AsFloat(u"grand_total") * 2); };
        set.Open();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on
        // half-filled rows.
        ASSERT_TRUE(set.FillFromJson(R"([{"grn_id":1,"grn_no":"G-1","grand_total":1234.5,"is_del":false},
                                         {"grn_id":2,"grn_no":"G-2","grand_total":10,"is_del":true}])"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Using the field index as the column is right only while the model has no columns of its own;
    // tests that call AddColumn go through model.index() instead.
    QModelIndex Cell(int row, const char16_t* field) { return model.index(row, set.FieldIndex(field)); }

    TRecordSet set;
    TRecordSetModel model { &set };
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(TRecordSetModelTest, ShowsEveryFieldWhenNoColumnsAreGiven)
{
    EXPECT_EQ(model.rowCount(), 2);
    // Four stored fields plus the calculated one.
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "GRN No.");
    // The row caption counts from 1 although rows count from 0.
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(Cell(0, u"grn_no").data().toString(), "G-1");
    EXPECT_EQ(Cell(0, u"grand_total").data(Qt::EditRole), QVariant(1234.5));
    EXPECT_EQ(Cell(1, u"twice").data().toString(), "20");
    // A boolean cell answers the check state role and gives an invalid display value, so a view
    // draws a check box without text beside it.
    EXPECT_EQ(Cell(1, u"is_del").data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_FALSE(Cell(1, u"is_del").data(Qt::DisplayRole).isValid());
    EXPECT_EQ(
        Cell(0, u"grand_total").data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
}

TEST_F(TRecordSetModelTest, ColumnsChooseFieldsCaptionsAlignmentAndFormat)
{
    TGridColumn total(QStringLiteral("grand_total"));
    total.SetCaption(QStringLiteral("Total"));
    // With this format 1234.5 shows as "1,234.50": thousands grouped and two decimals kept.
    total.SetDisplayFormat(QStringLiteral("0.0,0"));
    total.SetAlignment(Qt::AlignCenter);
    TGridColumn number(QStringLiteral("grn_no"));
    model.AddColumn(&total);
    model.AddColumn(&number);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Total");
    // This column has no caption yet, so the header falls back to the field's display label.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "GRN No.");
    EXPECT_EQ(model.index(0, 0).data().toString(), "1,234.50");
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);

    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    number.SetCaption(QStringLiteral("No."));
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "No.");
}

TEST_F(TRecordSetModelTest, AColumnThatGoesAwayLeavesTheModel)
{
    auto* total = new TGridColumn(QStringLiteral("grand_total"));
    TGridColumn number(QStringLiteral("grn_no"));
    model.AddColumn(total);
    model.AddColumn(&number);
    // The caller owns the column. Its destruction alone must take it out of the model, and the
    // remaining column moves up to index 0.
    delete total;
    ASSERT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "G-1");
}

TEST_F(TRecordSetModelTest, FollowsAppendPostCancelDeleteAndFill)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    set.Append();
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row: index 2, behind the two filled rows.
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    set.SetValue(u"grn_no", QStringLiteral("G-3"));
    EXPECT_EQ(Cell(2, u"grn_no").data().toString(), "G-3"); // the edit buffer shows
    // Only a lower bound, as the number of signals for one change is not part of the contract.
    EXPECT_GE(changed.count(), 1);
    set.Cancel();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);

    set.First();
    set.Edit();
    set.SetValue(u"grand_total", 5);
    // The calculated cell follows the unposted value: 5 * 2.
    EXPECT_EQ(Cell(0, u"twice").data().toString(), "10");
    set.Post();
    set.Delete();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model.rowCount(), 1);

    ASSERT_TRUE(set.FillFromJson(R"([{"grn_id":7},{"grn_id":8},{"grn_id":9}])"));
    // A fill replaces all rows and is told as one reset, not as single inserts and removals.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(TRecordSetModelTest, SetDataWritesThroughTheRecordSet)
{
    ASSERT_TRUE(model.flags(Cell(1, u"grn_no")) & Qt::ItemIsEditable);
    // Writing to a row that is not being edited moves the cursor there, edits and posts in one
    // step, hence row 1 and Browse afterwards.
    EXPECT_TRUE(model.setData(Cell(1, u"grn_no"), QStringLiteral("G-22")));
    EXPECT_EQ(set.RecNo(), 1);
    EXPECT_EQ(set.State(), TDataSetState::Browse);
    EXPECT_EQ(set.AsString(u"grn_no"), "G-22");

    // The text has 17 characters and the field takes 10. The failed write must not leave the set
    // in Edit.
    EXPECT_FALSE(model.setData(Cell(0, u"grn_no"), QStringLiteral("far too long text")));
    EXPECT_EQ(set.State(), TDataSetState::Browse);
    EXPECT_EQ(Cell(0, u"grn_no").data().toString(), "G-1");

    EXPECT_TRUE(model.setData(Cell(0, u"is_del"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(set.AsBoolean(u"is_del"));

    EXPECT_FALSE(model.flags(Cell(0, u"twice")) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(Cell(0, u"twice"), 1.0));
}

TEST_F(TRecordSetModelTest, CellEditsOfTheRowBeingEditedStayInItsBuffer)
{
    set.SetRecNo(1);
    set.Edit();
    // The row is already in Edit, so the value goes into its buffer without a post, and Cancel can
    // still bring back 10.
    EXPECT_TRUE(model.setData(Cell(1, u"grand_total"), 3.0));
    EXPECT_EQ(set.State(), TDataSetState::Edit);
    EXPECT_DOUBLE_EQ(set.AsFloat(u"grand_total"), 3.0);
    set.Cancel();
    EXPECT_DOUBLE_EQ(set.AsFloat(u"grand_total"), 10.0);
}

TEST_F(TRecordSetModelTest, AReadOnlySetOffersNoEditing)
{
    set.SetReadOnly(true);
    EXPECT_FALSE(model.flags(Cell(0, u"grn_no")) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(Cell(0, u"grn_no"), QStringLiteral("X")));
    EXPECT_EQ(set.AsString(u"grn_no"), "G-1");
}

TEST_F(TRecordSetModelTest, ChangesWhileControlsAreDisabledArriveAsOneReset)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    set.DisableControls();
    set.Last();
    set.Delete();
    set.Delete();
    for (int i = 0; i < 3; ++i) {
        set.Append();
        set.SetValue(u"grn_id", 10 + i);
        set.Post();
    }
    // The set already holds three rows here. The model keeps the old count until its reset, since
    // a count that changes without a signal breaks the model contract.
    EXPECT_EQ(model.rowCount(), 2); // what the views were told
    EXPECT_EQ(inserted.count(), 0);
    set.EnableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(Cell(2, u"grn_id").data().toString(), "12");
}

} // namespace
