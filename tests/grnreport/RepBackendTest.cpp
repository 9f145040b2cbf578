// The three reports against a real grn-backend on 127.0.0.1 with the demo data: a project
// and a vendor chosen through the pickers, Print for each report, and what is printed
// checked against the rows the backend answers for the same filter. The screen goes
// through the real Qt transport; only the pickers' choices and the boxes are scripted.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "harness/BackendProcess.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/report/DisplayList.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportRun.h"
#include "host/rest/RestSettings.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/backend/ApiClient.h"
#include "tests/support/PrintTo.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>

using namespace lirk;

namespace grnreport::test {
namespace {

// What one preview contained, reduced to the figures the test compares. It is filled in by the
// preview hook, once for each report shown.
struct ShownReport {
    QString templateName;
    QString periods;
    /// The printed grand total and the group subtotals, as numbers and as printed.
    QList<double> grandTotals;
    // Kept beside the numbers because the text is compared exactly, with its digit grouping and
    // two decimals, while the number is compared with a tolerance.
    QStringList grandTotalTexts;
    QList<double> subtotals;
    int printedRows = 0;
};

// Starts a backend of its own for each test, with a new database in a temporary folder. The base
// URL, token, dialog provider, default locale and preview hook are shared by the whole process, so
// whatever SetUp changes there TearDown has to undo.
class RepBackend : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but GoogleTest still calls TearDown, which
    // therefore has to cope with a half-finished setup.
    void SetUp() override
    {
        Langresu::SetLanguage(QStringLiteral("en"));
        ASSERT_TRUE(m_folder.isValid());
        // The random number is written as 16 hexadecimal digits, padded with zeros on the left, so
        // the password has the same length in each run.
        const QString password
            = QStringLiteral("rep-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        QFile passwordFile(m_folder.filePath(QStringLiteral("demo-password")));
        ASSERT_TRUE(passwordFile.open(QIODevice::WriteOnly));
        passwordFile.write(password.toUtf8() + '\n');
        // Closing writes out the buffer. The backend is given this file by name and must find the
        // whole line in it when it starts.
        passwordFile.close();
        QString error;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The real port
        // is asked from the process once it is up.
        ASSERT_TRUE(m_backend.start(
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("r.sqlite")),
                QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), passwordFile.fileName() },
            &error))
            << error.toStdString();
        m_api = std::make_unique<ApiClient>(m_backend.port());
        m_token = m_api->login(QStringLiteral("clerk"), password);
        ASSERT_FALSE(m_token.isEmpty());
        // The screen is given the same address and token as the test's own client, so both ask as
        // the same user and their answers can be compared.
        SetRestBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_backend.port())));
        SetRestBearerToken(m_token);
        auto dialogs = std::make_unique<TScriptedDialogs>();
        // Message boxes are closed at once. An unexpected error box is then counted by the test
        // instead of holding it up.
        dialogs->SetAutoAcknowledge(true);
        dialogs->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
        // The provider takes over the object; this pointer only watches it and is valid until
        // TearDown installs another provider.
        m_boxes = dialogs.get();
        SetDialogProvider(std::move(dialogs));
        // A default-constructed QLocale is the current default, kept here for TearDown. The fixed
        // locale makes the printed amounts the same on every machine, for example 1,234.50.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Takes the place of the preview and reads the finished report. It captures the fixture,
        // so it must be removed before the fixture goes away.
        OrvanReport.SetPreviewHook([this](TReportComponent& report) {
            ShownReport shown { QFileInfo(report.FileName()).fileName(), report.Variable(QStringLiteral("memPeriods")),
                {}, {}, {}, 0 };
            // A failed assertion leaves only this callback. Nothing is added to m_shown then, and
            // the test's check for exactly one report fails as well.
            TReportRun* run = report.PreparedReport();
            ASSERT_NE(run, nullptr);
            ASSERT_TRUE(run->LayOutAll()) << run->Error().toStdString();
            QSet<int> rows;
            const report::DisplayList sheets = run->AllSheets();
            for (const report::DisplayItem* item : sheets.allItems()) {
                // Captions and other plain text carry no number and are passed over.
                if (item->kind != report::ItemKind::Text || !item->number)
                    continue;
                // The band tells what a number is: the report summary holds the grand total, a
                // group footer a subtotal, and the master data the figures of a row.
                if (item->band == report::BandKind::ReportSummary) {
                    shown.grandTotals << *item->number;
                    shown.grandTotalTexts << item->text;
                } else if (item->band == report::BandKind::GroupFooter) {
                    shown.subtotals << *item->number;
                } else if (item->band == report::BandKind::MasterData) {
                    // A row prints several numbers that share one bandPrint. The set counts them
                    // once, so a row with a quantity and a total is still one row.
                    rows.insert(item->bandPrint);
                }
            }
            shown.printedRows = int(rows.size());
            m_shown.append(shown);
        });
    }

    void TearDown() override
    {
        // The screen goes first, while the dialogs, the connection settings and the backend it may
        // use are still there. If the test stopped before creating it, the pointer is null and the
        // delete does nothing.
        delete m_screen.data();
        OrvanReport.SetPreviewHook({});
        // The log is printed before the backend is stopped and only on failure, cut to its last
        // 4000 bytes.
        if (HasFailure())
            std::cerr << "backend log:\n" << m_backend.log().right(4000).toStdString() << '\n';
        m_api.reset();
        m_backend.stop();
        SetRestBearerToken(QString());
        SetRestBaseUrl(QUrl());
        // Installing a new provider ends the life of the old one, and with it the object m_boxes
        // points to.
        SetDialogProvider(std::make_unique<TScriptedDialogs>());
        QLocale::setDefault(m_locale);
    }

    /// The backend's own answer for one report, as the test asks for it beside the screen.
    QJsonArray Report(int mode, const QString& q, const QDate& from, const QDate& to) const
    {
        // The month and year values are constants whatever dates are asked, so the period is
        // carried by start_date and end_date alone. The filter text holds spaces and an equals
        // sign and has to be encoded.
        const ApiResponse answer = m_api->get("/vek/v1/report/grn?q=" + encoded(q) + "&mode=" + std::to_string(mode)
                + "&type_id=0&start_date=" + from.toString(Qt::ISODate).toStdString()
                + "&end_date=" + to.toString(Qt::ISODate).toStdString() + "&month=1&year_month=2025&year=2025",
            m_token);
        // Not fatal: on another status the failure is recorded with the body, and an answer
        // without a "data" array comes back as an empty one.
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json.value(QStringLiteral("data")).toArray();
    }

    /// Opens the picker of the editor, searches for text and chooses the row whose field
    /// holds it.
    void Choose(const char* editorName, const QString& text, const char* field)
    {
        // Only queues the answer. It runs when the click at the end of this method opens the
        // picker.
        m_boxes->AnswerBrowse([text, field](TBrowseDlg& dialog) {
            EXPECT_TRUE(dialog.Search(text));
            TRecordSet& rows = dialog.GetDataset();
            // A search can list more than one row, so the row is chosen by an exact match of the
            // field and not by its position.
            for (int row = 0; row < rows.RecordCount(); ++row)
                if (rows.ValueAt(row, rows.FieldIndex(QString::fromLatin1(field))).toString() == text)
                    return dialog.ChooseRow(row) ? dialog.result() : 0;
            ADD_FAILURE() << "the picker does not list " << text.toStdString();
            // Without this the picker would stay open and the test would wait in it instead of
            // reporting the missing row.
            dialog.Cancel();
            return dialog.result();
        });
        auto* editor = m_screen->findChild<TButtonEdit*>(QLatin1String(editorName));
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->Button(0), Qt::LeftButton);
    }

    template <class T> T* Find(const char* name) const
    {
        T* found = m_screen->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no " << name << " on the screen";
        return found;
    }

    int ErrorBoxes() const
    {
        int count = 0;
        for (const auto& box : m_boxes->Boxes())
            count += box.Kind == TMsgKind::Error ? 1 : 0;
        return count;
    }

    QTemporaryDir m_folder;
    BackendProcess m_backend;
    std::unique_ptr<ApiClient> m_api;
    QString m_token;
    TScriptedDialogs* m_boxes = nullptr;
    QList<ShownReport> m_shown;
    QLocale m_locale;
    QPointer<TGoodsRecNotesRepFrm> m_screen;
};

double TotalOf(const QJsonArray& rows)
{
    double sum = 0;
    for (const QJsonValue row : rows)
        sum += row[QStringLiteral("total")].toDouble();
    return sum;
}

TEST_F(RepBackend, EachReportOfAProjectAndVendorPrintsTheBackendsRowsAndTotal)
{
    const QDate to = QDate::currentDate();
    const QDate from = to.addYears(-2);
    const QJsonArray everything = Report(3, QString(), from, to);
    // Fatal, as the first row is read next.
    ASSERT_FALSE(everything.isEmpty()) << "the demo data holds received goods";
    const QJsonObject first = everything[0].toObject();
    // Project and vendor come from the same row, so the pair is known to have at least one
    // received item in the period.
    const QString projectNo = first[QStringLiteral("cc_prj_no")].toString();
    const QString projectName = first[QStringLiteral("project_name")].toString();
    const QString vendorName = first[QStringLiteral("vendor_name")].toString();

    m_screen = new TGoodsRecNotesRepFrm;
    m_screen->show();
    Find<QDateEdit>("edtDate1")->setDate(from);
    Find<QDateEdit>("edtDate2")->setDate(to);
    // The project is searched by its number while the editor then shows its name, hence the
    // different text in the check that follows.
    Choose("edtProjNo", projectNo, "cc_code");
    Choose("edtVendorName", vendorName, "partner_name");
    ASSERT_EQ(Find<TButtonEdit>("edtProjNo")->text(), projectName) << "the project's name is shown";
    ASSERT_EQ(Find<TButtonEdit>("edtVendorName")->text(), vendorName);
    ASSERT_NE(m_screen->ProjectId, 0);
    ASSERT_NE(m_screen->VendorID, 0);
    // The backend is asked with the filter the screen itself built, so both sides use the same
    // condition. That the condition is the right one is shown further down, where each row is
    // checked for the chosen vendor and project.
    const QString q = m_screen->FilterFragment();

    struct Case {
        int row;
        int mode;
        const char* recordSet;
        const char* templateName;
    };
    const Case cases[] = {
        { 0, 1, "tblSumByPrj", "grn_sum_by_prj.fr3" },
        { 1, 2, "tblSumByVdr", "grn_sum_by_vdr.fr3" },
        { 2, 3, "tblDet", "grn_detail.fr3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        const QJsonArray expected = Report(c.mode, q, from, to);
        ASSERT_FALSE(expected.isEmpty());
        // Emptied for each report, so a size of 1 means that this click showed exactly one.
        m_shown.clear();
        Find<QListWidget>("lbReport")->setCurrentRow(c.row);
        QTest::mouseClick(Find<QPushButton>("btnPrint"), Qt::LeftButton);
        // The text after the assertion is evaluated only when it fails, so reading the last box is
        // no problem while there is none.
        ASSERT_EQ(ErrorBoxes(), 0) << m_boxes->Boxes().constLast().Text.toStdString();
        ASSERT_EQ(m_shown.size(), 1);
        EXPECT_EQ(m_shown[0].templateName, QLatin1String(c.templateName));
        EXPECT_FALSE(m_shown[0].periods.isEmpty());
        const double total = TotalOf(expected);
        ASSERT_EQ(m_shown[0].grandTotals.size(), 1);
        // Half of the smallest printed unit, enough to absorb a total rounded to two decimals.
        EXPECT_NEAR(m_shown[0].grandTotals[0], total, 0.005);
        EXPECT_EQ(m_shown[0].grandTotalTexts[0], QLocale().toString(total, 'f', 2));
        EXPECT_EQ(m_shown[0].printedRows, expected.size()) << "one printed row per row of the answer";
        if (c.mode != 3) {
            // One project and one vendor chosen: one group, whose subtotal is the whole.
            ASSERT_EQ(m_shown[0].subtotals.size(), 1);
            EXPECT_NEAR(m_shown[0].subtotals[0], total, 0.005);
        }
        const auto* rows = m_screen->findChild<TRecordSet*>(QLatin1String(c.recordSet));
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->RecordCount(), expected.size());
        // The record set holds the amounts unrounded, so it is held to a much tighter limit than
        // the printed total.
        EXPECT_NEAR(rows->Sum(u"total"), TotalOf(expected), 1e-6);
        for (int i = 0; i < rows->RecordCount(); ++i) {
            EXPECT_EQ(rows->ValueAt(i, rows->FieldIndex(u"vendor_name")).toString(), vendorName);
            EXPECT_EQ(rows->ValueAt(i, rows->FieldIndex(u"cc_prj_no")).toString(), projectNo);
        }
    }
    // Needs demo data with at least one row of another project or vendor in the period. Otherwise
    // a filter that was ignored could not be noticed.
    EXPECT_LT(Report(3, q, from, to).size(), everything.size()) << "the project and vendor narrow the list";
}

} // namespace
} // namespace grnreport::test
