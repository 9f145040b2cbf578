// The report shell's period line, where it finds templates, and the templates it refuses.
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Drives the shared OrvanReport object through its period texts, its template lookup and a
// template it cannot parse. The object outlives each test, so TearDown puts back the folder, the
// preview hook and the parameters a test may have changed, and the default locale with them.
// Refusals are observed from three sides: the return value with LastError, the scripted dialog
// boxes, and a preview hook that counts how often a report would have been shown.
class OrvanReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected period lines hold English month names such as "Mar", so the locale is
        // pinned instead of taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        boxes->SetAutoAcknowledge(true);
    }
    void TearDown() override
    {
        OrvanReport.SetTemplateFolder({});
        OrvanReport.SetPreviewHook({});
        OrvanReport.ClearStrParams();
        QLocale::setDefault(QLocale::system());
    }
    test::ScriptedSeams seams;
    // Initialised from seams, so it must stay declared after it.
    TScriptedDialogs* boxes = seams.Boxes();
};

TEST_F(OrvanReportTest, ThePeriodLineFollowsTheLastPeriodSet)
{
    struct Case {
        std::function<void()> set;
        QString line;
    };
    // The month name is passed through as given, which is why its odd spelling comes back
    // unchanged in the expected line.
    const Case cases[] = {
        { [] { OrvanReport.AddDateRangePeriods(QDate(2025, 3, 1), QDate(2025, 3, 31)); },
            QStringLiteral("Period: 01 Mar 2025 - 31 Mar 2025") },
        { [] { OrvanReport.AddMonthPeriods(2025, QStringLiteral("Februay")); },
            QStringLiteral("Period: Februay 2025") },
        { [] { OrvanReport.AddYearPeriods(2026); }, QStringLiteral("Period: 2026") },
        { [] {}, QString() },
    };
    for (const Case& c : cases) {
        // Without this the last case, which sets nothing, would still read "Period: 2026" from the
        // case before it.
        OrvanReport.ClearStrParams();
        c.set();
        EXPECT_EQ(OrvanReport.Periods(), c.line);
    }
}

TEST_F(OrvanReportTest, TemplatesComeFromTheTemplateFolderAndOnlyByPlainName)
{
    QTemporaryDir folder;
    OrvanReport.SetTemplateFolder(folder.path());
    EXPECT_EQ(OrvanReport.TemplateFolder(), folder.path());
    // An empty folder name brings back the default, whose path ends in "reports".
    OrvanReport.SetTemplateFolder({});
    EXPECT_TRUE(OrvanReport.TemplateFolder().endsWith(QStringLiteral("reports")));

    OrvanReport.SetTemplateFolder(folder.path());
    int previews = 0;
    OrvanReport.SetPreviewHook([&](TReportComponent&) { ++previews; });
    TReportComponent report;
    for (const QString& name :
        { QStringLiteral("missing.fr3"), QStringLiteral("../grn.fr3"), QStringLiteral("/etc/passwd"), QString() }) {
        // Clearing the boxes for each name makes the count of 1 below belong to this name alone.
        boxes->Clear();
        EXPECT_FALSE(OrvanReport.ShowReport(&report, name)) << name.toStdString();
        EXPECT_FALSE(OrvanReport.LastError().isEmpty());
        EXPECT_EQ(boxes->Boxes().size(), 1) << "the clerk is told: " << name.toStdString();
    }
    EXPECT_EQ(previews, 0);
}

TEST_F(OrvanReportTest, ABrokenTemplateIsNamedWithItsLineAndNothingIsShown)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("broken.fr3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bad orientation stands on the third line of the text, after the declaration and the
    // report element, hence "broken.fr3:3" in the expected error.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<report version=\"1\">\n"
               "  <page paper=\"A4\" orientation=\"sideways\" margins=\"10\"/>\n"
               "</report>\n");
    // Closing writes out what is still buffered, so the report shell reads the whole template.
    file.close();
    OrvanReport.SetTemplateFolder(folder.path());
    int previews = 0;
    OrvanReport.SetPreviewHook([&](TReportComponent&) { ++previews; });
    TReportComponent report;
    EXPECT_FALSE(OrvanReport.ShowReport(&report, QStringLiteral("broken.fr3")));
    EXPECT_TRUE(OrvanReport.LastError().contains(QStringLiteral("broken.fr3:3")))
        << OrvanReport.LastError().toStdString();
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(report.PreparedReport(), nullptr);
}

} // namespace
