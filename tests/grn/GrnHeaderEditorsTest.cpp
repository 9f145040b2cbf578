// The header editors of a note: the order Tab takes through them, display-only editors
// greyed with their captions, and a validator that runs when the clerk leaves an editor
// after changing it.
#include "grn/TEditValidation.h"
#include "host/data/TRecordSet.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TLayoutItem.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace lirk;

namespace grn::test {
namespace {

// Checks the header editors by moving the focus and pressing keys, then reading back focus,
// enabled flags, tool tips and colours. Tab order and greying are read from a screen that is only
// created, while the tests that leave an editor open the screen and wait for its window to become
// active, since focus changes need an active window. After an editor is left, pending events run
// before the result is read.
class GrnHeaderEditors : public GrnScreenFixture { };

TEST_F(GrnHeaderEditors, TabCrossesTheHeaderInItsOrderAndDisplayOnlyEditorsAreGreyedWithTheirCaption)
{
    CreateScreen();
    const QStringList order { "edtGrnNo", "edtPRDate", "edtPoNo", "edtCCProject", "edtSupp", "edtStatus", "cboLoc",
        "edtReceived", "edtDelvDate", "edtDelvNo" };
    QStringList crossed;
    QWidget* start = Find<QWidget>("edtGrnNo");
    QWidget* at = start;
    // The focus chain is a ring, so the walk ends when it meets its start again; the condition
    // stands last because both pointers are equal at first. Disabled widgets are in the chain too,
    // so this reads the order and not where Tab stops.
    do {
        if (order.contains(at->objectName()) && !crossed.contains(at->objectName()))
            crossed << at->objectName();
        at = at->nextInFocusChain();
    } while (at != start);
    EXPECT_EQ(crossed, order);

    for (const auto& [item, enabled] : { std::pair { "itmPRNo", false }, std::pair { "itmPRDate", false },
             std::pair { "itmPoNo", true }, std::pair { "itmCCProjectNo", false }, std::pair { "itmSupp", false },
             std::pair { "itmStatus", false }, std::pair { "itmLoc", true }, std::pair { "itmReceived", false },
             std::pair { "itmDelvDate", true }, std::pair { "itmDelvNo", true } }) {
        auto* layoutItem = Find<TLayoutItem>(item);
        EXPECT_EQ(layoutItem->Control()->isEnabled(), enabled) << item;
        EXPECT_EQ(layoutItem->CaptionLabel()->isEnabled(), enabled) << item;
    }
    EXPECT_FALSE(Find<QWidget>("edtInpectNo")->isEnabled());
    EXPECT_FALSE(Find<TLayoutItem>("itmNoted")->CaptionLabel()->isVisible());
}

TEST_F(GrnHeaderEditors, LeavingAnEditorAfterAChangeRunsItsValidatorAndMarksTheEditor)
{
    OpenScreen();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    StartNewNote();
    auto* orderNo = Find<TButtonEdit>("edtPoNo");
    ASSERT_EQ(QApplication::focusWidget(), orderNo);
    // Asked of the screen's own handler, so the checks below follow its wording for this field and
    // error.
    const QString message = screen->ErrorHandler()->GetErrMessage(QStringLiteral("po_no"), QStringLiteral("err_empty"));

    Find<QLineEdit>("edtDelvNo")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_NE(orderNo->toolTip(), message) << "left unchanged: no check";

    orderNo->setFocus();
    QTest::keyClicks(orderNo, QStringLiteral("PO-1"));
    Find<QLineEdit>("edtDelvNo")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(orderNo->toolTip(), message) << "typed by hand, no order was picked";
    // The mark changes the background too; edtDelvNo serves as the unmarked editor to compare
    // with.
    EXPECT_NE(orderNo->palette().color(QPalette::Base), Find<QLineEdit>("edtDelvNo")->palette().color(QPalette::Base));

    // An order taken, then its number typed over: the number shown names no order.
    Find<TRecordSet>("tblData")->SetValue(u"po_id", 501);
    Find<TRecordSet>("tblData")->SetValue(u"po_no", QStringLiteral("PO-501"));
    orderNo->setFocus();
    QTest::keyClick(orderNo, Qt::Key_Backspace);
    Find<QLineEdit>("edtDelvNo")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(orderNo->toolTip(), message) << "typed over, the order is no longer the one shown";

    // Put back as taken (as the picker's choice does, which checks again), the mark goes.
    Find<TRecordSet>("tblData")->SetValue(u"po_no", QStringLiteral("PO-501"));
    // Only po_no was written back, so the check has to pass with the po_id the record still holds.
    // It is called directly and needs no change of focus.
    ASSERT_TRUE(orderNo->findChild<TEditValidation*>()->ValidateEdit());
    EXPECT_NE(orderNo->toolTip(), message) << "the mark goes once the check passes";
}

TEST_F(GrnHeaderEditors, AnInspectionNoteEmptiedAndLeftBringsTheClerkBackToIt)
{
    OpenScreen();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    QByteArray document = NoteDocument(3);
    // An exact match of bytes: if NoteDocument wrote this field differently, nothing would be
    // replaced and the note would start empty.
    document.replace(R"("inspect_notes":null)", R"("inspect_notes":"ok")");
    EditNote(document);
    auto* note = Find<QPlainTextEdit>("edtInspect");
    // The page comes first, because an editor on a hidden page cannot take the focus.
    Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabInspect"));
    note->setFocus();
    // With the cursor behind "ok", the two Backspaces below take "k" and then "o".
    QTest::keyClick(note, Qt::Key_End);
    QTest::keyClick(note, Qt::Key_Backspace);
    QTest::keyClick(note, Qt::Key_Backspace);
    ASSERT_TRUE(Find<TRecordSet>("tblData")->AsString(u"inspect_notes").isEmpty());
    Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabItemDetail"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Find<QTabWidget>("pcDetail")->currentWidget(), Find<QWidget>("tabInspect"));
    EXPECT_EQ(QApplication::focusWidget(), note);
}

} // namespace
} // namespace grn::test
