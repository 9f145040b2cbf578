// The report rows and the strict reading of the report's filter "q".
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

// Requests the report as "clerk" on SQLite and PostgreSQL and checks its rows and its refusals.
// report() builds the query over the last 365 days, rows() takes the "data" array out of the
// answer, and totalOf() adds up the "total" members, so one mode can be held against another. Mode
// 3 gives the detail rows, modes 1 and 2 the summaries by project and by vendor. The tests rely on
// demo data that holds more than one project and vendor.
class ReportTest : public BackendTest {
protected:
    /// The report of the current year in `mode`, with `q` as sent.
    ApiResponse report(int mode, const QString& q)
    {
        // The demo notes are dated days before today, which early in a year is partly last year.
        const QDate today = QDate::currentDate();
        // The filter holds spaces and "=", so it goes through encoded() to stay one parameter.
        // With type_id=0 the period is read from start_date and end_date.
        return api().get("/vek/v1/report/grn?q=" + encoded(q) + "&mode=" + std::to_string(mode)
                + "&type_id=0&start_date=" + today.addDays(-365).toString(Qt::ISODate).toStdString()
                + "&end_date=" + today.toString(Qt::ISODate).toStdString(),
            token("clerk"));
    }
    static QJsonArray rows(const ApiResponse& response) { return response.json[QStringLiteral("data")].toArray(); }
    static double totalOf(const QJsonArray& rows)
    {
        double sum = 0;
        for (const QJsonValue row : rows)
            sum += row[QStringLiteral("total")].toDouble();
        return sum;
    }
};

TEST_P(ReportTest, DetailRowsAndBothSummariesAddUpToTheSameTotal)
{
    const ApiResponse details = report(3, QString());
    ASSERT_EQ(details.status, 200) << details.body;
    ASSERT_FALSE(rows(details).isEmpty());
    for (const char* member : { "grn_date", "grn_no", "po_no", "cc_prj_no", "project_name", "cust_name", "vendor_name",
             "item_name", "uom_name", "qty", "total" })
        EXPECT_TRUE(rows(details)[0].toObject().contains(QLatin1String(member))) << member;
    const ApiResponse byProject = report(1, QString());
    const ApiResponse byVendor = report(2, QString());
    ASSERT_EQ(byProject.status, 200);
    ASSERT_EQ(byVendor.status, 200);
    EXPECT_NEAR(totalOf(rows(byProject)), totalOf(rows(details)), 1e-6);
    EXPECT_NEAR(totalOf(rows(byVendor)), totalOf(rows(details)), 1e-6);
    // Equal totals alone would also hold if the summary returned the detail rows unmerged. This
    // needs demo data in which at least one summary row joins several detail rows.
    EXPECT_LT(rows(byProject).size(), rows(details).size());
    for (const char* member :
        { "cc_prj_no", "cust_name", "project_name", "vendor_name", "item_name", "uom_name", "qty" })
        EXPECT_TRUE(rows(byProject)[0].toObject().contains(QLatin1String(member))) << member;
}

TEST_P(ReportTest, TheFilterNarrowsToTheChosenProjectAndVendor)
{
    const Order cables = order(QStringLiteral("PO-2503-001"));
    const QJsonArray vendors
        = api().get("/dru/v1/master/vendors?q=harbor", token("clerk")).json[QStringLiteral("data")].toArray();
    const int vendor = vendors[0][QStringLiteral("partner_id")].toInt();
    // The leading space belongs to the form under test. With project 4 and vendor 9, `both` is "
    // AND p.cc_prj_id=4 AND p.vendor_id=9", and the loop sends it with and without that first
    // space.
    const QString project = QStringLiteral(" AND p.cc_prj_id=%1").arg(cables.ccPrjId);
    const QString both = project + QStringLiteral(" AND p.vendor_id=%1").arg(vendor);
    for (const QString& q :
        { project.trimmed(), both.trimmed(), both, QStringLiteral("AND p.vendor_id=%1").arg(vendor) }) {
        const ApiResponse response = report(3, q);
        ASSERT_EQ(response.status, 200) << q.toStdString();
        ASSERT_FALSE(rows(response).isEmpty()) << q.toStdString();
        for (const QJsonValue row : rows(response)) {
            if (q.contains(u"cc_prj_id")) {
                EXPECT_EQ(row[QStringLiteral("cc_prj_no")].toString(), QStringLiteral("PRJ-2503"));
            }
            if (q.contains(u"vendor_id")) {
                EXPECT_EQ(row[QStringLiteral("vendor_name")].toString(), QStringLiteral("Harbor Electrical Co."));
            }
        }
    }
    EXPECT_TRUE(rows(report(3, QStringLiteral("AND p.cc_prj_id=0"))).isEmpty());
}

// The summary templates print a group per project (mode 1) or per vendor (mode 2) over
// consecutive rows, so the rows of one project or vendor must come together.
TEST_P(ReportTest, SummaryRowsComeTogetherByTheirGroup)
{
    for (const auto& [mode, member] : { std::pair { 1, "cc_prj_no" }, std::pair { 2, "vendor_name" } }) {
        SCOPED_TRACE(member);
        const QJsonArray answer = rows(report(mode, QString()));
        QStringList seen;
        for (const QJsonValue row : answer) {
            const QString group = row[QLatin1String(member)].toString();
            // Only a change of group gets past this line. For rows A, A, B, A the list is [A, B]
            // when the last A arrives; it differs from B but is already in the list, so the check
            // below fails.
            if (!seen.isEmpty() && seen.constLast() == group)
                continue;
            EXPECT_FALSE(seen.contains(group)) << group.toStdString() << " comes back after another group";
            seen << group;
        }
        EXPECT_GE(seen.size(), 2) << "the demo data holds more than one group";
    }
}

// Anything in "q" but the two conditions of the form the screen builds is refused, and
// none of it reaches the database.
TEST_P(ReportTest, AnyOtherFilterTextIsRefused)
{
    const int before = rows(report(3, QString())).size();
    // Several of these are one small step from the accepted form: the conditions in the other
    // order, lower case, two leading spaces, a trailing space or newline, another alias.
    // 99999999999 is all digits but beyond a 32-bit integer.
    for (const char* q : { "1=1", "OR 1=1", " AND p.cc_prj_id=1 OR 1=1", "AND p.cc_prj_id=1; DROP TABLE grn",
             "AND p.vendor_id=1 AND p.cc_prj_id=2", "and p.cc_prj_id=1", "  AND p.cc_prj_id=1", "AND p.cc_prj_id=-1",
             "AND p.cc_prj_id=99999999999", "AND p.cc_prj_id=1 ", "AND p.cc_prj_id=1\n", "AND g.cc_prj_id=1",
             "AND p.cc_prj_id=(SELECT 1)", "AND p.cc_prj_id=1 AND p.cc_prj_id=2", "AND p.cc_prj_id= 1",
             "AND p.cc_prj_id=0x1", "AND p.vendor_id=1 --", "AND p.cc_prj_id=1/**/" }) {
        const ApiResponse response = report(3, QString::fromLatin1(q));
        EXPECT_EQ(response.status, 400) << q;
        EXPECT_TRUE(response.errorFields().contains(QStringLiteral("q"))) << q;
    }
    EXPECT_EQ(rows(report(3, QString())).size(), before);
}

TEST_P(ReportTest, PeriodsAreReadOnlyAsFarAsTheirTypeNeedsThem)
{
    const auto get = [this](const std::string& query) {
        return api().get("/vek/v1/report/grn?q=&mode=3&" + query, token("clerk")).status;
    };
    const std::string year = std::to_string(QDate::currentDate().year());
    const std::string month = std::to_string(QDate::currentDate().month());
    EXPECT_EQ(get("type_id=0&start_date=2025-01-01&end_date=2025-12-31&month=x&year_month=y&year=z"), 200);
    // Type 1 takes its year from year_month, so the junk in `year` does no harm. The next line
    // turns this round: type 2 reads `year` and ignores month=0, which type 1 refuses below.
    EXPECT_EQ(get("type_id=1&month=" + month + "&year_month=" + year + "&year=junk"), 200);
    EXPECT_EQ(get("type_id=2&year=" + year + "&month=0&start_date=bad"), 200);
    EXPECT_EQ(get("type_id=-1&year=" + year), 400);
    EXPECT_EQ(get("type_id=3&year=" + year), 400);
    EXPECT_EQ(get("type_id=0&start_date=2025-02-30&end_date=2025-03-01"), 400);
    EXPECT_EQ(get("type_id=1&month=0&year_month=" + year), 400);
    EXPECT_EQ(get("type_id=2&year=twenty"), 400);
    // The period is one accepted above, so the refusal can only come from the mode.
    EXPECT_EQ(api().get("/vek/v1/report/grn?q=&mode=4&type_id=2&year=" + year, token("clerk")).status, 400);
}

INSTANTIATE_TEST_SUITE_P(Databases, ReportTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
