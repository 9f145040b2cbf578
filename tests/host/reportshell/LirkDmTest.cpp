// The host's data module reads the company header after login: its logo decodes, and a
// header that cannot be read leaves the reports without it and asks nobody.
#include "host/data/TRecordSet.h"
#include "host/reportshell/TLirkDm.h"
#include "host/reportshell/TReportDataSet.h"
#include "host/rest/TRestTransport.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace lirk;

namespace {

// Runs one data module through a good header answer and then a failed one, so the second half can
// show that the row and logo of the first are gone. A small PNG is drawn in memory and placed
// base64-encoded in the scripted JSON, which lets the test compare the size of the decoded logo.
// Each answer has to be scripted before the LoadHeader call that uses it up.
QByteArray PngBase64()
{
    QImage logo(33, 16, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes.toBase64();
}

TEST(LirkDm, ReadsTheCompanyHeaderAndKeepsNothingOfAFailedRead)
{
    const test::ScriptedSeams seams;
    TScriptedRestTransport* net = seams.Net();
    TScriptedDialogs* boxes = seams.Boxes();

    TLirkDm dm;
    EXPECT_EQ(dm.fdsHeader->objectName(), QStringLiteral("fdsHeader"));
    net->Expect("GET", TLirkDm::kHeaderPath,
        TScriptedAnswer::Json(200,
            R"({"data":[{"company_name":"Meridian Build Works","company_addr":"7 Harbour Road","cust_logo":")"
                + PngBase64() + "\"}]}"));
    ASSERT_TRUE(dm.LoadHeader());
    EXPECT_EQ(dm.tblHeader->AsString(u"company_name"), QStringLiteral("Meridian Build Works"));
    EXPECT_EQ(dm.CompanyLogo().size(), QSize(33, 16));

    // The same dm is used again on purpose: a fresh one would start empty and could not show that
    // the failed read cleared the earlier company.
    net->Expect("GET", TLirkDm::kHeaderPath,
        TScriptedAnswer::Json(500, R"({"error":{"code":"database_error","message":"down"}})"));
    EXPECT_FALSE(dm.LoadHeader());
    EXPECT_TRUE(dm.tblHeader->IsEmpty()) << "no stale company on the next report";
    EXPECT_TRUE(dm.CompanyLogo().isNull());
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "a missing header is no reason for a box";
}

} // namespace
