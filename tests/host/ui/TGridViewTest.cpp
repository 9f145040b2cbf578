// The grid view: named columns and the current row followed both ways.
#include "host/ui/TGridView.h"

#include "tests/support/PrintTo.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Binds a real grid to a small record set and changes one side to see the other follow. Rows,
// current record and edit state live in the set; the columns belong to the view and refer to
// fields by name. The fixture declares and fills the set, adds the columns, attaches the set and
// only then puts a model tester on the resulting model. Layout checks need a shown window and
// processed events before widths are read. The last test builds its own view for each width mode.
class TGridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.setObjectName(QStringLiteral("tblList"));
        set.AddField(QStringLiteral("grn_id"), TFieldType::LargeInt);
        set.AddField(QStringLiteral("grn_no"), TFieldType::String, 30);
        set.AddField(QStringLiteral("grand_total"), TFieldType::Float);
        set.Open();
        // The rows have no grand_total, so that field is null in all three.
        ASSERT_TRUE(
            set.FillFromJson(R"([{"grn_id":1,"grn_no":"A"},{"grn_id":2,"grn_no":"B"},{"grn_id":3,"grn_no":"C"}])"));
        view.setObjectName(QStringLiteral("tvData"));
        // The first column is hidden, so the view has to place the current cell in a later one
        // when the set moves.
        view.AddColumn(QStringLiteral("tvDatagrn_id"), QStringLiteral("grn_id"))->SetVisible(false);
        view.AddColumn(QStringLiteral("tvDatagrn_no"), QStringLiteral("grn_no"), QStringLiteral("GRN No."), 124);
        view.AddColumn(QStringLiteral("tvDatagrand_total"), QStringLiteral("grand_total"), QStringLiteral("Total"), 100,
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0.0,0"));
        view.SetRecordSet(&set);
        // Watches every later model change, and in Fatal mode aborts at the first breach of the
        // model rules. It is created after SetRecordSet so that it gets the model in use.
        tester = std::make_unique<QAbstractItemModelTester>(
            view.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        view.resize(600, 300);
        view.show();
    }

    TRecordSet set;
    TGridView view;
    // Declared last and so destroyed first, before the view and the set it depends on.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TGridViewTest, ColumnsAreNamedChildrenWithTheirCaptionsWidthsAndVisibility)
{
    TGridColumn* number = view.findChild<TGridColumn*>(QStringLiteral("tvDatagrn_no"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->FieldName(), "grn_no");
    // Upper case on purpose: fields are found whatever their case. Column numbers start at 0 and
    // count the hidden column.
    EXPECT_EQ(view.ColumnByField(u"GRAND_TOTAL"), view.Column(2));
    EXPECT_TRUE(view.isColumnHidden(0));
    EXPECT_FALSE(view.isColumnHidden(1));
    EXPECT_EQ(view.columnWidth(1), 124);
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), "GRN No.");

    // A change on the column object has to reach the view's header, also after the set is
    // attached.
    view.findChild<TGridColumn*>(QStringLiteral("tvDatagrn_id"))->SetVisible(true);
    number->SetWidth(90);
    EXPECT_FALSE(view.isColumnHidden(0));
    EXPECT_EQ(view.columnWidth(1), 90);
}

TEST_F(TGridViewTest, SelectingARowMakesItCurrentAndMovingTheSetSelectsIt)
{
    // The first row is current as soon as the set is attached, without a click.
    EXPECT_EQ(view.currentIndex().row(), 0);
    view.setCurrentIndex(view.model()->index(2, 1));
    // RecNo starts at 0 like the rows of the view: row 2 is the third record.
    EXPECT_EQ(set.RecNo(), 2);

    // Now the other way round: the set moves and the view has to follow.
    set.SetRecNo(1);
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, {}));
    EXPECT_FALSE(view.isColumnHidden(view.currentIndex().column()));

    // Row 1 was current and no longer exists after the refill, so the view must go to row 0 and
    // not keep a stale index.
    ASSERT_TRUE(set.FillFromJson(R"([{"grn_id":9}])"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    set.EmptyDataSet();
    EXPECT_FALSE(view.currentIndex().isValid());
}

TEST_F(TGridViewTest, ARefusedPostKeepsTheGridOnTheEditedRow)
{
    // Leaving an edited row posts it first, and this hook refuses the post.
    set.BeforePost = [](TRecordSet& s) { s.RefusePost(QStringLiteral("Fix the total first.")); };
    set.SetRecNo(1);
    set.Edit();
    set.SetValue(u"grand_total", -1);
    // The view asks for row 2 while row 1 is still being edited. The post is refused, the set
    // stays at 1, and the view has to return there or it would show another row than the one being
    // edited.
    view.setCurrentIndex(view.model()->index(2, 1));
    EXPECT_EQ(set.RecNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(set.State(), TDataSetState::Edit);
}

} // namespace

TEST_F(TGridViewTest, AutoWidthGivesTheCaptionsTheirRoomFirstAndFollowsACaptionThatGrows)
{
    view.SetColumnAutoWidth(true);
    TGridColumn* total = view.Column(2);
    total->SetWidth(20); // far less than "Total" needs
    // Tells whether a column is at least as wide as its caption in bold, the weight that needs
    // more room than the regular one.
    const auto captionFits = [this](int section) {
        QFont bold = view.horizontalHeader()->font();
        bold.setBold(true);
        return view.columnWidth(section) >= QFontMetrics(bold).horizontalAdvance(view.Column(section)->Caption());
    };

    struct {
        int gridWidth;
        const char* why;
    } cases[] = { { 600, "room to spare: the columns grow alike" },
        { 160, "narrower than declared: the room above the captions goes first" } };
    for (const auto& c : cases) {
        // Adds the row header and both frame edges, so that the viewport itself gets gridWidth:
        // 160 in the second case.
        view.resize(c.gridWidth + view.verticalHeader()->width() + 2 * view.frameWidth(), 300);
        // Lets the pending resize and layout events run before the widths are read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(captionFits(1)) << c.why;
        EXPECT_TRUE(captionFits(2)) << c.why;
        // Two pixels of slack for rounding. More would mean that the columns run out of the view.
        EXPECT_LE(view.columnWidth(1) + view.columnWidth(2), view.viewport()->width() + 2) << c.why;
    }

    // A caption in another language is longer: its column makes room for it at once.
    view.resize(600, 300);
    QCoreApplication::processEvents();
    // No events are processed between this and the checks, so the widths must be right when
    // SetCaption returns.
    total->SetCaption(QStringLiteral("Jumlah Keseluruhan Tagihan"));
    EXPECT_TRUE(captionFits(2));
    EXPECT_TRUE(captionFits(1));
}

TEST(TGridViewDates, ADateColumnIsWideEnoughForItsDateWhateverItsDesignWidth)
{
    // Declared outside the loop, so it outlives each view attached to it.
    TRecordSet set;
    set.AddField(QStringLiteral("date_upd"), TFieldType::DateTime);
    set.Open();
    ASSERT_TRUE(set.FillFromJson(R"([{"date_upd":"2088-12-28T23:58:58"}])"));
    for (const bool autoWidth : { false, true }) {
        TGridView view;
        view.SetColumnAutoWidth(autoWidth);
        // In this format "mm" is the month and "nn" the minutes: the value gives 28/12/2088 23:58
        // and the seconds are dropped. Those 16 characters don't fit the 40 pixels asked for, so
        // the column must widen itself.
        view.AddColumn(QStringLiteral("tvDate"), QStringLiteral("date_upd"), QStringLiteral("Upd"), 40,
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dd/mm/yyyy hh:nn"));
        // A wide neighbour that competes for the 600 pixels in the auto width pass.
        view.AddColumn(QStringLiteral("tvRest"), QStringLiteral("date_upd"), QStringLiteral("Rest"), 400);
        view.SetRecordSet(&set);
        view.resize(600, 200);
        view.show();
        QCoreApplication::processEvents();
        const QString shown = view.model()->index(0, 0).data().toString();
        ASSERT_EQ(shown, QStringLiteral("28/12/2088 23:58"));
        // Strictly greater, because a cell needs some margin around its text. Equal width could
        // cut the date short.
        EXPECT_GT(view.columnWidth(0), view.fontMetrics().horizontalAdvance(shown)) << "auto width " << autoWidth;
    }
}
