// The preview window against a scripted report of a few sheets: paging and zoom by key,
// the layout going on while the window is open, find, copy, and the outputs.
#include "host/lang/Langresu.h"
#include "host/preview/TReportPreview.h"
#include "host/preview/TSheetView.h"
#include "host/report/SheetWriterKinds.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"
#include "tests/support/VisibleTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Sheets of A4 landscape with three cells each: "Sheet N", "Item N-1" and "Total N".
class ScriptedReport : public TPreviewSource {
public:
    // Starts with no sheet laid out; each one has to come from a call to LayOutMore.
    explicit ScriptedReport(int sheets)
        : m_total(sheets)
    {
    }
    QSizeF SheetSizeMm() const override { return { 297, 210 }; }
    int SheetCount() const override { return m_laidOut; }
    bool Finished() const override { return m_laidOut == m_total; }
    // Adds at most one sheet per call. The result says whether work remains, not whether a sheet
    // was added: while held it returns true without adding one, and it returns false only once all
    // sheets are out.
    bool LayOutMore() override
    {
        if (m_laidOut == m_total)
            return false;
        if (m_holdAt >= 0 && m_laidOut >= m_holdAt)
            return true; // still working, no sheet yet
        ++m_laidOut;
        return true;
    }
    std::pair<int, int> LayoutProgress() const override { return { m_laidOut, m_total }; }
    QString Error() const override { return {}; }
    // The texts are placed in millimetres and scaled here to the dots of the painter, so the same
    // cells serve every zoom.
    void PaintSheet(QPainter& painter, int sheet, double dotsPerMm) const override
    {
        for (const TPreviewText& text : Texts(sheet)) {
            const QRectF& mm = text.RectMm;
            painter.drawText(
                QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm),
                text.Text);
        }
    }
    // Sheets are counted from 0 but labelled from 1, so sheet 0 holds "Sheet 1", "Item 1-1" and
    // "Total 1". The last two share the same top edge and so form one line for the copy test.
    QList<TPreviewText> Texts(int sheet) const override
    {
        const QString n = QString::number(sheet + 1);
        return { { QRectF(10, 10, 60, 6), QStringLiteral("Sheet ") + n },
            { QRectF(10, 20, 40, 5), QStringLiteral("Item ") + n + QStringLiteral("-1") },
            { QRectF(50, 20, 30, 5), QStringLiteral("Total ") + n } };
    }
    // Finishes the layout before it writes, as the outputs need all sheets. A hold below the total
    // must be released first, because LayOutMore keeps returning true while held and the loop
    // would not end. A progress callback that returns false ends the export with false, though the
    // kind is already recorded by then.
    bool Export(const report::SheetWriterKind& kind, const QString&, const TProgressProc& progress, QString*) override
    {
        while (LayOutMore()) { }
        exports.append(kind.name);
        for (int i = 1; i <= m_total; ++i)
            if (!progress(i, m_total))
                return false;
        return true;
    }
    bool Print(QPrinter&, const TProgressProc&, QString*) override { return true; }

    /// LayOutMore stops giving sheets at this count until released (-1).
    void HoldAt(int sheets) { m_holdAt = sheets; }

    /// The names of the kinds written, in order.
    QStringList exports;

private:
    int m_total;
    int m_laidOut = 0;
    // No hold while negative.
    int m_holdAt = -1;
};

class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { seams.Boxes()->SetAutoAcknowledge(true); }
    test::ScriptedSeams seams;

    // Waits until the window is active, because focus and shortcuts depend on it. The preview
    // keeps laying out from the source while it is open, so the source must outlive it; the tests
    // declare the source first. The check is an EXPECT because a fatal assertion cannot be used in
    // a function that returns a value.
    std::unique_ptr<TReportPreview> Open(ScriptedReport& source)
    {
        auto preview = std::make_unique<TReportPreview>(source, QStringLiteral("Test report"));
        preview->show();
        preview->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        return preview;
    }
    static void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window, Qt::Key(key), modifiers);
    }
};

// Waits for the whole layout first, since End can only go to the last sheet that is already there.
// After each key the window, the sheet view and the outline must agree on the sheet.
TEST_F(ReportPreviewTest, KeysPageThroughTheSheetsAndTheOutlineFollows)
{
    ScriptedReport source(4);
    auto preview = Open(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.Finished(); }));
    auto* outline = preview->findChild<QListWidget*>(QStringLiteral("lstOutline"));
    EXPECT_EQ(outline->count(), 4);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        // The sheet expected after the key, counted from 0.
        int sheet;
    };
    const Step steps[] = {
        { Qt::Key_PageDown, Qt::NoModifier, 1 },
        { Qt::Key_PageDown, Qt::NoModifier, 2 },
        { Qt::Key_End, Qt::NoModifier, 3 },
        { Qt::Key_PageDown, Qt::NoModifier, 3 }, // past the last stays there
        { Qt::Key_PageUp, Qt::NoModifier, 2 },
        { Qt::Key_Home, Qt::NoModifier, 0 },
        { Qt::Key_PageUp, Qt::NoModifier, 0 },
    };
    for (const Step& step : steps) {
        Key(preview.get(), step.key, step.modifiers);
        EXPECT_EQ(preview->CurrentSheet(), step.sheet) << QKeySequence(step.key).toString().toStdString();
        EXPECT_EQ(preview->SheetView()->Sheet(), step.sheet);
        EXPECT_EQ(outline->currentRow(), step.sheet);
    }
    outline->setCurrentRow(2);
    EXPECT_EQ(preview->CurrentSheet(), 2) << "a click in the outline goes to its sheet";
}

// Measures the fit-width scale at the start, to have something to compare both fit modes with at
// the end.
TEST_F(ReportPreviewTest, ZoomStepsWithPlusAndMinusAndFitsTheWindow)
{
    ScriptedReport source(1);
    auto preview = Open(source);
    EXPECT_EQ(preview->ZoomMode(), TReportPreview::TZoomMode::FitWidth);
    const double fitWidth = preview->SheetView()->Scale();

    preview->SetZoomMode(TReportPreview::TZoomMode::Factor);
    const double before = preview->ZoomFactor();
    Key(preview.get(), Qt::Key_Plus);
    const double larger = preview->ZoomFactor();
    EXPECT_GT(larger, before);
    Key(preview.get(), Qt::Key_Minus);
    // The second press takes the zoom below where the one plus had brought it.
    Key(preview.get(), Qt::Key_Minus);
    EXPECT_LT(preview->ZoomFactor(), larger);
    // More presses than there are steps down, to show that the zoom stops at 0.25 and does not go
    // on towards zero.
    for (int i = 0; i < 20; ++i)
        Key(preview.get(), Qt::Key_Minus);
    EXPECT_NEAR(preview->ZoomFactor(), 0.25, 1e-6) << "the smallest step holds";

    preview->actFitPage->trigger();
    EXPECT_EQ(preview->ZoomMode(), TReportPreview::TZoomMode::FitPage);
    // The whole sheet fits the window: no wider than fit width, and its height fits too.
    EXPECT_LE(preview->SheetView()->Scale(), fitWidth + 1e-9);
    preview->actFitWidth->trigger();
    EXPECT_NEAR(preview->SheetView()->Scale(), fitWidth, 1e-9);
}

// The hold is set before the window opens, so the layout stops after one sheet and the window must
// be usable in that state.
TEST_F(ReportPreviewTest, TheFirstSheetShowsWhileTheRestIsStillLaidOut)
{
    ScriptedReport source(5);
    source.HoldAt(1);
    auto preview = Open(source);
    EXPECT_EQ(preview->SheetCount(), 1);
    EXPECT_FALSE(source.Finished());
    EXPECT_EQ(preview->SheetView()->Sheet(), 0);
    EXPECT_TRUE(preview->LayoutRunning());
    EXPECT_TRUE(preview->findChild<QLabel*>(QStringLiteral("lblSheetCount"))->text().contains(u'+'))
        << "the count says more are coming";

    // The window still answers keys while the layout is held.
    Key(preview.get(), Qt::Key_PageDown);
    // Only one sheet exists so far, so paging down has nowhere to go.
    EXPECT_EQ(preview->CurrentSheet(), 0);

    // Nothing is pressed or called on the preview after the release: the window has to keep asking
    // the source for sheets on its own.
    source.HoldAt(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.Finished(); })) << "the layout goes on by itself";
    EXPECT_FALSE(preview->LayoutRunning());
    EXPECT_EQ(preview->SheetCount(), 5);
    EXPECT_EQ(preview->findChild<QListWidget*>(QStringLiteral("lstOutline"))->count(), 5);
    Key(preview.get(), Qt::Key_End);
    EXPECT_EQ(preview->CurrentSheet(), 4);
}

// Walks the find box from opening to Esc. "total" occurs once on each of the three sheets, so hit
// and sheet numbers run together and show that moving to a hit also moves the sheet.
TEST_F(ReportPreviewTest, FindHighlightsEveryHitAndEnterGoesToTheNext)
{
    ScriptedReport source(3);
    auto preview = Open(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.Finished(); }));

    Key(preview.get(), Qt::Key_F, Qt::ControlModifier);
    auto* findBox = preview->findChild<QLineEdit*>(QStringLiteral("edtFind"));
    ASSERT_TRUE(findBox->isVisible());
    EXPECT_TRUE(findBox->hasFocus());
    // Keys that page and zoom elsewhere are text in the find box.
    const double zoom = preview->SheetView()->Scale();
    // In the window, plus and minus zoom while Home and End change the sheet. Here they must edit:
    // Home and Delete remove the "x", and End puts the cursor behind "+-", at position 2.
    QTest::keyClicks(findBox, QStringLiteral("x+-"));
    Key(findBox, Qt::Key_Home);
    Key(findBox, Qt::Key_Delete);
    Key(findBox, Qt::Key_End);
    EXPECT_EQ(findBox->text(), QStringLiteral("+-"));
    EXPECT_EQ(findBox->cursorPosition(), 2);
    EXPECT_DOUBLE_EQ(preview->SheetView()->Scale(), zoom);
    EXPECT_EQ(preview->CurrentSheet(), 0);
    findBox->clear();
    QTest::keyClicks(findBox, QStringLiteral("total"));
    // The first Enter searches and stands on hit 0; later ones move on by one.
    Key(findBox, Qt::Key_Return);
    EXPECT_EQ(preview->HitCount(), 3) << "case-insensitive, on every sheet";
    EXPECT_EQ(preview->CurrentHit(), 0);
    EXPECT_EQ(preview->CurrentSheet(), 0);
    Key(findBox, Qt::Key_Return);
    EXPECT_EQ(preview->CurrentHit(), 1);
    EXPECT_EQ(preview->CurrentSheet(), 1) << "the next hit's sheet shows";
    // The label counts from 1, so hit 1 reads as 2.
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("lblFind"))->text(), QStringLiteral("2 of 3"));
    preview->FindPrevious();
    // From hit 1 the first call goes to hit 0 and this one wraps round to hit 2, on the last
    // sheet.
    preview->FindPrevious();
    EXPECT_EQ(preview->CurrentSheet(), 2) << "previous from the first wraps to the last";

    EXPECT_EQ(preview->Find(QStringLiteral("no such text")), 0);
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("lblFind"))->text(), QStringLiteral("Not found"));

    // Esc in the find box leaves the box; the next Esc closes the window.
    Key(findBox, Qt::Key_Escape);
    EXPECT_FALSE(findBox->isVisible());
    EXPECT_TRUE(preview->isVisible());
    Key(preview.get(), Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

// The cells are clicked in the order Sheet, Total, Item, but the text follows their place on the
// paper: a line break between rows and a tab between cells of one row.
TEST_F(ReportPreviewTest, CopyTakesTheSelectedCellsLineByLine)
{
    ScriptedReport source(1);
    auto preview = Open(source);
    TSheetView* view = preview->SheetView();
    const double scale = view->Scale();
    // At more than one pixel per millimetre, the rounded click points stay well inside their
    // cells.
    ASSERT_GT(scale, 1.0);
    // Turns a place on the sheet in millimetres into a pixel of the view at the current zoom.
    const auto at = [&](double xMm, double yMm) { return QPoint(qRound(xMm * scale), qRound(yMm * scale)); };

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(12, 12)); // "Sheet 1"
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(60, 22)); // "Total 1"
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(20, 22)); // "Item 1-1"
    // Empties the clipboard, so that text left there earlier cannot make the check pass.
    QApplication::clipboard()->clear();
    Key(preview.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Sheet 1\nItem 1-1\tTotal 1"));

    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(12, 12)); // deselects
    EXPECT_EQ(view->SelectedText(), QStringLiteral("Item 1-1\tTotal 1"));
    // The point lies outside all three cells, and a plain click there drops the selection.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(200, 150)); // empty paper
    EXPECT_TRUE(view->SelectedCells().isEmpty());
}

// The window opens with one sheet laid out. The hold is released just before the export, so the
// remaining sheets may come from the export itself.
TEST_F(ReportPreviewTest, ExportLaysOutTheRestAndWritesTheChosenKind)
{
    ScriptedReport source(3);
    source.HoldAt(1);
    auto preview = Open(source);
    source.HoldAt(-1);
    QStringList kinds;
    for (const report::SheetWriterKind& kind : report::SheetWriterKinds()) {
        EXPECT_TRUE(preview->ExportTo(kind, QStringLiteral("/tmp/ignored")));
        kinds << kind.name;
    }
    // Each kind was written once and in the order of the list.
    EXPECT_EQ(source.exports, kinds);
    EXPECT_TRUE(source.Finished());
    // The preview must also count sheets that were laid out during the export and not by its own
    // running layout.
    EXPECT_EQ(preview->SheetCount(), 3);
}

} // namespace

TEST_F(ReportPreviewTest, InIndonesianNoTextOfTheWindowIsLeftInEnglish)
{
    // Sets the language before the window is built and reads the texts while it is still open.
    // Each walk makes its own report and window, so nothing from the first language carries over
    // to the second.
    const auto walk = [this](const char* language) {
        EXPECT_TRUE(Langresu::SetLanguage(QString::fromLatin1(language)));
        ScriptedReport source(3);
        const auto preview = Open(source);
        QCoreApplication::processEvents();
        return test::VisibleTexts(preview.get());
    };
    const test::TTextMap english = walk("en");
    const test::TTextMap indonesian = walk("id");
    // Goes back to English before the first ASSERT, which would leave the test early, because
    // other tests compare English texts such as "Not found".
    Langresu::SetLanguage(QStringLiteral("en"));
    // With no texts collected, the comparison below would pass without having checked anything.
    ASSERT_FALSE(english.isEmpty());
    QStringList left = test::LeftInEnglish(english, indonesian);
    left.removeAll(QStringLiteral(":window: Test report")); // the caller's title
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
}
