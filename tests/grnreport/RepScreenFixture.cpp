/*
 * Wires a report screen to scripted doubles and drives it as a user would. SetUp hands the
 * transport and the dialog provider to the host and keeps the borrowed pointers net and boxes.
 * Each action helper queues the answers first and then clicks the widget that uses them up, while
 * the query helpers read back what net recorded. TearDown goes the other way round: screen first,
 * then the checks for unused answers, then the doubles, so net and boxes are valid only between
 * the two.
 */
#include "tests/grnreport/RepScreenFixture.h"

#include "grnreport/TEditableComboBox.h"
#include "host/lang/Langresu.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TLayoutGroup.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lirk;

namespace grnreport::test {

QByteArray Rows(const QByteArray& rows)
{
    return R"({"data":)" + rows + "}";
}

// The rows overlap so that each grouping gives a different result. By project, P-001 takes the
// first two rows (1000 + 250.5 = 1250.5) and P-002 the third; by vendor, Harbour Steel has the
// first row and Delta Pipes the other two. The quantities include a fraction and a zero.
QByteArray ThreeDetailRows()
{
    return Rows(R"([
      {"grn_date":"2025-03-03","grn_no":"GRN-0001","po_no":"PO-501","cc_prj_no":"P-001","project_name":"Jetty",
       "cust_name":"Port Authority","vendor_name":"Harbour Steel","item_name":"Steel plate 10 mm","uom_name":"pcs",
       "qty":10,"total":1000},
      {"grn_date":"2025-03-04","grn_no":"GRN-0002","po_no":"PO-502","cc_prj_no":"P-001","project_name":"Jetty",
       "cust_name":"Port Authority","vendor_name":"Delta Pipes","item_name":"Pipe 2 in","uom_name":"m",
       "qty":2.5,"total":250.5},
      {"grn_date":"2025-03-05","grn_no":"GRN-0003","po_no":"PO-503","cc_prj_no":"P-002","project_name":"Tank Farm",
       "cust_name":"Oil Terminal","vendor_name":"Delta Pipes","item_name":"Gasket","uom_name":"pcs",
       "qty":0,"total":0}
    ])");
}

void RepScreenFixture::SetUp()
{
    // The clock is set before a screen exists because creation takes its dates, month and years
    // from it.
    TClock::SetNow(QDateTime(kToday, QTime(10, 0)));
    Langresu::SetLanguage(QStringLiteral("en"));
    auto transport = std::make_unique<TScriptedRestTransport>();
    transport->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
    // Taken before the move below, after which the host owns the transport and net only borrows
    // it.
    net = transport.get();
    SetRestTransport(std::move(transport));
    auto dialogs = std::make_unique<TScriptedDialogs>();
    dialogs->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
    // Information and error boxes are recorded and answered OK; a test counts them.
    dialogs->SetAutoAcknowledge(true);
    boxes = dialogs.get();
    SetDialogProvider(std::move(dialogs));
    OrvanReport.ClearStrParams();
    // The hook captures this fixture, so TearDown has to remove it before the fixture goes.
    OrvanReport.SetPreviewHook([this](TReportComponent& report) {
        shown.append({ QFileInfo(report.FileName()).fileName(), report.Variable(QStringLiteral("memPeriods")) });
    });
}

void RepScreenFixture::TearDown()
{
    // Deleted while the doubles are still installed. If the test has already closed the screen,
    // the QPointer is null and the delete does nothing.
    delete screen.data();
    // The checks read through net and boxes, so they must come before the calls that replace both
    // doubles.
    EXPECT_EQ(net->PendingAnswers(), 0) << "scripted answers left unused";
    EXPECT_EQ(boxes->PendingAnswers(), 0) << "scripted box answers left unused";
    EXPECT_EQ(boxes->PendingBrowseAnswers(), 0) << "scripted browse answers left unused";
    SetRestTransport(nullptr);
    SetDialogProvider(std::make_unique<TScriptedDialogs>());
    OrvanReport.SetPreviewHook({});
    OrvanReport.ClearStrParams();
    TClock::SetNow(QDateTime());
}

void RepScreenFixture::CreateScreen()
{
    // Assigning the QPointer does not delete an earlier screen; a test that creates several
    // deletes each one first.
    screen = new TGoodsRecNotesRepFrm;
}

void RepScreenFixture::OpenScreen()
{
    if (!screen)
        CreateScreen();
    screen->show();
    // This looks at all requests since SetUp, so call OpenScreen before any step that sends one.
    ASSERT_TRUE(net->Requests().isEmpty()) << "showing the report screen sends nothing";
}

namespace {

void ChooseFromPicker(
    TScriptedRestTransport& net, TScriptedDialogs& boxes, TButtonEdit* editor, const char* path, const QByteArray& row)
{
    ASSERT_NE(editor, nullptr);
    // Both answers are queued before the click, because the click itself sends the request and
    // opens the picker.
    net.Expect("GET", path, TScriptedAnswer::Json(200, "{\"data\":[" + row + "]}"));
    boxes.AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(0) ? dialog.result() : 0; });
    QTest::mouseClick(editor->Button(0), Qt::LeftButton);
}

} // namespace

void RepScreenFixture::ChooseProject(int id, const QString& code, const QString& name)
{
    // The id is filled in first, then code and name in one call, so a percent sign in the code is
    // not taken for a placeholder. Neither text is escaped for JSON, so they must hold no quote or
    // backslash.
    ChooseFromPicker(*net, *boxes, Find<TButtonEdit>("edtProjNo"), kProjectsPath,
        QStringLiteral(R"({"cc_ref_id":%1,"cc_code":"%2","cc_name":"%3"})").arg(id).arg(code, name).toUtf8());
}

void RepScreenFixture::ChooseVendor(int id, const QString& code, const QString& name)
{
    ChooseFromPicker(*net, *boxes, Find<TButtonEdit>("edtVendorName"), kVendorsPath,
        QStringLiteral(R"({"partner_id":%1,"partner_code":"%2","partner_name":"%3"})")
            .arg(id)
            .arg(code, name)
            .toUtf8());
}

void RepScreenFixture::Print(const QByteArray& body)
{
    // If the click sends no request, this answer stays queued and TearDown fails the test.
    net->Expect("GET", kReportPath, TScriptedAnswer::Json(200, body));
    auto* print = Find<QPushButton>("btnPrint");
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
}

void RepScreenFixture::SelectReport(int row)
{
    Find<QListWidget>("lbReport")->setCurrentRow(row);
}

void RepScreenFixture::TypeInto(TEditableComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->lineEdit()->selectAll();
    // Each character is a key event of its own, so the screen's handlers may run on partial text
    // before the last one.
    QTest::keyClicks(box->lineEdit(), text);
}

QList<TQueryItem> RepScreenFixture::LastReportQuery() const
{
    if (net->Requests().isEmpty()) {
        // ADD_FAILURE with a plain return, since the ASSERT macros cannot be used in a function
        // that returns a value.
        ADD_FAILURE() << "no request was sent";
        return {};
    }
    const TRestRequest& last = net->LastRequest();
    EXPECT_EQ(last.Method, QByteArray("GET"));
    EXPECT_EQ(last.Path, QByteArray(kReportPath));
    return last.Query;
}

QString RepScreenFixture::LastReportValue(const QString& name) const
{
    // With a repeated name the first item's value is returned.
    for (const TQueryItem& item : LastReportQuery())
        if (item.Name == name)
            return item.Value;
    ADD_FAILURE() << "the report request has no " << name.toStdString();
    return {};
}

QStringList RepScreenFixture::VisiblePeriodGroups() const
{
    QStringList shown;
    // The result keeps this order, and a group counts only when its parents are shown too, so the
    // list is empty before OpenScreen.
    for (const char* name : { "lgDate", "lgMonth", "lgYear" })
        if (Find<TLayoutGroup>(name)->isVisible())
            shown << QLatin1String(name);
    return shown;
}

int RepScreenFixture::InfoBoxCount() const
{
    int count = 0;
    for (const auto& box : boxes->Boxes())
        count += box.Kind == TMsgKind::Info ? 1 : 0;
    return count;
}

} // namespace grnreport::test
