// Printing a note from the detail view and from the list: which note goes to the report
// shell with which template and signatures, and where the screen is afterwards.
#include "host/data/TRecordSet.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportDataSet.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace lirk;

namespace grn::test {
namespace {

// What the hook saw at the moment of printing. The values are copied because the screen loads
// other data right after the print, and the data sets would then no longer show what was printed.
struct Printed {
    QString templateName;
    qint64 grnId = 0;
    QString slot1;
    QString signer1;
    QString slot4;
    QString signer4;
    TDataMode mode = dmBrowse;
};

// Records each print instead of showing it. A test triggers a print action, then compares the
// records with the requests sent and the mode the screen ended in.
class GrnPrint : public GrnScreenFixture {
protected:
    void SetUp() override
    {
        GrnScreenFixture::SetUp();
        // The values are listed in the order of the members of Printed, so a new member has to be
        // added in the same place in both. The mode is read here, during the print, and may differ
        // from the mode afterwards.
        OrvanReport.SetPreviewHook([this](TReportComponent& report) {
            const TRecordSet* sign = report.FindDataSet(u"fdsSign")->DataSet();
            printed.push_back({ QFileInfo(report.FileName()).fileName(),
                report.FindDataSet(u"fdsData")->DataSet()->AsLargeInt(u"grn_id"), sign->AsString(u"auth_type_name1"),
                sign->AsString(u"user_fullname1"), sign->AsString(u"auth_type_name4"),
                sign->AsString(u"user_fullname4"), screen->DataMode() });
        });
    }
    void TearDown() override
    {
        OrvanReport.SetPreviewHook({});
        GrnScreenFixture::TearDown();
    }
    // Rows count from zero: SelectListRow(1) makes the second note, number 12, the current one.
    void SelectListRow(int row) { Find<TRecordSet>("tblList")->SetRecNo(row); }
    // Gives method and path of each recorded request in the order sent, so comparing the whole
    // list also finds a request too many or one out of turn.
    QStringList Paths() const
    {
        QStringList paths;
        for (const TRestRequest& request : net->Requests())
            paths << QString::fromLatin1(request.Method + ' ' + request.Path);
        return paths;
    }

    std::vector<Printed> printed;
};

TEST_F(GrnPrint, ThePrintMenuOffersTransactionAndMaterialInspection)
{
    OpenScreen();
    auto* menu = Find<QMenu>("popPrint");
    // Must hold before the loop takes actions 0 and 1 by index.
    ASSERT_EQ(menu->actions().size(), 2);
    struct Item {
        const char* name;
        int tag;
        const char* caption;
        const char* action;
        const char* actionCaption;
    };
    // The menu item and its action carry separate captions, and both are pinned. For the
    // inspection the item reads "Material Inspection" while the action's text is its own name.
    const Item items[] = { { "miTrans", 1, "Transaction", "actTrans", "Transaction" },
        { "miMaterial", 4, "Material Inspection", "actMaterial", "actMaterial" } };
    for (int i = 0; i < 2; ++i) {
        QAction* item = menu->actions()[i];
        EXPECT_EQ(item->objectName(), QLatin1String(items[i].name));
        EXPECT_EQ(item->property("tag").toInt(), items[i].tag);
        EXPECT_EQ(item->text(), QLatin1String(items[i].caption));
        EXPECT_EQ(Find<QAction>(items[i].action)->text(), QLatin1String(items[i].actionCaption));
    }
    EXPECT_EQ(Find<QToolButton>("btnPrint")->defaultAction(), Find<QAction>("actPrint"));

    // The button's own action prints nothing and asks nothing.
    Find<QAction>("actPrint")->trigger();
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_TRUE(printed.empty());
}

// Five slots of four fields make 20, and the five dates follow as a group at the end instead of
// beside their slots. The order starts auth_type_name1, user_fullname1, job_pos_name1, auth_url1,
// then goes on with slot 2.
TEST_F(GrnPrint, TheSignatureSetHasItsTwentyFiveFieldsInOrderAndNoRows)
{
    CreateScreen();
    const TRecordSet& sign = *Find<TRecordSet>("tblSign");
    QStringList expected;
    for (int slot = 1; slot <= 5; ++slot)
        for (const char* base : { "auth_type_name", "user_fullname", "job_pos_name", "auth_url" })
            expected << QLatin1String(base) + QString::number(slot);
    for (int slot = 1; slot <= 5; ++slot)
        expected << QStringLiteral("auth_date%1").arg(slot);
    QStringList fields;
    for (int i = 0; i < sign.FieldCount(); ++i)
        fields << sign.Field(i).Name();
    EXPECT_EQ(fields, expected);
    // Open but without rows: the fields can be read by a report before any note has supplied
    // signatures.
    EXPECT_TRUE(sign.Active());
    EXPECT_TRUE(sign.IsEmpty());
    for (const char* name : { "fdsData", "fdsDet", "fdsHeader", "fdsSign" })
        EXPECT_NE(Find<TReportComponent>("repData")->FindDataSet(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(GrnPrint, FromTheDetailViewItPrintsTheNoteOnScreenAndReturnsToItReloaded)
{
    OpenScreen();
    OpenNote();
    // This answer serves the reload after the print. The exact request list below shows one GET
    // only, so the note itself is printed from what the screen already holds.
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, NoteDocument()));
    Find<QAction>("miTrans")->trigger();

    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("grn.fr3"));
    EXPECT_EQ(printed[0].grnId, 11);
    // The mode during the print, as the hook recorded it; the check further down looks at the mode
    // after the reload.
    EXPECT_EQ(printed[0].mode, dmDetail);
    // The chain's first step signs on the left (slot 1), its last on the right (slot 4).
    EXPECT_EQ(printed[0].slot1, QStringLiteral("Review"));
    EXPECT_EQ(printed[0].signer1, QStringLiteral("Citra"));
    EXPECT_EQ(printed[0].slot4, QStringLiteral("Approve"));
    EXPECT_EQ(printed[0].signer4, QStringLiteral("Dewi"));

    EXPECT_EQ(Paths(), QStringList { QStringLiteral("GET /vek/v1/trans/grn/11") }) << "the note is loaded again";
    EXPECT_EQ(screen->DataMode(), dmDetail);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabDetail"));
}

// Opens note 11 first on purpose, so that its lines and signatures are still around when note 12
// is printed. Left-over data would show as the wrong id or as filled slots.
TEST_F(GrnPrint, FromTheListItPrintsTheHighlightedNoteThenReloadsTheList)
{
    OpenScreen();
    OpenNote(NoteDocument(1, "[" + SteelLine() + "]", TwoAuthRows(), 11));
    ExpectList();
    Click("btnBack");
    // Drops the requests made by opening and going back, so that Paths starts with the print.
    ForgetTraffic();

    // Note 11 was opened last; the clerk highlights note 12 and prints.
    SelectListRow(1);
    // Note 12 has no lines and no authorization rows. Three answers are needed from the list: the
    // note, its attachments for the inspection sheet, and the list that is loaded again at the
    // end.
    net->Expect("GET", NotePath(12), TScriptedAnswer::Json(200, NoteDocument(2, "[]", "[]", 12)));
    net->Expect("GET", NotePath(12) + "/attachments", TScriptedAnswer::Json(200, R"({"data":[]})"));
    ExpectList();
    Find<QAction>("miMaterial")->trigger();

    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].templateName, QStringLiteral("grn_inspect.fr3"));
    EXPECT_EQ(printed[0].grnId, 12);
    EXPECT_EQ(printed[0].slot1, QString()) << "a note without authorization rows prints empty slots";
    EXPECT_EQ(printed[0].slot4, QString());
    EXPECT_EQ(Paths(),
        (QStringList { QStringLiteral("GET /vek/v1/trans/grn/12"),
            QStringLiteral("GET /vek/v1/trans/grn/12/attachments"), QStringLiteral("GET ") + kListPath }))
        << "the inspection sheet lists the note's files";
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));
}

TEST_F(GrnPrint, TheNoteThatWasCurrentStaysCurrentAfterTheReloadWhileItIsOnThePage)
{
    OpenScreen();
    // A function and not a stored value, because the current record has to be read anew after each
    // reload.
    const auto currentNote = [this] { return Find<TRecordSet>("tblList")->AsLargeInt(u"grn_id"); };
    SelectListRow(1);
    net->Expect("GET", NotePath(12), TScriptedAnswer::Json(200, NoteDocument(2, "[]", "[]", 12)));
    ExpectList();
    Find<QAction>("miTrans")->trigger();
    EXPECT_EQ(currentNote(), 12) << "after Print";
    // The record set and the grid each have a current row, so the grid is checked as well: note 12
    // stands in row 1.
    EXPECT_EQ(Find<QAbstractItemView>("tvData")->currentIndex().row(), 1);

    // The next Print prints the same note, not the first row's.
    net->Expect("GET", NotePath(12), TScriptedAnswer::Json(200, NoteDocument(2, "[]", "[]", 12)));
    // No row is selected before this print. If the reload had moved to the first row, the note
    // asked for would be 11 and not 12.
    ExpectList();
    Find<QAction>("miTrans")->trigger();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].grnId, 12);

    // After a step taken from the detail view as well.
    OpenNote(NoteDocument(2, "[]", "[]", 12), 1);
    net->Expect("PATCH", NotePath(12) + "/status", TScriptedAnswer::Json(200, "{}"));
    ExpectList();
    Find<QAction>("actOpen")->trigger();
    EXPECT_EQ(currentNote(), 12) << "after a step";

    // A note no longer on the page leaves the first row current.
    net->Expect("GET", NotePath(12), TScriptedAnswer::Json(200, NoteDocument(2, "[]", "[]", 12)));
    // Note 12 is gone and 13 now comes first. Note 11 is still listed, in second place, so falling
    // back to row 0 can be told apart from picking a known note.
    ExpectList(ListBody(R"([{"grn_id":13,"grn_no":"GRN-0013"},{"grn_id":11,"grn_no":"GRN-0011"}])"));
    Find<QAction>("miTrans")->trigger();
    EXPECT_EQ(currentNote(), 13);
}

TEST_F(GrnPrint, FromAnEmptyListOrAFailedLoadNothingIsPrinted)
{
    // With no current row there is no note to ask for, so not even a request may go out.
    OpenScreen(ListBody("[]"));
    Find<QAction>("miTrans")->trigger();
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_TRUE(printed.empty());

    ExpectList();
    Find<QAction>("actBack")->trigger(); // reloads the list, now with two notes
    ForgetTraffic();
    // The load fails before the report is reached. The user gets one error box, and the screen has
    // to stay in the list instead of ending up in a half-opened note.
    net->Expect("GET", NotePath(11),
        TScriptedAnswer::Json(500, R"({"error":{"code":"database_error","message":"The database failed"}})"));
    Find<QAction>("miTrans")->trigger();
    EXPECT_TRUE(printed.empty()) << "a note that did not load is not printed";
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

} // namespace
} // namespace grn::test
