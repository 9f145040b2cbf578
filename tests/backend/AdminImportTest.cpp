// Master data in and out as CSV through `grn-backend import` and `export`, on a fresh
// database and on the demo one: the example files go in, come out as they went in, and
// change nothing when imported again; a file with anything wrong changes nothing and
// names every problem by line and column; an order line received against keeps what
// its notes received.
#include "core/Quantity.h"
#include "tests/backend/AdminRun.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs the import and export commands on a database and judges them by exit code, printed text and
// what SQL then finds in the tables. FreshDatabase starts from a new database that the example
// files fill, so tests that need rows begin with importExamples(). ReceivedOrderTest starts from
// the demo data, exports its orders, edits the CSV text and imports it back. Exit code 0 means the
// file went in, 1 that it was refused or could not be read, and 2 that the command line was wrong.
// The kinds stand in the order in which they have to be imported.
const QStringList kKinds { QStringLiteral("units"), QStringLiteral("vendors"), QStringLiteral("items"),
    QStringLiteral("projects"), QStringLiteral("locations"), QStringLiteral("employees"), QStringLiteral("orders"),
    QStringLiteral("chains") };

QString example(const QString& kind)
{
    return QDir(examplesFolder()).filePath(kind + QStringLiteral(".csv"));
}

// Reads without Qt's text mode, so CRLF stays CRLF. A file that cannot be opened gives an empty
// text, which then shows as a mismatch in the comparison.
QString readText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Each test gets a database of its own, made in SetUp(), and a temporary folder for its files that
// goes when the test ends.
class FreshDatabase : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override
    {
        QString error;
        const auto url = ScratchDatabase::create(GetParam(), m_folder, &error);
        // Ends the setup when no database could be made, before url is dereferenced.
        ASSERT_TRUE(url) << error.toStdString();
        m_url = *url;
    }

    AdminRun run(const QStringList& arguments) const { return AdminRun::run(m_url, arguments); }

    /// Writes `text` to a file of the test's own; its path.
    QString file(const QString& name, const QByteArray& text) const
    {
        const QString path = m_folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        return path;
    }

    void importExamples() const
    {
        // Items name units, orders name vendors, items and projects, and chains name projects and
        // employees. A kind imported before the codes it names would be refused.
        for (const QString& kind : kKinds) {
            const AdminRun done = run({ QStringLiteral("import"), kind, example(kind) });
            ASSERT_EQ(done.exitCode, 0) << kind.toStdString() << done.err.toStdString();
        }
    }

    qint64 count(const QString& table) const
    {
        // The table name is joined into the text because SQL cannot bind a table name as a
        // parameter.
        return ScratchDatabase::firstRow(m_url, QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toLongLong();
    }

    QTemporaryDir m_folder;
    QString m_url;
};

TEST_P(FreshDatabase, ExampleFilesGoInComeOutAsTheyWentInAndChangeNothingTheSecondTime)
{
    importExamples();
    for (const QString& kind : kKinds) {
        const AdminRun again = run({ QStringLiteral("import"), kind, example(kind) });
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        // A row counted as added or changed on the second pass would mean that the stored value
        // does not compare equal to the text it came from.
        EXPECT_TRUE(again.out.contains(QStringLiteral(": 0 added, 0 changed, ")))
            << kind.toStdString() << again.out.toStdString();
        // The word is printed when an order loses lines, which a repeated import must not cause.
        EXPECT_FALSE(again.out.contains(QStringLiteral("removed"))) << again.out.toStdString();

        const AdminRun exported = run({ QStringLiteral("export"), kind });
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_TRUE(exported.out.contains(QStringLiteral("\r\n"))) << "records end in CRLF";
        // The example files end lines with LF and the export with CRLF, so a copy is converted
        // before comparing. The rest must match to the character, the order of rows and columns
        // included.
        EXPECT_EQ(QString(exported.out).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), readText(example(kind)))
            << kind.toStdString();

        // With a path the export goes to that file, which must hold the same text that standard
        // output got, CRLF included.
        const QString path = m_folder.filePath(kind + QStringLiteral("-out.csv"));
        ASSERT_EQ(run({ QStringLiteral("export"), kind, path }).exitCode, 0);
        EXPECT_EQ(readText(path), exported.out);
    }
    // The files have gone in twice by now; order lines inserted again instead of matched would
    // make this 10.
    EXPECT_EQ(count(QStringLiteral("po_details")), 5);
    EXPECT_EQ(count(QStringLiteral("tr_auth_default")), 5);
    // No kind in kKinds covers currencies, so they come along with the orders.
    EXPECT_EQ(count(QStringLiteral("currencies")), 2) << "the orders' currencies were made as named";
}

TEST_P(FreshDatabase, AChangedRowIsUpdatedInPlaceAndAColumnLeftOutKeepsItsValue)
{
    importExamples();
    // The id from before, so that a delete followed by an insert does not pass for an update.
    const qint64 before
        = ScratchDatabase::firstRow(m_url, QStringLiteral("SELECT vendor_id FROM vendors WHERE partner_code = 'V-101'"))
              .value(0)
              .toLongLong();
    // V-101 exists and is changed, V-102 is new. Vendors that the file leaves out are not counted,
    // hence 0 unchanged. The quotes keep the comma inside one field.
    const AdminRun changed = run({ QStringLiteral("import"), QStringLiteral("vendors"),
        file(QStringLiteral("v.csv"), "code,name\nV-101,Bolt & Nut Ltd\nV-102,\"New, Vendor\"\n") });
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_TRUE(changed.out.contains(QStringLiteral("1 added, 1 changed, 0 unchanged"))) << changed.out.toStdString();
    const QVariantList row = ScratchDatabase::firstRow(m_url,
        QStringLiteral("SELECT vendor_id, partner_name, contact_name FROM vendors WHERE partner_code = 'V-101'"));
    EXPECT_EQ(row.value(0).toLongLong(), before);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("Bolt & Nut Ltd"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("Sam Whitaker"));
    EXPECT_EQ(ScratchDatabase::firstRow(
                  m_url, QStringLiteral("SELECT partner_name FROM vendors WHERE partner_code = 'V-102'"))
                  .value(0)
                  .toString(),
        QStringLiteral("New, Vendor"));

    // An order's line changed, one added, one left out: the order is the file's.
    const AdminRun order = run({ QStringLiteral("import"), QStringLiteral("orders"),
        file(QStringLiteral("o.csv"),
            "order,date,vendor,status,line,item,qty,unit_price\n"
            "PO-101-001,2026-12-05,V-101,Released,1,BLT-M12,450,0.62\n"
            "PO-101-001,,,,3,REB-012,10,2\n") });
    ASSERT_EQ(order.exitCode, 0) << order.err.toStdString();
    EXPECT_TRUE(order.out.contains(QStringLiteral("0 added, 1 changed, 0 unchanged, 1 order lines removed")))
        << order.out.toStdString();
    // The aggregates fold the order's lines into one row; MAX() over the columns of the joined
    // order just picks the value that its lines share.
    const QVariantList lines = ScratchDatabase::firstRow(m_url,
        QStringLiteral(
            "SELECT COUNT(*), SUM(d.qty), MAX(d.line_no), MAX(po.data_status), MAX(po.ex_rate)"
            " FROM po_details d JOIN purchase_orders po ON po.po_id = d.po_id WHERE po.po_no = 'PO-101-001'"));
    EXPECT_EQ(lines.value(0).toInt(), 2);
    // 450 + 10 = 460, times the scale in which quantities are stored.
    EXPECT_EQ(lines.value(1).toLongLong(), 460 * core::Quantity::kScale);
    // Lines keep the numbers given in the file; renumbering them would make this 2.
    EXPECT_EQ(lines.value(2).toInt(), 3);
    EXPECT_EQ(lines.value(3).toInt(), 2) << "Released";
    EXPECT_DOUBLE_EQ(lines.value(4).toDouble(), 1.08) << "a column the file leaves out keeps its value";
}

struct BadFile {
    const char* name;
    const char* kind;
    const char* text;
    std::vector<const char*> problems;
};

// Codes that are not the point of a case come from the example files, so those must be in the
// database first. 4006381333932 has a valid length but a wrong last digit: the first twelve,
// weighted 1 and 3 in turn, add up to 89, which asks for 1. Problems of the order itself come
// before those of its line, so exchange_rate is named before qty although it is the last column.
// An unclosed quote is reported where its record starts.
const BadFile kBadFiles[] = {
    { "unknown_codes", "orders",
        "order,date,vendor,project,status,line,item,unit,qty,unit_price\n"
        "PO-9,2026-12-01,V-999,PRJ-100,Approved,1,AGG-020,KG,5,1\n"
        "PO-9,,,,,2,NOPE,LB,5,1\n",
        { ":2: vendor: no vendor \"V-999\"", ":3: item: no item \"NOPE\"", ":3: unit: no unit \"LB\"" } },
    { "duplicate_codes", "items", "code,name,unit\nX-1,One,PCS\nX-2,Two,PCS\nX-1,Again,PCS\n",
        { ":4: code: \"X-1\" is on line 2 already" } },
    { "duplicate_order_line", "orders",
        "order,date,vendor,status,line,item,qty,unit_price\n"
        "PO-9,2026-12-01,V-100,Approved,1,AGG-020,5,1\nPO-9,2026-12-01,V-100,Approved,1,REB-012,5,1\n",
        { ":3: line: line 1 of order PO-9 is on line 2 already" } },
    { "bad_numbers_and_dates", "orders",
        "order,date,vendor,status,line,item,qty,unit_price,exchange_rate\n"
        "PO-9,2026-02-30,V-100,Approved,0,AGG-020,1.23456,abc,0\n",
        { ":2: date: \"2026-02-30\" is not a date (YYYY-MM-DD)", ":2: exchange_rate: must be above 0",
            ":2: line: \"0\" is not a whole number from 1 up",
            ":2: qty: \"1.23456\" is not a number with at most four decimals",
            ":2: unit_price: \"abc\" is not a number with at most four decimals" } },
    { "bad_barcode", "items", "code,name,unit,barcode\nX-1,One,PCS,4006381333932\nX-2,Two,PCS,12345\n",
        { ":2: barcode: \"4006381333932\" is not a GTIN (8, 12, 13 or 14 digits, the last their check digit)",
            ":3: barcode: \"12345\" is not a GTIN (8, 12, 13 or 14 digits, the last their check digit)" } },
    { "too_long", "vendors",
        "code,name\nV-9,Nine\nV-10,Ten "
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
        { ":3: name: 151 characters, at most 150 are kept" } },
    { "missing_required_column", "items", "code,unit\nX-1,PCS\n", { ":1: name: required column missing" } },
    { "empty_required_value", "vendors", "code,name\nV-9,\n", { ":2: name: required, but empty" } },
    { "unknown_column", "units", "code,colour\nBAG,red\n", { ":1: colour: not a column of this kind (it has code)" } },
    { "broken_quotes", "vendors", "code,name\nV-9,\"Open\nV-10,Shut\n",
        { ":2: line: a quoted field is never closed" } },
    { "wrong_field_count", "vendors", "code,name\nV-9,Nine,extra\n", { ":2: line: 3 fields where the header has 2" } },
    { "header_differs_within_an_order", "orders",
        "order,date,vendor,status,line,item,qty,unit_price\n"
        "PO-9,2026-12-01,V-100,Approved,1,AGG-020,5,1\nPO-9,2026-12-01,V-101,Approved,2,AGG-020,5,1\n",
        { ":3: vendor: differs from line 2 of order PO-9" } },
    { "chain_of_unknowns", "chains", "project,step,name,employee\nPRJ-100,1,signing,E-999\nPRJ-100,1,review,E-101\n",
        { ":2: name: \"signing\" is not one of inspection, review, approval", ":2: employee: no employee \"E-999\"" } },
};

TEST_P(FreshDatabase, AFileWithAnythingWrongChangesNothingAndNamesEveryProblem)
{
    importExamples();
    // Row counts of seven tables, joined so that one comparison covers them all.
    const auto snapshot = [this] {
        QStringList tables;
        for (const char* table :
            { "uoms", "vendors", "items", "purchase_orders", "po_details", "tr_auth_default", "employees" })
            tables << QString::number(count(QLatin1String(table)));
        return tables.join(QLatin1Char(','));
    };
    const QString before = snapshot();
    // The bad files share one database. None may change it, so their order makes no difference and
    // one comparison after the loop is enough.
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A good line first: it must not be written either.
        const QString path = file(QLatin1String(bad.name) + QStringLiteral(".csv"), bad.text);
        const AdminRun refused = run({ QStringLiteral("import"), QLatin1String(bad.kind), path });
        EXPECT_EQ(refused.exitCode, 1);
        // The summary of counts goes to standard output after an import that worked, so a refusal
        // leaves that empty.
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        QStringList expected;
        for (const char* problem : bad.problems)
            expected << path + QLatin1String(problem);
        expected << QStringLiteral("grn-backend: import: %1 was not imported; nothing was changed").arg(path);
        // The whole list is compared, so a missing, extra or reordered message fails as well.
        EXPECT_EQ(refused.messages(), expected);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FreshDatabase, AtMostFiftyProblemsAreListedAndTheRestCounted)
{
    importExamples();
    QByteArray text = "code,name,unit\n";
    for (int i = 0; i < 70; ++i)
        text += "X-" + QByteArray::number(i) + ",Thing,NOPE\n";
    const QString path = file(QStringLiteral("many.csv"), text);
    const AdminRun refused = run({ QStringLiteral("import"), QStringLiteral("items"), path });
    EXPECT_EQ(refused.exitCode, 1);
    const QStringList messages = refused.messages();
    ASSERT_EQ(messages.size(), 52) << refused.err.toStdString();
    EXPECT_EQ(messages.at(0), path + QStringLiteral(":2: unit: no unit \"NOPE\""));
    EXPECT_EQ(messages.at(49), path + QStringLiteral(":51: unit: no unit \"NOPE\""));
    EXPECT_EQ(messages.at(50), path + QStringLiteral(": 20 more problems not listed"));
    // Still the four items of the example file, so none of the 70 came in.
    EXPECT_EQ(count(QStringLiteral("items")), 4);
}

// Code 2 is for a command that cannot be understood: an unknown kind, a file argument left out, an
// unknown command word. A file that does not exist is a failure of the run and gives 1.
TEST_P(FreshDatabase, AWrongCommandLineSaysSoWithExitCodeTwo)
{
    EXPECT_EQ(
        run({ QStringLiteral("import"), QStringLiteral("planets"), example(QStringLiteral("units")) }).exitCode, 2);
    EXPECT_EQ(run({ QStringLiteral("import"), QStringLiteral("units") }).exitCode, 2);
    EXPECT_EQ(run({ QStringLiteral("frobnicate") }).exitCode, 2);
    const AdminRun missing = run({ QStringLiteral("import"), QStringLiteral("units"), m_folder.filePath("none.csv") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("cannot read"))) << missing.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, FreshDatabase, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

// Works on the demo data of a running backend: the admin commands write to the same database that
// it serves.
class ReceivedOrderTest : public BackendTest { };

// PO-2501-001 of the demo has notes against its first two lines.
TEST_P(ReceivedOrderTest, ALineReceivedAgainstIsNeitherRemovedNorLoweredBelowWhatWasReceived)
{
    const AdminRun exported = AdminRun::run(databaseUrl(), { QStringLiteral("export"), QStringLiteral("orders") });
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The export ends in CRLF, which would otherwise give an empty last record.
    QStringList lines = exported.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QVariantList received = firstRow(QStringLiteral(
        "SELECT d.line_no, SUM(gd.qty_received), MAX(d.qty) FROM grn_det gd JOIN grn g ON g.grn_id = gd.grn_id"
        " JOIN po_details d ON d.po_det_id = gd.po_det_id JOIN purchase_orders po ON po.po_id = d.po_id"
        " WHERE po.po_no = 'PO-2501-001' AND g.is_del = FALSE AND g.data_status <> 7 AND d.line_no = 1"
        " GROUP BY d.line_no"));
    ASSERT_FALSE(received.isEmpty());
    // Quantities are stored as ten-thousandths.
    const QString got = core::Quantity::fromUnits(received.value(1).toLongLong()).toString();
    // Both are decimal text, the form that the messages and the CSV use.
    const QString ordered = core::Quantity::fromUnits(received.value(2).toLongLong()).toString();

    QTemporaryDir folder;
    // Overwrites the same file on each call, so the path stays the same throughout. The last
    // record is written without a line end.
    const auto write = [&folder](const QStringList& records) {
        const QString path = folder.filePath(QStringLiteral("orders.csv"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(records.join(QStringLiteral("\r\n")).toUtf8());
        return path;
    };
    QStringList records { lines.first() };
    // The comma in the prefix keeps out longer order numbers that begin the same, such as
    // PO-2501-0010.
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("PO-2501-001,")))
            records << line;
    ASSERT_EQ(records.size(), 4);

    // The first line lowered below what was received.
    QStringList lowered = records;
    // A plain split works as long as no quoted comma comes before the field to be changed. Field
    // 16, counted from 0, is the quantity.
    QStringList fields = lowered[1].split(QLatin1Char(','));
    fields[16] = QStringLiteral("1");
    lowered[1] = fields.join(QLatin1Char(','));
    QString path = write(lowered);
    AdminRun refused = AdminRun::run(databaseUrl(), { QStringLiteral("import"), QStringLiteral("orders"), path });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.messages().value(0),
        path
            + QStringLiteral(
                ":2: qty: line 1 of order PO-2501-001 has %1 received, so it cannot be lowered from %2 to 1")
                  .arg(got, ordered));

    // The first line left out.
    path = write(QStringList { records[0], records[2], records[3] });
    refused = AdminRun::run(databaseUrl(), { QStringLiteral("import"), QStringLiteral("orders"), path });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.messages().value(0),
        path
            + QStringLiteral(
                ":2: line: line 1 of order PO-2501-001 has %1 received (of %2 ordered), so it cannot be removed")
                  .arg(got, ordered));

    // The third line, only on a rejected note, stays too: that note still shows it.
    path = write(QStringList { records[0], records[1], records[2] });
    refused = AdminRun::run(databaseUrl(), { QStringLiteral("import"), QStringLiteral("orders"), path });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.messages().value(0),
        path
            + QStringLiteral(
                ":2: line: line 3 of order PO-2501-001 is on deleted or rejected notes, so it cannot be removed"));

    // Down to exactly what was received is allowed, and so is a new line.
    fields = records[1].split(QLatin1Char(','));
    fields[16] = got;
    QStringList added = records[3].split(QLatin1Char(','));
    added[12] = QStringLiteral("4");
    path = write(QStringList {
        records[0], fields.join(QLatin1Char(',')), records[2], records[3], added.join(QLatin1Char(',')) });
    const AdminRun done = AdminRun::run(databaseUrl(), { QStringLiteral("import"), QStringLiteral("orders"), path });
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    // The lowered quantity and the new line belong to one order, which is counted once.
    EXPECT_TRUE(done.out.contains(QStringLiteral("0 added, 1 changed, 0 unchanged"))) << done.out.toStdString();
    // The backend serving the database sees the change at once.
    const Order changed = order(QStringLiteral("PO-2501-001"));
    for (const OrderLine& line : changed.lines)
        EXPECT_NE(line.itemName, QStringLiteral("Steel plate 10 mm")) << "nothing is left to receive on it";
}

INSTANTIATE_TEST_SUITE_P(Databases, ReceivedOrderTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
