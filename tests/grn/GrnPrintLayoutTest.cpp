// What a printed note looks like, read from the display list the report shell lays out:
// every cell of the note's layout at its place, a note without lines, empty signature
// slots, numbers in the user's separators, a long note cut onto sheets, and the PDF an
// unattended run writes (a note's, and its labels' in Indonesian).
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/report/DisplayList.h"
#include "host/reportshell/TLirkDm.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportRun.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

using namespace lirk;
using lirk::report::BandKind;
using lirk::report::DisplayItem;
using lirk::report::DisplayList;
using lirk::report::ItemKind;

namespace grn::test {
namespace {

// The totals are fixed and fit one line only: 10 received, 2 rejected at 15 gives 8 x 15 = 120,
// plus 11% (13.2) makes 133.2. A test with other lines gets the same header, which shows which
// printed figures come from the header and which are added up from the rows.
QByteArray FullHeader(qint64 grnId = 11)
{
    return QStringLiteral(R"({"grn_id":%1,"grn_no":"GRN-2025-00011","grn_date":"2025-03-14","tr_code":"GRN",
        "cc_prj_no":"PRJ-2501","cc_prj_id":7,"po_id":501,"delv_loc_id":1,"delv_date":"2025-03-14",
        "delv_note_no":"DN-1","received_by":3,"curr_id":1,"ex_rate":1,"sub_total":120,"vat_perc":11,
        "vat_value":13.2,"grand_total":133.2,"data_status":6,"user_upd":2,"date_upd":"2025-03-14T09:30:00",
        "po_no":"PO-2501-001","vendor_name":"Northwind Steel Supply","data_status_name":"Approved",
        "receive_name":"Alya Pratama","vdr_quote_no":"Q-2501-001","vendor_addr":"12 Foundry Road",
        "vendor_contact_name":"Maria Gonzales","vendor_contact_email":"sales@northwind.example",
        "vendor_contact_phone":"+1 555 0101"})")
        .arg(grnId)
        .toUtf8();
}

// Works out the accepted quantity and the total as a note would carry them, so Line(1, 10, 2, 15)
// has 8 accepted and a total of 120. The number n goes into the ids, the name, the code and the
// lot, which lets a test recognise a row by its text. The grn_id is fixed at 11, the default of
// FullHeader.
QByteArray Line(int n, double received, double rejected, double price)
{
    const double accepted = received - rejected;
    // A plain %1 marker ignores the default locale, so the JSON keeps its decimal point even when
    // a test prints in German. Doubles are written with six significant digits; a longer total
    // would be rounded here, before it reaches the note.
    return QStringLiteral(R"({"grn_det_id":%1,"grn_id":11,"po_det_id":%1,"item_id":55,"item_name":"Item %1",
        "uom_id":2,"unit_price":%2,"total":%3,"qty_received":%4,"qty_rejected":%5,"qty_accepted":%6,
        "prod_no":"LOT-%1","expiry_date":"2028-03-01","item_status":"Acc","item_code":"IT-%1","uom_name":"pcs"})")
        .arg(n)
        .arg(price)
        .arg(accepted * price)
        .arg(received)
        .arg(rejected)
        .arg(accepted)
        .toUtf8();
}

// Joins the parts as raw text, so details and auth must each be a complete JSON array, "[]" when
// there is nothing. Without auth the note has the fixture's two signature steps.
QByteArray Document(const QByteArray& details, const QByteArray& auth = TwoAuthRows())
{
    return R"({"master":)" + FullHeader() + R"(,"details":)" + details + R"(,"auth":)" + auth + "}";
}

// Compares position and size, each within a hundredth of a millimetre, to absorb floating-point
// rounding in the layout. A cell at the right place with another width does not match.
bool Near(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01
        && std::abs(a.height() - b.height()) < 0.01;
}

std::string Describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Catches each print before it would be shown. The preview hook lays out the prepared report and
// copies its sheets into the fixture, and the lookups below then search that copy by place or by
// text. A test therefore prints first and looks afterwards.
class GrnPrintLayout : public GrnScreenFixture {
protected:
    void SetUp() override
    {
        GrnScreenFixture::SetUp();
        // The default locale belongs to the whole process. The expected texts, such as "3,660.00",
        // need US separators whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The hook captures this fixture and OrvanReport outlives it, so TearDown has to clear it.
        // A failing ASSERT inside the lambda leaves only the lambda; the sheets then stay as they
        // were, which PrintNote notices when they are empty.
        OrvanReport.SetPreviewHook([this](TReportComponent& report) {
            TReportRun* run = report.PreparedReport();
            ASSERT_NE(run, nullptr);
            // The sheets are read only after the whole report has been laid out, so that a long
            // note is complete with its last sheet and summary.
            ASSERT_TRUE(run->LayOutAll()) << run->Error().toStdString();
            sheets = run->AllSheets();
        });
    }
    // Undoes the process-wide settings before the base fixture goes: the hook, the output folder
    // that the PDF tests set, and the locale that the German test changes once more.
    void TearDown() override
    {
        OrvanReport.SetPreviewHook({});
        OrvanReport.SetOutputFolder({});
        QLocale::setDefault(QLocale::system());
        GrnScreenFixture::TearDown();
    }

    /// Opens the note of document in the detail view and prints it as a transaction.
    void PrintNote(const QByteArray& document)
    {
        OpenScreen();
        OpenNote(document);
        // Printing from the detail view loads the note again afterwards, so a second answer with
        // the same document has to be waiting before the action is triggered.
        net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, document));
        Find<QAction>("miTrans")->trigger();
        // This ASSERT ends PrintNote but not the test that called it. A caller that prints several
        // times has to check HasFailure itself.
        ASSERT_FALSE(sheets.sheets.empty()) << "nothing was printed";
    }

    // Returns pointers into the stored sheets, valid until the next print replaces them. Empty
    // texts are left out, so a cell with nothing in it counts as not printed. An index past the
    // last sheet throws, because at() checks it.
    std::vector<const DisplayItem*> Texts(int sheet) const
    {
        std::vector<const DisplayItem*> texts;
        for (const DisplayItem& item : sheets.sheets.at(sheet).items)
            if (item.kind == ItemKind::Text && !item.text.isEmpty())
                texts.push_back(&item);
        return texts;
    }
    // Gives the first text whose rectangle matches, or null when no non-empty text stands there.
    // Callers use the null both as a failure and as the expected result for an empty signature
    // slot.
    const DisplayItem* TextAt(int sheet, const QRectF& rect) const
    {
        for (const DisplayItem* item : Texts(sheet))
            if (Near(item->rectMm, rect))
                return item;
        return nullptr;
    }
    bool HasFrame(int sheet, const QRectF& rect) const
    {
        for (const DisplayItem& item : sheets.sheets.at(sheet).items)
            if (item.kind == ItemKind::Frame && Near(item.rectMm, rect))
                return true;
        return false;
    }
    // Counts exact matches over all sheets, so a text repeated on each sheet is counted once per
    // sheet and a longer text that merely contains the wanted one is not counted.
    int CountText(const QString& text) const
    {
        int count = 0;
        for (std::size_t s = 0; s < sheets.sheets.size(); ++s)
            for (const DisplayItem* item : Texts(int(s)))
                count += item->text == text;
        return count;
    }

    // Holds the result of the latest print and is empty until the hook has run. It is replaced,
    // not extended, by the next print.
    DisplayList sheets;
};

// One expected text with its rectangle in millimetres from the sheet's corner. The style flags
// default to plain, so the table names them only where a cell differs.
struct Cell {
    const char* text;
    double x, y, width, height;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The single line gives every amount a distinct origin: 8 accepted x 15 = 120.00 in the row and
// the sub-total, then 13.20 and 133.20 as the header has them. Dates are expected day first
// although the locale is US, so 2025-03-14 reads 14/03/2025.
TEST_F(GrnPrintLayout, EveryCellOfTheNoteStandsWhereTheLayoutPutsIt)
{
    PrintNote(Document("[" + Line(1, 10, 2, 15) + "]"));
    ASSERT_EQ(sheets.sheets.size(), 1u);
    // A4 in landscape. With the 10 mm margin the print area runs from 10 to 287 across and from 10
    // to 200 down, limits that later tests rely on.
    EXPECT_NEAR(sheets.sheets[0].paperMm.width(), 297, 0.01);
    EXPECT_NEAR(sheets.sheets[0].paperMm.height(), 210, 0.01);

    // Sheet millimetres: the 10 mm margin, then the title (27), the page header (28), the
    // column header (8), one row (5) and the summary.
    const Cell cells[] = {
        { "GOODS RECEIPT NOTES", 207, 12, 80, 10, true },
        { "No.", 194, 22, 18, 5 },
        { ": GRN-2025-00011", 212, 22, 30, 5 },
        { "Date", 242, 22, 12, 5 },
        { ": 14/03/2025", 254, 22, 33, 5 },
        { "Project / CC", 194, 27, 18, 5 },
        { ": PRJ-2501", 212, 27, 30, 5 },
        { "PO No.", 242, 27, 12, 5 },
        { ": PO-2501-001", 254, 27, 33, 5 },
        { "SUPPLIER:", 10, 38, 109, 5, true },
        { "Reg. Code : Q-2501-001", 10, 43, 109, 5, true, true },
        { "Northwind Steel Supply", 10, 48, 109, 5, true, true },
        { "12 Foundry Road", 10, 53, 109, 10 },
        { "Attn.", 119, 38, 9, 5, true, true },
        { "Maria Gonzales", 128, 38, 159, 5 },
        { "sales@northwind.example", 128, 43, 159, 5 },
        { "+1 555 0101", 128, 48, 159, 15 },
        { "No.", 10, 65, 9, 8 },
        { "Item Code", 19, 65, 19, 8 },
        { "Item Name", 38, 65, 97, 8 },
        { "UoM", 135, 65, 12, 8 },
        { "Qty Receive", 147, 65, 13, 8 },
        { "Qty Reject", 160, 65, 13, 8 },
        { "Qty Accept", 173, 65, 13, 8 },
        { "Product No", 186, 65, 18, 8 },
        { "Expire Date", 204, 65, 17, 8 },
        { "Unit Price", 221, 65, 27, 8 },
        { "Total", 248, 65, 39, 8 },
        { "1", 10, 73, 9, 5 },
        { "IT-1", 19, 73, 19, 5 },
        { "Item 1", 38, 73, 97, 5 },
        { "pcs", 135, 73, 12, 5 },
        { "10.00", 147, 73, 13, 5 },
        { "2.00", 160, 73, 13, 5 },
        { "8.00", 173, 73, 13, 5 },
        { "LOT-1", 186, 73, 18, 5 },
        { "01/03/2028", 204, 73, 17, 5 },
        { "15.00", 221, 73, 27, 5 },
        { "120.00", 248, 73, 39, 5 },
        { "SUB-TOTAL", 221, 78, 27, 5, true },
        { "120.00", 248, 78, 39, 5, true },
        { "PPN (11%)", 221, 83, 27, 5, true },
        { "13.20", 248, 83, 39, 5, true },
        { "GRAND-TOTAL", 221, 88, 27, 5, true },
        { "133.20", 248, 88, 39, 5, true },
        { "Review", 18, 100, 103, 5, true, true },
        { "Citra", 18, 127, 103, 5, true, false, true },
        { "QC Lead", 18, 132, 103, 5, true },
        { "Approve", 175, 100, 103, 5, true, true },
        { "Dewi", 175, 127, 103, 5, true, false, true },
        { "Site Manager", 175, 132, 103, 5, true },
    };
    for (const Cell& cell : cells) {
        const QRectF rect(cell.x, cell.y, cell.width, cell.height);
        const DisplayItem* item = TextAt(0, rect);
        // Stops at the first missing cell, since the checks below read through the pointer. The
        // message names the place and the text, because a shifted band makes every cell under it
        // miss.
        ASSERT_NE(item, nullptr) << "nothing at " << Describe(rect) << " for " << cell.text;
        EXPECT_EQ(item->text, QLatin1String(cell.text)) << Describe(rect);
        EXPECT_EQ(item->font.family, QStringLiteral("Arial")) << cell.text;
        EXPECT_DOUBLE_EQ(item->font.pointSize, QLatin1String(cell.text) == u"GOODS RECEIPT NOTES" ? 14.0 : 8.0);
        EXPECT_EQ(item->font.bold, cell.bold) << cell.text;
        EXPECT_EQ(item->font.italic, cell.italic) << cell.text;
        EXPECT_EQ(item->font.underline, cell.underline) << cell.text;
    }
    // Every printed text is one of the table's: nothing stray on the note.
    EXPECT_EQ(Texts(0).size(), std::size(cells));

    // Row cells and column captions are framed; the numbers right-aligned.
    EXPECT_EQ(TextAt(0, QRectF(248, 73, 39, 5))->frame, report::FrameAll);
    // The alignment is a set of flags that may also hold a vertical part, so the test looks for
    // the right-aligned bit instead of comparing the whole value.
    EXPECT_TRUE(TextAt(0, QRectF(248, 73, 39, 5))->alignment & Qt::AlignRight);
    EXPECT_EQ(TextAt(0, QRectF(38, 65, 97, 8))->frame, report::FrameAll);
    // The signature spaces, the two boxes of the supplier and the number block.
    for (const QRectF& frame : { QRectF(18, 105, 103, 22), QRectF(175, 105, 103, 22), QRectF(10, 37, 109, 28),
             QRectF(119, 37, 168, 28), QRectF(194, 22, 93, 10) })
        EXPECT_TRUE(HasFrame(0, frame)) << "no frame at " << Describe(frame);
}

// The header still says 120 for the sub-total, yet 0.00 is expected. The printed figure is thus
// the sum of the rows and not the header's field. Without the 5 mm row the summary moves up from
// 78 to 73.
TEST_F(GrnPrintLayout, ANoteWithoutLinesPrintsNoRowsAndASubTotalOfZero)
{
    PrintNote(Document("[]"));
    ASSERT_EQ(sheets.sheets.size(), 1u);
    for (const DisplayItem* item : Texts(0))
        EXPECT_FALSE(item->band == BandKind::MasterData) << "a row printed: " << item->text.toStdString();
    // The summary follows the column header directly.
    const DisplayItem* subTotal = TextAt(0, QRectF(248, 73, 39, 5));
    // Guards the reads below. A missing summary would otherwise show up as a crash instead of a
    // failed test.
    ASSERT_NE(subTotal, nullptr);
    EXPECT_EQ(subTotal->text, QStringLiteral("0.00"));
    EXPECT_EQ(TextAt(0, QRectF(221, 73, 27, 5))->text, QStringLiteral("SUB-TOTAL"));
}

// Covers a chain shorter than the two blocks. With one step the left block is filled and the right
// one keeps only its frame; with no steps both stay bare, so that the paper can still be signed by
// hand in the same place.
TEST_F(GrnPrintLayout, EmptySignatureSlotsPrintTheirFramesOnly)
{
    struct Case {
        const char* name;
        QByteArray auth;
        bool leftFilled;
        bool rightFilled;
    };
    const Case cases[] = {
        { "no chain", "[]", false, false },
        { "one step",
            R"([{"tr_auth_id":1,"auth_type_name":"Inspection","emp_name":"Budi","job_pos_name":"QC","seq_no":1}])",
            true, false },
    };
    for (const Case& c : cases) {
        // Cleared so that the check in PrintNote cannot pass on the sheets of the previous case.
        sheets = {};
        PrintNote(Document("[" + Line(1, 10, 0, 15) + "]", c.auth));
        // A failed ASSERT in PrintNote returns here as if nothing had happened. Without this exit,
        // the lookups would ask for sheet 0 of an empty list.
        if (HasFailure())
            return;
        // Summary top: 10 + 27 + 28 + 8 + 5 = 78; the blocks from 22 mm below it.
        for (const auto& [x, filled] : { std::pair { 18.0, c.leftFilled }, std::pair { 175.0, c.rightFilled } }) {
            // The frame is expected in every case, filled or not. It lies 27 mm below the
            // summary's top, between the step name and the signer.
            EXPECT_TRUE(HasFrame(0, QRectF(x, 105, 103, 22))) << c.name << " at " << x;
            // The three text lines of a block: the step name at 100, the signer at 127 and the
            // position at 132. They have to be present or absent together.
            for (double y : { 100.0, 127.0, 132.0 })
                EXPECT_EQ(TextAt(0, QRectF(x, y, 103, 5)) != nullptr, filled) << c.name << " at " << x << ", " << y;
        }
        // PrintNote opens a screen of its own each time, so the one from this case is removed
        // before the next pass.
        delete screen.data();
    }
}

// Quantities, price and total all have to follow the locale: 12.5 x 1250 = 15625 prints as
// 15.625,00, with a point for thousands and a comma for decimals. A column formatted in another
// way would stand out at once.
TEST_F(GrnPrintLayout, QuantitiesPrintWithTheSeparatorsOfPricesAndTotals)
{
    // Replaces the US locale from SetUp and must come before the print, because the numbers are
    // turned into text on the way to the sheets.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PrintNote(Document("[" + Line(1, 12.5, 0, 1250) + "]"));
    const struct {
        double x;
        double width;
        const char* text;
    } row[] = { { 147, 13, "12,50" }, { 160, 13, "0,00" }, { 173, 13, "12,50" }, { 221, 27, "1.250,00" },
        { 248, 39, "15.625,00" } };
    for (const auto& cell : row) {
        const DisplayItem* item = TextAt(0, QRectF(cell.x, 73, cell.width, 5));
        ASSERT_NE(item, nullptr) << cell.text;
        EXPECT_EQ(item->text, QLatin1String(cell.text));
    }
}

TEST_F(GrnPrintLayout, TheTaxLinePrintsTheNotesOwnRate)
{
    QByteArray document = Document("[" + Line(1, 10, 0, 12) + "]");
    // Edits the JSON as text, so the searched piece must match FullHeader to the character. If it
    // did not, the rate would stay 11 and both counts below would fail.
    document.replace(R"("vat_perc":11,)", R"("vat_perc":12,)");
    PrintNote(document);
    EXPECT_EQ(CountText(QStringLiteral("PPN (12%)")), 1);
    EXPECT_EQ(CountText(QStringLiteral("PPN (11%)")), 0);
}

// Sixty rows of 5 mm need 300 mm, more than a 210 mm sheet can hold, so at least one break is
// certain. The test asks for two or more sheets and not for an exact number.
TEST_F(GrnPrintLayout, ALongNoteIsCutOntoSheetsWithItsHeadersAndNoRowSplit)
{
    QByteArray lines;
    // Row n has n pieces at a price of 2 and none rejected, so its total is 2n and the sum over
    // all rows is 2 x 1830 = 3660.
    for (int n = 1; n <= 60; ++n)
        lines += (n > 1 ? "," : "") + Line(n, n, 0, 2);
    PrintNote(Document("[" + lines + "]"));
    const int count = int(sheets.sheets.size());
    ASSERT_GE(count, 2);

    std::map<int, int> sheetOfRow; // printed row number -> sheet
    for (int s = 0; s < count; ++s) {
        const auto texts = Texts(s);
        const auto has = [&](const char* text) {
            return std::any_of(
                texts.begin(), texts.end(), [&](const DisplayItem* i) { return i->text == QLatin1String(text); });
        };
        // Comparing with s == 0 checks both directions: the title must be on the first sheet and
        // must be missing from the others. The sub-total is checked in the same way against the
        // last sheet.
        EXPECT_EQ(has("GOODS RECEIPT NOTES"), s == 0) << "the title only on the first sheet; sheet " << s + 1;
        EXPECT_TRUE(has("SUPPLIER:")) << "page header on sheet " << s + 1;
        EXPECT_TRUE(has("Item Name")) << "column header on sheet " << s + 1;
        EXPECT_EQ(has("SUB-TOTAL"), s == count - 1) << "the summary only at the end; sheet " << s + 1;
        for (const DisplayItem* item : texts) {
            // 200 is the sheet's height of 210 less the bottom margin of 10; the extra hundredth
            // allows for rounding.
            EXPECT_LE(item->rectMm.bottom(), 200.01) << "below the margin on sheet " << s + 1;
            // The row number is the cell at the left margin. Looking at the band as well keeps out
            // other texts that start at 10 mm, such as the supplier's block.
            if (item->band == BandKind::MasterData && std::abs(item->rectMm.x() - 10) < 0.01) {
                const int row = item->text.toInt();
                EXPECT_EQ(sheetOfRow.count(row), 0u) << "row " << row << " printed twice";
                sheetOfRow[row] = s;
            }
        }
        // All cells of a row are on the sheet of its number.
        for (const DisplayItem* item : texts)
            if (item->band == BandKind::MasterData && item->text.startsWith(QStringLiteral("Item "))) {
                // "Item 37" gives 37 from its sixth character on. The band check matters here too,
                // since the caption "Item Name" begins with the same letters. The numbers of this
                // sheet were recorded by the loop above, so that loop has to run first.
                const int row = item->text.mid(5).toInt();
                EXPECT_EQ(sheetOfRow[row], s) << "row " << row << " split across sheets";
            }
    }
    // Sixty different whole numbers with 1 as the lowest and 60 as the highest can only be 1 to
    // 60, so these three checks together show that no row was lost.
    ASSERT_EQ(sheetOfRow.size(), 60u);
    EXPECT_EQ(sheetOfRow.begin()->first, 1);
    EXPECT_EQ(sheetOfRow.rbegin()->first, 60);
    EXPECT_EQ(CountText(QStringLiteral("3,660.00")), 1) << "sub-total of 2 x (1 + ... + 60) printed once";
}

// Prints through miMaterial instead of PrintNote, because this sheet also asks for the note's
// attachments. The document gets the inspection fields that the plain header and line lack.
TEST_F(GrnPrintLayout, TheInspectionSheetShowsWhatTheInspectionFoundAndTheInspectorSigns)
{
    QByteArray document = Document("[" + Line(1, 10, 2, 15) + "]");
    document.replace(R"("vendor_contact_phone":"+1 555 0101")",
        R"("vendor_contact_phone":"+1 555 0101","inspect_no":"INS-2025-00004","inspect_date":"2025-03-18T14:05:00",
           "inspect_notes":"Two plates bent at the edge.")");
    document.replace(R"("item_status":"Acc")", R"("item_status":"Reject","inspect_remarks":"Bent edge")");
    OpenScreen();
    OpenNote(document);
    net->Expect("GET", NotePath(11) + "/attachments",
        TScriptedAnswer::Json(200, R"({"data":[{"attachment_id":5,"grn_id":11,"file_name":"bent-edge.jpg",
            "content_type":"image/jpeg","size_bytes":900,"date_ins":"2025-03-18T14:10:00","uploaded_by":"Ida Inspector"}]})"));
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, document));
    Find<QAction>("miMaterial")->trigger();
    ASSERT_EQ(sheets.sheets.size(), 1u);

    // Keyed by text, so a text printed more than once keeps its last place only. That is enough
    // for asking whether something is there and for finding the signature texts.
    std::map<QString, QRectF> placed;
    for (const DisplayItem* item : Texts(0))
        placed[item->text] = item->rectMm;
    for (const char* text : { "MATERIAL INSPECTION", ": INS-2025-00004", ": 18/03/2025 14:05", ": GRN-2025-00011",
             "Reject", "Bent edge", "2.00", "8.00", "LOT-1", "01/03/2028", "Two plates bent at the edge.",
             "Received by", "Alya Pratama", "Attachments", "bent-edge.jpg", "18/03/2025 14:10", "Ida Inspector" })
        EXPECT_TRUE(placed.count(QLatin1String(text))) << text << " is not on the sheet";
    // The inspector's block is the chain's first step, on the right.
    ASSERT_TRUE(placed.count(QStringLiteral("Review")));
    EXPECT_NEAR(placed[QStringLiteral("Review")].left(), 175, 0.01);
    EXPECT_NEAR(placed[QStringLiteral("Citra")].left(), 175, 0.01);
    EXPECT_FALSE(placed.count(QStringLiteral("Approve"))) << "the final step does not sign the inspection";
    // 287 is the sheet's width of 297 less the right margin of 10.
    for (const auto& [text, rect] : placed)
        EXPECT_LE(rect.right(), 287.01) << text.toStdString() << " runs past the right margin";
}

// With an output folder set, the print ends in a file instead of a preview, and the screen must
// behave as usual around it. The temporary folder is removed at the end of the test, so the PDF
// has to be read before that.
TEST_F(GrnPrintLayout, AnUnattendedRunWritesThePdfAndSaysWhere)
{
    QTemporaryDir out;
    OrvanReport.SetOutputFolder(out.path());

    OpenScreen();
    OpenNote(Document("[" + Line(1, 10, 2, 15) + "]"));
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, Document("[" + Line(1, 10, 2, 15) + "]")));
    Find<QAction>("miTrans")->trigger();
    const QString file = OrvanReport.LastOutputFile();
    EXPECT_EQ(QFileInfo(file).dir().path(), out.path());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("grn-1.pdf"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(screen->DataMode(), dmDetail) << "the screen goes on as after a preview";

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The checks of the file's place, its name and the screen's mode have already run at this
    // point. A machine without the tool skips only the reading of the text.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess reader;
    // The option -layout keeps words of a line together as they stand on the page, and the final
    // dash sends the text to standard output, where it is read below.
    reader.start(pdftotext, { QStringLiteral("-layout"), file, QStringLiteral("-") });
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    for (const char* expected :
        { "GOODS RECEIPT NOTES", "GRN-2025-00011", "Northwind Steel Supply", "PPN (11%)", "133.20" })
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << " not in the PDF:\n" << text.toStdString();
}

TEST_F(GrnPrintLayout, LabelsPrintTheirCaptionsInTheUsersLanguage)
{
    QTemporaryDir out;
    OrvanReport.SetOutputFolder(out.path());
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Asked before anything is printed, unlike in the test above, because what this test is about
    // can only be seen in the extracted text.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QByteArray document = Document("[" + Line(1, 10, 2, 15) + "]");
    OpenScreen();
    OpenNote(document);
    // The language has to be switched before TranslationChanged, which makes the open screen take
    // over the new one.
    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("id")));
    ExpectLookups(IndonesianStatuses()); // a switch reads the names the backend gives
    screen->TranslationChanged();
    // Labels need a second source, the order's items, matched here by po_det_id 1 as in Line(1,
    // ...). The barcode is null, and the label is still expected to show the item code.
    net->Expect("GET", "/vek/v1/trans/grn/po/items",
        TScriptedAnswer::Json(200, ListBody(R"([{"po_det_id":1,"item_code":"IT-1","barcode":null}])")));
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, document));
    Find<QAction>("miLabelsPerLine")->trigger();
    const QString file = OrvanReport.LastOutputFile();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();

    QProcess reader;
    reader.start(pdftotext, { QStringLiteral("-layout"), file, QStringLiteral("-") });
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    for (const char* expected : { "IT-1", "Item 1", "No. Lot", "LOT-1", "Kedaluwarsa", "01/03/2028" })
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << " not on the label:\n" << text.toStdString();
    // Finding the Indonesian captions does not rule out an English one beside them, so the English
    // word is checked for separately.
    EXPECT_FALSE(text.contains(QLatin1String("Expiry"))) << text.toStdString();
}

} // namespace
} // namespace grn::test
