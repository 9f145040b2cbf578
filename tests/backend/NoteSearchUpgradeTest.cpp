// The note list's search and counts across the schema upgrade that gave them their own
// indexes: a database as the previous backend left it, holding notes, is upgraded; every
// note is still listed, every search text finds what the row-by-row search found before,
// and the counts and search indexes follow every later write.
#include "backend/db/SchemaMigrator.h"
#include "backend/db/SearchPattern.h"
#include "backend/demo/DemoSeeder.h"
#include "backend/notes/NoteListQuery.h"
#include "tests/backend/StoreFixture.h"
#include "tests/support/PrintTo.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace backend;
using namespace backend::test;

namespace {

// SetUp migrates to this version and no further, so the seeded data is written under the old
// schema and the upgrade has existing rows to deal with.
constexpr int kSchemaBeforeSearchIndexes = 8;
// Every eleventh note is deleted, 22 in all, which leaves 218 live ones. That fills many small
// pages, yet all matches must still fit on one page of the largest size, because foundByList()
// reads a single page.
constexpr int kNotes = 240;

// Order numbers and vendor names a clerk might search for, and texts that must be taken
// literally; each is given to some of the notes below.
const QString kVendorNames[] = {
    QStringLiteral("100% Steel_Works"),
    QStringLiteral("Quote \"Marks\" & Sons"),
    QStringLiteral("O'Brien Back\\slash Supply"),
    QStringLiteral("MiXeD CaSe Trading"),
};
// Each of the four vendors gets all three numbers with its own suffix, such as PO-UPG-Plain-2,
// which makes twelve orders.
const QString kOrderNumbers[] = {
    QStringLiteral("PO-UPG-50%OFF"),
    QStringLiteral("PO-UPG-under_score"),
    QStringLiteral("PO-UPG-Plain"),
};

// Each text: what a clerk types; the expected notes are whatever the previous search found.
const QString kSearchTexts[] = {
    QStringLiteral("UPG-00017"), // one note number, whole
    QStringLiteral("upg-0001"), // part of a number, other case
    QStringLiteral("grn-upg-00017"), // a whole number in lower case, looked up by its digits
    QStringLiteral("00017"), // nothing but digits
    QStringLiteral("x-00017"), // digits that notes hold, in a text that none does
    QStringLiteral("%-00017"), // digits after a "%" taken as itself
    QStringLiteral("\u00C4-00017"), // digits after a letter beyond ASCII
    QStringLiteral("po-upg-plain"), // an order number in lower case
    QStringLiteral("mixed case"), // a vendor in the wrong case
    QStringLiteral("delta pipe"), // a demo vendor
    QStringLiteral("PO-2502"), // demo order numbers
    QStringLiteral("50%"), // "%" as itself
    QStringLiteral("%O"), // "%" as itself, in a short text
    QStringLiteral("%"),
    QStringLiteral("_"), // "_" as itself
    QStringLiteral("r_s"),
    QStringLiteral("o_b"), // "_" must not match the quote of "O'Brien"
    QStringLiteral("\"Marks\""), // quotes
    QStringLiteral("\""),
    QStringLiteral("o'brien"),
    QStringLiteral("k\\s"), // a backslash
    QStringLiteral("e & S"), // inner blanks
    QStringLiteral("up"), // shorter than a trigram
    QStringLiteral("no such text anywhere"),
};

QJsonObject listAnswer(const NoteListFilter& filter)
{
    return QJsonDocument::fromJson(NoteListQuery::run(Database::current(), filter)).object();
}

class NoteSearchUpgradeTest : public StoreFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDatabase(QStringLiteral("upgrade"), kSchemaBeforeSearchIndexes));
        ASSERT_EQ(DemoSeeder::run(db(), QStringLiteral("upgrade-test-password")), DemoSeeder::Outcome::Seeded);
        storeQuantitiesAsNumbers();
        addNotes();
    }

    /// The demo is written as this backend writes quantities, in ten-thousandths; the
    /// schema it is seeded at stored them as numbers, which the upgrade makes exact.
    void storeQuantitiesAsNumbers()
    {
        m_demoUnits = demoUnits();
        db().execute(db().dialect().beginWrite());
        db().execute(QStringLiteral("UPDATE po_details SET qty = qty / 10000.0"));
        db().execute(QStringLiteral("UPDATE grn_det SET qty_received = qty_received / 10000.0,"
                                    " qty_rejected = qty_rejected / 10000.0, qty_accepted = qty_accepted / 10000.0"));
        db().execute(QStringLiteral("COMMIT"));
    }

    /// Every quantity of the orders' and the notes' lines, added up as stored.
    static qint64 demoUnits()
    {
        return scalar(QStringLiteral("SELECT CAST((SELECT COALESCE(SUM(qty), 0) FROM po_details)"
                                     " + (SELECT COALESCE(SUM(qty_received + qty_rejected + qty_accepted), 0)"
                                     " FROM grn_det) AS BIGINT)"));
    }

    /// Vendors and orders with the texts above, and notes on them in every status.
    void addNotes()
    {
        // All rows go in as one transaction, opened with the statement that suits the database in
        // use and closed by the COMMIT at the end.
        db().execute(db().dialect().beginWrite());
        const qint64 user = scalar(QStringLiteral("SELECT MIN(user_id) FROM users"));
        const qint64 project = scalar(QStringLiteral("SELECT MIN(cc_prj_id) FROM projects"));
        std::vector<qint64> orders;
        int code = 0;
        for (const QString& vendorName : kVendorNames) {
            const qint64 vendor = scalar(
                QStringLiteral("INSERT INTO vendors (partner_code, partner_name) VALUES (?, ?) RETURNING vendor_id"),
                { QStringLiteral("UPG-V%1").arg(++code), vendorName });
            for (const QString& number : kOrderNumbers)
                orders.push_back(scalar(QStringLiteral("INSERT INTO purchase_orders (po_no, po_date, tr_code,"
                                                       " vendor_id, cc_prj_id, data_status) VALUES"
                                                       " (?, '2025-01-02', 'PO', ?, ?, 6) RETURNING po_id"),
                    { number + QStringLiteral("-%1").arg(code), vendor, project }));
        }
        // The remainders by 97, 5, 12, 7 and 11 share no factor, so dates, projects, orders,
        // statuses and deletion mix freely. Note 17 is GRN-UPG-00017, dated 2025-01-18, with a
        // project, on order PO-UPG-Plain-2, in status 4 and live.
        for (int i = 0; i < kNotes; ++i) {
            // Only 97 dates serve 240 notes, so two or three notes share each date and the order
            // among them rests on the id.
            const QString date = QDate(2025, 1, 1).addDays(i % 97).toString(Qt::ISODate);
            db().run(QStringLiteral("INSERT INTO grn (grn_no, grn_date, tr_code, cc_prj_id, po_id, data_status,"
                                    " user_ins, date_ins, date_upd, is_del) VALUES (?, ?, 'GRN', ?, ?, ?, ?, ?, ?, ?)"),
                { QStringLiteral("GRN-UPG-%1").arg(i, 5, 10, QLatin1Char('0')), date,
                    i % 5 == 0 ? QVariant() : QVariant(project), orders[static_cast<std::size_t>(i) % orders.size()],
                    1 + i % 7, user, date + QStringLiteral("T08:00:00"), date + QStringLiteral("T08:00:00"),
                    i % 11 == 0 });
        }
        db().execute(QStringLiteral("COMMIT"));
    }

    /// The notes found the way the list searched before it had search indexes: every row's
    /// number, order number and vendor name lower-cased and matched against the pattern.
    static std::vector<qint64> foundRowByRow(const QString& text)
    {
        // One pattern serves all three columns. ESCAPE names the backslash as the escape
        // character, which lets a "%" or "_" from the text stand for itself.
        const QString pattern = containsPattern(text);
        // The sort by date and then id, both descending, is the list's own order, so the results
        // can be compared as sequences and not just as sets.
        auto result = db().run(
            QStringLiteral("SELECT g.grn_id FROM grn g JOIN purchase_orders po ON po.po_id = g.po_id"
                           " JOIN vendors v ON v.vendor_id = po.vendor_id WHERE g.is_del = FALSE"
                           " AND (lower(g.grn_no) LIKE ? ESCAPE '\\' OR lower(po.po_no) LIKE ? ESCAPE '\\'"
                           " OR lower(v.partner_name) LIKE ? ESCAPE '\\') ORDER BY g.grn_date DESC, g.grn_id DESC"),
            { pattern, pattern, pattern });
        std::vector<qint64> ids;
        while (result.next())
            ids.push_back(result.integer(0));
        return ids;
    }

    /// How many live notes of `status` and `project` (0 = any) the row-by-row search finds.
    static qint64 countedRowByRow(const QString& text, int status, qint64 project)
    {
        const QString pattern = containsPattern(text);
        return scalar(QStringLiteral("SELECT COUNT(*) FROM grn g JOIN purchase_orders po ON po.po_id = g.po_id"
                                     " JOIN vendors v ON v.vendor_id = po.vendor_id WHERE g.is_del = FALSE"
                                     " AND (lower(g.grn_no) LIKE ? ESCAPE '\\' OR lower(po.po_no) LIKE ? ESCAPE '\\'"
                                     " OR lower(v.partner_name) LIKE ? ESCAPE '\\')"
                                     " AND (? = 0 OR g.data_status = ?) AND (? = 0 OR g.cc_prj_id = ?)"),
            { pattern, pattern, pattern, status, status, project, project });
    }

    static QJsonObject list(const QString& text, int status = 0, qint32 project = 0, qint64 page = 1)
    {
        NoteListFilter filter;
        filter.search = text;
        filter.status = status;
        filter.ccPrjId = project;
        filter.page.page = page;
        filter.page.rows = PageRequest::kMaxRows;
        return listAnswer(filter);
    }

    static std::vector<qint64> foundByList(const QString& text)
    {
        std::vector<qint64> ids;
        for (const QJsonValue row : list(text)[QStringLiteral("data")].toArray())
            ids.push_back(row[QStringLiteral("grn_id")].toInteger());
        return ids;
    }

    static std::vector<qint64> firstPageOf(const QString& text)
    {
        NoteListFilter filter;
        filter.search = text;
        filter.page.rows = PageRequest::kMinRows;
        std::vector<qint64> ids;
        for (const QJsonValue row : listAnswer(filter)[QStringLiteral("data")].toArray())
            ids.push_back(row[QStringLiteral("grn_id")].toInteger());
        return ids;
    }

    // A missing member reads as 0 in Qt's JSON classes, so a check against a total above zero also
    // proves that the paging block is there.
    static qint64 totalRows(const QJsonObject& answer)
    {
        return answer[QStringLiteral("paging")][QStringLiteral("total_rows")].toInteger();
    }

    /// Every count the list may answer from its kept counts, against counting the notes.
    static void expectCountsMatchTheNotes()
    {
        // Three kinds of count are compared: all live notes, those in each status from 1 to 7, and
        // those in each status within the lowest project.
        EXPECT_EQ(totalRows(list({})), scalar(QStringLiteral("SELECT COUNT(*) FROM grn WHERE is_del = FALSE")));
        const qint64 project = scalar(QStringLiteral("SELECT MIN(cc_prj_id) FROM projects"));
        for (int status = 1; status <= 7; ++status) {
            EXPECT_EQ(totalRows(list({}, status)),
                scalar(QStringLiteral("SELECT COUNT(*) FROM grn WHERE is_del = FALSE AND data_status = ?"), { status }))
                << status;
            EXPECT_EQ(totalRows(list({}, status, static_cast<qint32>(project))),
                scalar(QStringLiteral("SELECT COUNT(*) FROM grn WHERE is_del = FALSE AND data_status = ?"
                                      " AND cc_prj_id = ?"),
                    { status, project }))
                << status;
        }
    }

    qint64 m_demoUnits = 0;
};

} // namespace

TEST_P(NoteSearchUpgradeTest, AnUpgradedDatabaseListsEveryNoteAndFindsWhatTheRowByRowSearchFound)
{
    std::map<QString, std::vector<qint64>> before;
    for (const QString& text : kSearchTexts)
        before[text] = foundRowByRow(text);
    const qint64 liveNotes = scalar(QStringLiteral("SELECT COUNT(*) FROM grn WHERE is_del = FALSE"));
    ASSERT_GT(liveNotes, kNotes / 2);

    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM grn WHERE is_del = FALSE")), liveNotes);
    EXPECT_EQ(demoUnits(), m_demoUnits) << "the demo's quantities, once exact, are the ones it was seeded with";
    expectCountsMatchTheNotes();
    for (const QString& text : kSearchTexts) {
        EXPECT_EQ(foundByList(text), before[text]) << text.toStdString();
        EXPECT_EQ(totalRows(list(text)), static_cast<qint64>(before[text].size())) << text.toStdString();
        // A short first page: a text that finds many notes walks the list index for it
        // instead of sorting what it found, and must keep the same notes in the same order.
        const std::vector<qint64>& all = before[text];
        const std::vector<qint64> firstPage(
            all.begin(), all.begin() + std::min<qsizetype>(all.size(), PageRequest::kMinRows));
        EXPECT_EQ(firstPageOf(text), firstPage) << text.toStdString();
        // Past the last page (one page holds every note found): no notes, and still the count.
        const QJsonObject beyond = list(text, 0, 0, 2);
        EXPECT_TRUE(beyond[QStringLiteral("data")].toArray().isEmpty()) << text.toStdString();
        EXPECT_EQ(totalRows(beyond), static_cast<qint64>(all.size())) << text.toStdString();
    }
    // The texts that must find something do, so an empty search cannot pass for a match.
    for (const char* text :
        { "UPG-00017", "grn-upg-00017", "00017", "mixed case", "50%", "_", "\"Marks\"", "k\\s", "up" })
        EXPECT_FALSE(before[QString::fromLatin1(text)].empty()) << text;
    EXPECT_TRUE(before[QStringLiteral("o_b")].empty());
    EXPECT_TRUE(before[QStringLiteral("x-00017")].empty());
}

TEST_P(NoteSearchUpgradeTest, CountsAndSearchIndexesFollowEveryWrite)
{
    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());
    const qint64 other = scalar(QStringLiteral("SELECT MAX(cc_prj_id) FROM projects"));
    const qint64 someNote = scalar(QStringLiteral(
        "SELECT MIN(grn_id) FROM grn WHERE grn_no LIKE 'GRN-UPG-%' AND is_del = FALSE AND data_status = 5"));
    const QString writes[] = {
        QStringLiteral("UPDATE grn SET data_status = 2 WHERE data_status = 1 AND grn_id % 3 = 0"),
        QStringLiteral("UPDATE grn SET is_del = TRUE WHERE data_status = 4 AND grn_id % 2 = 0"),
        QStringLiteral("UPDATE grn SET is_del = FALSE WHERE data_status = 4"),
        QStringLiteral("UPDATE grn SET cc_prj_id = %1 WHERE grn_id % 4 = 1").arg(other),
        QStringLiteral("UPDATE grn SET cc_prj_id = NULL WHERE grn_id % 9 = 2"),
        QStringLiteral("UPDATE grn SET data_status = 3, cc_prj_id = %1 WHERE grn_id % 7 = 3").arg(other),
        QStringLiteral("UPDATE grn SET cc_prj_id = cc_prj_id, data_status = data_status, is_del = is_del"
                       " WHERE grn_id % 5 = 0"),
        QStringLiteral("UPDATE grn SET grn_no = 'GRN-RENUMBERED-1' WHERE grn_id = %1").arg(someNote),
        QStringLiteral("UPDATE vendors SET partner_name = 'Renamed Vendor Co' WHERE partner_name LIKE 'MiXeD%'"),
        QStringLiteral("UPDATE purchase_orders SET po_no = 'PO-RENAMED-' || po_no WHERE po_no LIKE 'PO-UPG-Plain%'"),
        // Orders given to another vendor, and notes moved to another order.
        QStringLiteral("UPDATE purchase_orders SET vendor_id = (SELECT MIN(vendor_id) FROM vendors WHERE partner_name"
                       " LIKE 'Quote%') WHERE po_no LIKE 'PO-UPG-under%'"),
        QStringLiteral("UPDATE grn SET po_id = (SELECT MIN(po_id) FROM purchase_orders WHERE po_no LIKE"
                       " 'PO-RENAMED-%') WHERE grn_id % 8 = 5"),
        QStringLiteral("INSERT INTO grn (grn_no, grn_date, tr_code, cc_prj_id, po_id, data_status, user_ins,"
                       " date_ins, date_upd, is_del) SELECT 'GRN-ADDED-' || grn_no, grn_date, tr_code, cc_prj_id,"
                       " po_id, data_status, user_ins, date_ins, date_upd, is_del FROM grn WHERE grn_id % 10 = 0"),
        QStringLiteral("DELETE FROM grn WHERE grn_no LIKE 'GRN-ADDED-%' AND grn_id % 2 = 0"),
    };
    for (const QString& write : writes) {
        db().execute(db().dialect().beginWrite());
        db().execute(write);
        db().execute(QStringLiteral("COMMIT"));
        SCOPED_TRACE(write.toStdString());
        expectCountsMatchTheNotes();
        for (const char* text : { "renumbered", "GRN-UPG-0001", "grn-added-grn-upg-00010", "renamed vendor",
                 "mixed case", "po-renamed", "grn-added", "upg-plain" })
            EXPECT_EQ(foundByList(QString::fromLatin1(text)), foundRowByRow(QString::fromLatin1(text))) << text;
        // Vendors found by name are counted from the counts the writes keep.
        const qint64 project = scalar(QStringLiteral("SELECT MIN(cc_prj_id) FROM projects"));
        for (const char* text : { "renamed vendor", "quote", "o'brien", "steel", "upg", "po-upg-under" })
            for (const int status : { 0, 1, 5 })
                for (const qint64 inProject : { qint64(0), project, other }) {
                    const QString searched = QString::fromLatin1(text);
                    EXPECT_EQ(totalRows(list(searched, status, static_cast<qint32>(inProject))),
                        countedRowByRow(searched, status, inProject))
                        << text << ", status " << status << ", project " << inProject;
                }
    }
    EXPECT_EQ(foundByList(QStringLiteral("renumbered")), std::vector<qint64> { someNote });
}

TEST_P(NoteSearchUpgradeTest, OrderLineCountsFollowEveryWriteToOrdersAndTheirLines)
{
    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());
    const auto expectCountsMatchTheLines = [] {
        // Project 0 switches the project condition off, which is why the value is bound twice. SUM
        // over no rows is NULL, so COALESCE turns it into the 0 that COUNT gives on the other
        // side.
        const QString kept = QStringLiteral("SELECT COALESCE(SUM(lines), 0) FROM po_line_counts WHERE data_status = ?"
                                            " AND (? = 0 OR cc_prj_id = ?)");
        const QString counted = QStringLiteral("SELECT COUNT(*) FROM po_details d JOIN purchase_orders po ON"
                                               " po.po_id = d.po_id WHERE po.data_status = ?"
                                               " AND (? = 0 OR COALESCE(po.cc_prj_id, 0) = ?)");
        // Walks every id from 0 to the highest, gaps included; for an id without a project both
        // sides must give 0.
        const qint64 lastProject = scalar(QStringLiteral("SELECT MAX(cc_prj_id) FROM projects"));
        for (int status = 1; status <= 7; ++status)
            for (qint64 project = 0; project <= lastProject; ++project)
                EXPECT_EQ(scalar(kept, { status, project, project }), scalar(counted, { status, project, project }))
                    << "status " << status << ", project " << project;
    };
    // Checked once before any write, so a wrong count from the upgrade itself is not blamed on the
    // first write.
    expectCountsMatchTheLines();
    // The new lines need an existing item, and its own unit goes with it.
    const qint64 item = scalar(QStringLiteral("SELECT MIN(item_id) FROM items"));
    const qint64 uom = scalar(QStringLiteral("SELECT uom_id FROM items WHERE item_id = ?"), { item });
    const qint64 other = scalar(QStringLiteral("SELECT MAX(cc_prj_id) FROM projects"));
    // The generated orders start without lines, so the first write gives each of the twelve one
    // line and the rest move those counts about. An order changes status, then project, then both
    // at once with the project set to NULL. The fifth write moves lines between orders of
    // different projects, so the count must follow the line as well as the order. The last one
    // leaves out lines that a grn_det row refers to.
    const QString writes[] = {
        QStringLiteral("INSERT INTO po_details (po_id, item_id, uom_id, qty, unit_price) SELECT po_id, %1, %2, 5, 100"
                       " FROM purchase_orders WHERE po_no LIKE 'PO-UPG-%'")
            .arg(item)
            .arg(uom),
        QStringLiteral("UPDATE purchase_orders SET data_status = 2 WHERE po_no LIKE 'PO-UPG-Plain%'"),
        QStringLiteral("UPDATE purchase_orders SET cc_prj_id = %1 WHERE po_no LIKE 'PO-UPG-50%'").arg(other),
        QStringLiteral("UPDATE purchase_orders SET cc_prj_id = NULL, data_status = 6 WHERE po_no LIKE 'PO-UPG-Plain%'"),
        QStringLiteral("UPDATE po_details SET po_id = (SELECT MIN(po_id) FROM purchase_orders WHERE po_no LIKE"
                       " 'PO-UPG-Plain%') WHERE po_det_id % 3 = 0 AND po_id IN (SELECT po_id FROM purchase_orders"
                       " WHERE po_no LIKE 'PO-UPG-50%')"),
        QStringLiteral("DELETE FROM po_details WHERE po_det_id % 2 = 0 AND NOT EXISTS (SELECT 1 FROM grn_det gd WHERE"
                       " gd.po_det_id = po_details.po_det_id)"),
    };
    for (const QString& write : writes) {
        db().execute(db().dialect().beginWrite());
        db().execute(write);
        db().execute(QStringLiteral("COMMIT"));
        SCOPED_TRACE(write.toStdString());
        expectCountsMatchTheLines();
    }
}

TEST_P(NoteSearchUpgradeTest, EveryPageOfAFilterHoldsTheNotesInListOrderOnce)
{
    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());
    const qint64 project = scalar(QStringLiteral("SELECT MIN(cc_prj_id) FROM projects"));
    struct Case {
        QString search;
        int status;
        qint32 project;
    };
    for (const Case& c : { Case { {}, 0, 0 }, Case { {}, 1, 0 }, Case { {}, 0, static_cast<qint32>(project) },
             Case { QStringLiteral("upg"), 0, 0 }, Case { QStringLiteral("upg"), 6, 0 } }) {
        SCOPED_TRACE(c.search.toStdString() + " status " + std::to_string(c.status));
        NoteListFilter filter;
        filter.search = c.search;
        filter.status = c.status;
        filter.ccPrjId = c.project;
        filter.page.rows = PageRequest::kMaxRows;
        const QJsonArray whole = listAnswer(filter)[QStringLiteral("data")].toArray();
        ASSERT_LT(whole.size(), PageRequest::kMaxRows);
        // Pages of ten, walked from both ends, put together are the whole list.
        filter.page.rows = PageRequest::kMinRows;
        QJsonArray paged;
        for (filter.page.page = 1; paged.size() < whole.size(); ++filter.page.page) {
            const QJsonObject answer = listAnswer(filter);
            ASSERT_EQ(totalRows(answer), whole.size());
            const QJsonArray rows = answer[QStringLiteral("data")].toArray();
            ASSERT_FALSE(rows.isEmpty());
            for (const QJsonValue row : rows)
                paged.append(row);
        }
        EXPECT_EQ(paged, whole);
        EXPECT_TRUE(listAnswer(filter)[QStringLiteral("data")].toArray().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, NoteSearchUpgradeTest, allStores(), storeName);
