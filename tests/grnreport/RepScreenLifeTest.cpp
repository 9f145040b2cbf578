// The report screen from creation to closing: the dates, month and years it starts with,
// the state every showing gives it, the design texts and a layout that shows them whole, and
// closing frees it.
#include "grnreport/TEditableComboBox.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TLayoutItem.h"
#include "tests/grnreport/RepScreenFixture.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace lirk;

namespace grnreport::test {
namespace {

class RepScreenLife : public RepScreenFixture { };

// The texts in list order, so that comparing two lists checks the order and the count along with
// the wording.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TEST_F(RepScreenLife, CreationFillsDatesMonthAndSevenYearsNewestFirst)
{
    struct Case {
        QDate today;
        const char* month;
        QStringList years;
        const char* year;
    };
    // The list runs from next year down to five years back: for 2025 that is 2026 to 2020, seven
    // entries with the current year at index 1. The first and last day of a year check that the
    // range follows the calendar year of today.
    const Case cases[] = {
        { QDate(2025, 3, 15), "March", { "2026", "2025", "2024", "2023", "2022", "2021", "2020" }, "2025" },
        { QDate(2026, 1, 1), "January", { "2027", "2026", "2025", "2024", "2023", "2022", "2021" }, "2026" },
        { QDate(2024, 12, 31), "December", { "2025", "2024", "2023", "2022", "2021", "2020", "2019" }, "2024" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // The clock must be set before the screen is created, since creation reads it. At 23:59 a
        // date pushed even slightly forward would already be the next day.
        TClock::SetNow(QDateTime(c.today, QTime(23, 59)));
        CreateScreen();
        EXPECT_EQ(Find<QDateEdit>("edtDate1")->date(), c.today);
        EXPECT_EQ(Find<QDateEdit>("edtDate2")->date(), c.today);
        auto* month = Find<TEditableComboBox>("cboMonth");
        EXPECT_EQ(month->Text(), QLatin1String(c.month));
        // Months count from 1 and combo rows from 0, so March, month 3, sits at index 2.
        EXPECT_EQ(month->ItemIndex(), c.today.month() - 1);
        for (const char* name : { "cboYearMonth", "cboYear" }) {
            auto* year = Find<TEditableComboBox>(name);
            EXPECT_EQ(Items(year), c.years) << name;
            EXPECT_EQ(year->Text(), QLatin1String(c.year)) << name;
            EXPECT_EQ(year->ItemIndex(), 1) << name << " opens on the current year";
        }
        EXPECT_FALSE(screen->IsLoading);
        EXPECT_TRUE(net->Requests().isEmpty()) << "creation sends nothing";
        // The screen is freed here so the next case creates one under its own clock. The fixture
        // holds it in a QPointer, which becomes null by itself.
        delete screen.data();
    }
}

TEST_F(RepScreenLife, ShowingStartsOnDateAndTheFirstReportWithNoProjectOrVendor)
{
    OpenScreen();
    EXPECT_EQ(Find<TEditableComboBox>("cboPeriod")->Text(), QStringLiteral("Date"));
    EXPECT_EQ(Find<TEditableComboBox>("cboPeriod")->ItemIndex(), 0);
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgDate") });
    // isVisible() is true only when every parent is visible too, so this also shows that the
    // editors' surroundings are on screen.
    EXPECT_TRUE(Find<QDateEdit>("edtDate1")->isVisible());
    EXPECT_TRUE(Find<QDateEdit>("edtDate2")->isVisible());
    EXPECT_TRUE(Find<TButtonEdit>("edtProjNo")->text().isEmpty());
    EXPECT_TRUE(Find<TButtonEdit>("edtVendorName")->text().isEmpty());
    // An id of 0 stands for no choice; the ids have to agree with the empty texts above.
    EXPECT_EQ(screen->ProjectId, 0);
    EXPECT_EQ(screen->VendorID, 0);
    auto* reports = Find<QListWidget>("lbReport");
    EXPECT_EQ(reports->currentRow(), 0);
    EXPECT_EQ(reports->currentItem()->text(), QStringLiteral("GRN Summary By Project"));
    EXPECT_FALSE(screen->IsLoading);
}

TEST_F(RepScreenLife, EveryShowingResetsTheFiltersButKeepsDatesMonthAndYears)
{
    QTabWidget tabs;
    CreateScreen();
    // addTab makes the tab widget the screen's parent, so the screen is destroyed with tabs at the
    // end of the test and the fixture's QPointer turns null.
    tabs.addTab(screen, QStringLiteral("Report"));
    auto* other = new QWidget;
    tabs.addTab(other, QStringLiteral("Other"));
    tabs.show();

    // From here each filter is moved away from its starting value; otherwise a reset that did
    // nothing would go unnoticed.
    ChooseProject(7, QStringLiteral("P-007"), QStringLiteral("Tank Farm"));
    ChooseVendor(34, QStringLiteral("V-034"), QStringLiteral("Delta Pipes"));
    SelectReport(2);
    TypeInto(Find<TEditableComboBox>("cboPeriod"), QStringLiteral("Year"));
    Find<QDateEdit>("edtDate1")->setDate(QDate(2025, 1, 1));
    Find<TEditableComboBox>("cboMonth")->SetItemIndex(1);
    Find<TEditableComboBox>("cboYear")->SetText(QStringLiteral("2022"));
    // Confirms that the typed period really took effect. If lgYear were not showing by now,
    // finding lgDate later would prove nothing about the reset.
    ASSERT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgYear") });

    // Changing tabs hides the screen and shows it again without recreating it, which sets the
    // reset done on showing apart from the set-up done on creation.
    tabs.setCurrentWidget(other);
    tabs.setCurrentWidget(screen);
    EXPECT_EQ(Find<TEditableComboBox>("cboPeriod")->Text(), QStringLiteral("Date"));
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgDate") });
    EXPECT_TRUE(Find<TButtonEdit>("edtProjNo")->text().isEmpty());
    EXPECT_TRUE(Find<TButtonEdit>("edtVendorName")->text().isEmpty());
    EXPECT_EQ(screen->ProjectId, 0);
    EXPECT_EQ(screen->VendorID, 0);
    EXPECT_EQ(Find<QListWidget>("lbReport")->currentRow(), 0);
    // Dates, month and year are filled at creation only, so what was entered before the tab change
    // must still be there.
    EXPECT_EQ(Find<QDateEdit>("edtDate1")->date(), QDate(2025, 1, 1));
    EXPECT_EQ(Find<TEditableComboBox>("cboMonth")->Text(), QStringLiteral("Februay"));
    EXPECT_EQ(Find<TEditableComboBox>("cboYear")->Text(), QStringLiteral("2022"));
}

TEST_F(RepScreenLife, TheTextsShowWholeAndTheScreenGrowsWithItsWindow)
{
    OpenScreen();
    QCoreApplication::processEvents(); // the layout takes in the period groups hidden on showing
    // The smallest size the layout can accept is limited, so a longer caption or a wider editor
    // that pushes it past 1024 by 560 fails here.
    EXPECT_LE(screen->minimumSizeHint().width(), 1024) << "room on a small screen";
    EXPECT_LE(screen->minimumSizeHint().height(), 560);
    // resize() is bounded by a widget's minimum and maximum size, so getting exactly 1200 by 700
    // shows that neither stands in the way.
    screen->resize(1200, 700);
    EXPECT_EQ(screen->size(), QSize(1200, 700)) << "no fixed panel: the screen takes the room it is given";
    screen->resize(1036, 515);
    // The design size must not cut anything off: every named part the clerk sees lies inside.
    for (const QWidget* part : screen->findChildren<QWidget*>()) {
        // Skips unnamed helpers, Qt's own inner widgets, whose names start with qt_, and parts
        // that are hidden, such as the period groups not in use.
        if (part->objectName().isEmpty() || part->objectName().startsWith(QLatin1String("qt_")) || !part->isVisible())
            continue;
        // A widget's position is relative to its parent, so it is mapped to the screen's
        // coordinates before the two rectangles are compared.
        const QRect inScreen(part->mapTo(screen, QPoint(0, 0)), part->size());
        EXPECT_TRUE(screen->rect().contains(inScreen)) << part->objectName().toStdString() << " is cut off";
    }
    EXPECT_EQ(screen->palette().color(QPalette::Window), QColor(Qt::white));

    auto* reports = Find<QListWidget>("lbReport");
    QStringList reportItems;
    for (int i = 0; i < reports->count(); ++i)
        reportItems << reports->item(i)->text();
    EXPECT_EQ(reportItems, (QStringList { "GRN Summary By Project", "GRN Summary By Vendor", "GRN Details" }));
    for (int i = 0; i < reports->count(); ++i)
        EXPECT_TRUE(reports->viewport()->rect().contains(reports->visualItemRect(reports->item(i))))
            << reportItems[i].toStdString() << ": every report shows whole, without scrolling";
    auto* print = Find<QPushButton>("btnPrint");
    EXPECT_EQ(print->text(), QStringLiteral("Print"));
    EXPECT_FALSE(print->icon().isNull());
    EXPECT_LT(print->fontMetrics().horizontalAdvance(print->text()) + print->iconSize().width(), print->width())
        << "caption and picture fit the button";
    // Together with the next check this puts the button's top edge below the list's bottom edge,
    // but less than 20 pixels below it.
    EXPECT_LT(print->geometry().top(), reports->geometry().bottom() + 20) << "Print sits under the list";
    EXPECT_GT(print->geometry().top(), reports->geometry().bottom());

    EXPECT_EQ(Items(Find<TEditableComboBox>("cboPeriod")), (QStringList { "Date", "Month", "Year" }));
    EXPECT_EQ(Items(Find<TEditableComboBox>("cboMonth")),
        (QStringList { "January", "Februay", "March", "April", "May", "June", "July", "August", "September", "October",
            "November", "December" }));

    struct Caption {
        const char* item;
        const char* text;
    };
    for (const Caption& c :
        { Caption { "itmPeriod", "Period:" }, Caption { "itmDate1", "From:" }, Caption { "itmDate2", "To:" },
            Caption { "itmMonth", "Month:" }, Caption { "itmYearMonth", "Year:" }, Caption { "itmYear", "Year:" },
            Caption { "itmProjNo", "Project No/CC:" }, Caption { "itmVendorName", "Vendor:" } }) {
        auto* item = Find<TLayoutItem>(c.item);
        EXPECT_EQ(item->Caption(), QLatin1String(c.text)) << c.item;
        // sizeHint() is the width the label needs for its text in the current font; anything
        // narrower would cut the caption.
        EXPECT_GE(item->CaptionLabel()->width(), item->CaptionLabel()->sizeHint().width())
            << c.item << ": the caption is cut";
    }

    for (const char* name : { "edtProjNo", "edtVendorName" }) {
        auto* editor = Find<TButtonEdit>(name);
        // An ASSERT, because the lines after it use both buttons: 0 opens the picker and 1 carries
        // the "x".
        ASSERT_EQ(editor->ButtonCount(), 2) << name;
        EXPECT_TRUE(editor->Button(0)->isVisible() && editor->Button(1)->isVisible()) << name;
        EXPECT_EQ(editor->DefaultButton(), 0) << name << ": the ellipsis is the default";
        EXPECT_EQ(editor->Button(1)->text(), QStringLiteral("x")) << name;
        EXPECT_FALSE(editor->isReadOnly()) << name;
    }
    const QRect left = reports->geometry();
    const QRect project = Find<TLayoutItem>("itmProjNo")->geometry();
    const QRect vendor = Find<TLayoutItem>("itmVendorName")->geometry();
    const QRect period = Find<TLayoutItem>("itmPeriod")->geometry();
    EXPECT_GT(period.left(), left.right()) << "the filters form the right column";
    // From top to bottom the order is period, project, vendor, with no overlap between them.
    EXPECT_LT(period.bottom(), project.top());
    EXPECT_LT(project.bottom(), vendor.top());
    EXPECT_EQ(Find<TLayoutItem>("itmProjNo")->CaptionLabel()->width(),
        Find<TLayoutItem>("itmVendorName")->CaptionLabel()->width())
        << "the captions line up";
}

TEST_F(RepScreenLife, ClosingFreesTheScreen)
{
    OpenScreen();
    EXPECT_TRUE(screen->close());
    // Deletion on close is deferred to the event loop, and no loop is running in the test.
    // Delivering the DeferredDelete events by hand makes it happen now; without this the screen
    // would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer is null only once the object has been destroyed, so a screen that was merely
    // hidden would fail here.
    EXPECT_TRUE(screen.isNull());
}

} // namespace
} // namespace grnreport::test
