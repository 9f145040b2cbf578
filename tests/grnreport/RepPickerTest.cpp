// The project and vendor pickers: what each lists and declares, a choice storing the id
// and showing the name, cancelling and typing changing no id, "x" clearing both.
#include "host/lang/Langresu.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "tests/grnreport/RepScreenFixture.h"

#include <QTest>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grnreport::test {
namespace {

// Holds what differs between the two pickers, so each test can run the same steps on both. The
// last field is a pointer to member: screen->*p.id reads ProjectId or VendorID depending on the
// entry.
struct Picker {
    const char* editor;
    const char* path;
    const char* idField;
    const char* codeField;
    const char* nameField;
    TTextId codeCaption;
    TTextId nameCaption;
    qint32 TGoodsRecNotesRepFrm::*id;
};

const Picker kPickers[] = {
    { "edtProjNo", kProjectsPath, "cc_ref_id", "cc_code", "cc_name", _sLabelPrjNo, _sLabelPrjName,
        &TGoodsRecNotesRepFrm::ProjectId },
    { "edtVendorName", kVendorsPath, "partner_id", "partner_code", "partner_name", _sLabelVendorCode, _sLabelVendorName,
        &TGoodsRecNotesRepFrm::VendorID },
};

class RepPicker : public RepScreenFixture {
protected:
    void SetUp() override
    {
        RepScreenFixture::SetUp();
        OpenScreen();
    }

    QByteArray TwoRows(const Picker& p) const
    {
        // The field names come from the picker, so one template serves both answers. The
        // three-argument arg() fills all markers in one pass. The ids 4 and 12 differ from the row
        // positions 0 and 1 and from the cleared value 0, so a mix-up of these shows.
        return QStringLiteral(R"({"data":[{"%1":4,"%2":"C-004","%3":"First"},{"%1":12,"%2":"C-012","%3":"Second"}],
                                 "paging":{"page":1,"page_rows":20,"total_rows":2,"total_pages":1}})")
            .arg(QLatin1String(p.idField), QLatin1String(p.codeField), QLatin1String(p.nameField))
            .toUtf8();
    }
};

TEST_F(RepPicker, AChoiceStoresTheIdAndShowsTheName)
{
    for (const Picker& p : kPickers) {
        SCOPED_TRACE(p.editor);
        auto* editor = Find<TButtonEdit>(p.editor);
        net->Expect("GET", p.path, TScriptedAnswer::Json(200, TwoRows(p)));
        QList<TBrowseColumn> columns;
        bool autoWidth = false;
        bool paged = false;
        // This and the flags start at values the checks below reject, so the test fails if the
        // browse callback does not run.
        TBrowseDlgType type = bdtBrowseAdd;
        bool unfiltered = false;
        // The dialog's settings are copied into locals because the checks run after the click has
        // returned, when the reference should no longer be used.
        boxes->AnswerBrowse([&](TBrowseDlg& dialog) {
            columns = dialog.Columns().Items();
            autoWidth = dialog.ColumnAutoWidth;
            paged = dialog.UsePagination;
            type = dialog.BrowseDlgType;
            unfiltered = dialog.Params() == nullptr || dialog.Params()->IsEmpty();
            EXPECT_EQ(dialog.GetDataset().RecordCount(), 2) << "the picker opens with its first page";
            // Rows count from 0 here, so 1 is the row with id 12 and the name "Second". If the row
            // can't be chosen, 0 is returned in place of the dialog's result.
            return dialog.ChooseRow(1) ? dialog.result() : 0;
        });
        QTest::mouseClick(editor->Button(0), Qt::LeftButton);

        ASSERT_EQ(net->Requests().size(), 1);
        EXPECT_EQ(net->LastRequest().Path, QByteArray(p.path));
        EXPECT_EQ(type, bdtBrowse);
        EXPECT_TRUE(autoWidth);
        EXPECT_TRUE(paged);
        EXPECT_TRUE(unfiltered);
        // Stops the test before the loop below indexes a shorter list.
        ASSERT_EQ(columns.size(), 3);
        // The id column is declared but not shown and has no caption: it is there to supply the
        // stored id, while code and name are what the user sees.
        const TBrowseColumn expected[] = {
            { QLatin1String(p.idField), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft, {} },
            { QLatin1String(p.codeField), TFieldType::String, 50, true, Text(p.codeCaption), 100, Qt::AlignHCenter,
                {} },
            { QLatin1String(p.nameField), TFieldType::String, 150, true, Text(p.nameCaption), 400, Qt::AlignLeft, {} },
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(columns[i].FieldName, expected[i].FieldName);
            EXPECT_EQ(columns[i].FieldType, expected[i].FieldType);
            EXPECT_EQ(columns[i].FieldSize, expected[i].FieldSize);
            EXPECT_EQ(columns[i].Shown, expected[i].Shown);
            EXPECT_EQ(columns[i].Caption, expected[i].Caption);
            EXPECT_EQ(columns[i].Width, expected[i].Width);
            EXPECT_EQ(columns[i].Alignment, expected[i].Alignment);
            EXPECT_TRUE(columns[i].DisplayFormat.isEmpty());
        }
        EXPECT_EQ(editor->text(), QStringLiteral("Second")) << "the name, not the code";
        EXPECT_EQ(screen->*p.id, 12);
        // Empties the request log, so the next picker can again expect exactly one request.
        net->Clear();
    }
    // Checked once more after both rounds: choosing a vendor must not have disturbed the project's
    // id.
    EXPECT_EQ(screen->ProjectId, 12);
    EXPECT_EQ(screen->VendorID, 12);
}

TEST_F(RepPicker, CancellingAndTypingLeaveTheIdAndXClearsBoth)
{
    for (const Picker& p : kPickers) {
        SCOPED_TRACE(p.editor);
        auto* editor = Find<TButtonEdit>(p.editor);
        net->Expect("GET", p.path, TScriptedAnswer::Json(200, TwoRows(p)));
        boxes->AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(0) ? dialog.result() : 0; });
        QTest::mouseClick(editor->Button(0), Qt::LeftButton);
        // The cancel, typing and clear steps all compare with this id, so there is no point in
        // going on without it.
        ASSERT_EQ(screen->*p.id, 4);

        // Opening the picker again fetches its page again, so a second answer has to be scripted
        // even though the choice will be cancelled.
        net->Expect("GET", p.path, TScriptedAnswer::Json(200, TwoRows(p)));
        boxes->AnswerBrowse([](TBrowseDlg& dialog) {
            dialog.GetDataset().SetRecNo(1); // a row moved to, then cancelled
            dialog.Cancel();
            return dialog.result();
        });
        QTest::mouseClick(editor->Button(0), Qt::LeftButton);
        EXPECT_EQ(editor->text(), QStringLiteral("First")) << "cancelling changes nothing";
        EXPECT_EQ(screen->*p.id, 4);

        // The text now differs from the chosen name while the id stays 4, so the visible text
        // can't be taken as proof of which record is selected.
        QTest::keyClicks(editor, QStringLiteral(" typed"));
        EXPECT_EQ(editor->text(), QStringLiteral("First typed"));
        EXPECT_EQ(screen->*p.id, 4) << "typing changes no id";

        // Button 0 opens the picker and button 1 clears the text and the id together.
        QTest::mouseClick(editor->Button(1), Qt::LeftButton);
        EXPECT_TRUE(editor->text().isEmpty());
        EXPECT_EQ(screen->*p.id, 0);
        // The two requests are those of the two openings above.
        EXPECT_EQ(net->Requests().size(), 2) << "clearing sends nothing";
        net->Clear();
    }
}

TEST_F(RepPicker, TheDefaultButtonOpensThePickerFromTheKeyboard)
{
    // Entry 0 is the project picker, which matches the edtProjNo editor that gets the key below.
    net->Expect("GET", kProjectsPath, TScriptedAnswer::Json(200, TwoRows(kPickers[0])));
    boxes->AnswerBrowse([](TBrowseDlg& dialog) {
        dialog.Cancel();
        return dialog.result();
    });
    // F4 stands in for a click on the default button. The callback cancels at once, since the test
    // just counts that one dialog was shown.
    QTest::keyClick(Find<TButtonEdit>("edtProjNo"), Qt::Key_F4);
    EXPECT_EQ(boxes->BrowseDialogsShown(), 1);
}

} // namespace
} // namespace grnreport::test
