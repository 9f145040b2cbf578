// The lookups, pickers, default chain, purchase orders and receipt status the screens fill
// their lists from.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <set>

// Drives the lookup, picker, approval chain, purchase order, receipt status and company header
// endpoints over HTTP, and holds their JSON to fixed demo values or to other answers of the same
// backend. Requests mostly run from data() through fetch(), which signs in as the clerk; cases
// that need an Accept-Language header or no login call api() directly. The tests that create a
// note delete it again, because the quantities left on an order are shared by whatever reads that
// order next. Expected counts, names and order numbers rest on the demo data, so a change there
// has to be followed here.
class LookupTest : public BackendTest {
protected:
    // Keeps only the rows: the status is dropped, and an answer without a data array comes out as
    // an empty array. Where the status matters, use fetch().
    QJsonArray data(const std::string& path) { return fetch(path).json[QStringLiteral("data")].toArray(); }
    ApiResponse fetch(const std::string& path) { return api().get(path, token("clerk")); }
    // Goes through QVariant so that numbers and strings both end up as text: a status_id of 3
    // becomes "3". Being a set, the result loses order and repeats, so it can show which values
    // occur but not how often.
    static QSet<QString> values(const QJsonArray& rows, const char* member)
    {
        QSet<QString> set;
        for (const QJsonValue row : rows)
            set.insert(row[QLatin1String(member)].toVariant().toString());
        return set;
    }
};

// Covers three plain lists and the two ways of refusing them: a key or code that does not exist is
// 404, a missing key is 400.
TEST_P(LookupTest, DataStatusesTransactionCodesAndLocations)
{
    const QJsonArray statuses = data("/lirk/v1/lookup/data-status?key=grn_status");
    // Stops the test here on a wrong size, since the loop below indexes all seven rows.
    ASSERT_EQ(statuses.size(), 7);
    // The position gives the id: index 2, "In Inspection", is status_id 3. The receipt status
    // tests further down filter by that same 3.
    const char* names[] = { "Open", "Released", "In Inspection", "Inspected", "Reviewed", "Approved", "Rejected" };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(statuses[i][QStringLiteral("status_id")].toInt(), i + 1);
        EXPECT_EQ(statuses[i][QStringLiteral("status_name")].toString(), QLatin1String(names[i]));
    }
    // The host's lookup routine sends its number and, when it has one, a text to narrow the names.
    const QJsonArray narrowed = data("/lirk/v1/lookup/data-status?key=grn_status&number=1&q=INSPECT");
    // The capitals in the query show that case is ignored, and the match is on part of the name:
    // "INSPECT" is in "In Inspection" (3) and "Inspected" (4). The number=1 sent along does not
    // cut the answer to one row.
    EXPECT_EQ(values(narrowed, "status_id"), (QSet<QString> { QStringLiteral("3"), QStringLiteral("4") }));
    // %25 is a percent sign in URL encoding, so the text searched for is "nothing%like". A search
    // without a match is a 200 with an empty list, unlike an unknown key, which is 404.
    const ApiResponse none = fetch("/lirk/v1/lookup/data-status?key=grn_status&q=nothing%25like");
    EXPECT_EQ(none.status, 200) << none.body;
    EXPECT_TRUE(none.json[QStringLiteral("data")].toArray().isEmpty());

    const QJsonArray codes = data("/lirk/v1/lookup/tr-codes?code=GRN");
    ASSERT_FALSE(codes.isEmpty());
    // The "All" entry has to come first in the list, not merely be in it.
    EXPECT_EQ(codes[0][QStringLiteral("tr_code")].toString(), QStringLiteral("All"));
    EXPECT_TRUE(codes[0].toObject().contains(QStringLiteral("tr_name")));

    const QJsonArray locations = data("/dru/v1/master/locations?mode=lookup");
    EXPECT_EQ(locations.size(), 4);
    for (const QJsonValue row : locations)
        for (const char* member : { "loc_id", "loc_name", "loc_desc" })
            EXPECT_TRUE(row.toObject().contains(QLatin1String(member)));

    EXPECT_EQ(fetch("/lirk/v1/lookup/data-status?key=no_such_key").status, 404);
    EXPECT_EQ(fetch("/lirk/v1/lookup/data-status").status, 400);
    EXPECT_EQ(fetch("/lirk/v1/lookup/tr-codes?code=NOPE").status, 404);
}

TEST_P(LookupTest, StatusAndTypeNamesComeInTheLanguageTheRequestAsksFor)
{
    struct Case {
        const char* acceptLanguage;
        const char* open;
        const char* all;
    };
    // A regional tag such as id-ID counts as Indonesian. In "fr, id;q=0.5" French has the higher
    // weight and Indonesian is only second, yet the answer is expected in English; an empty header
    // gives English too.
    for (const Case c : { Case { "id", "Terbuka", "Semua" }, Case { "id-ID,id;q=0.9,en;q=0.8", "Terbuka", "Semua" },
             Case { "en", "Open", "All" }, Case { "fr, id;q=0.5", "Open", "All" }, Case { "", "Open", "All" } }) {
        SCOPED_TRACE(c.acceptLanguage);
        const std::map<std::string, std::string> headers { { "Accept-Language", c.acceptLanguage } };
        const ApiResponse statuses
            = api().send("GET", "/lirk/v1/lookup/data-status?key=grn_status", {}, token("clerk"), headers);
        ASSERT_EQ(statuses.status, 200) << statuses.body;
        const QJsonArray rows = statuses.json[QStringLiteral("data")].toArray();
        ASSERT_EQ(rows.size(), 7);
        EXPECT_EQ(rows[0][QStringLiteral("status_id")].toInt(), 1) << "the ids stay as they are";
        EXPECT_EQ(rows[0][QStringLiteral("status_name")].toString(), QLatin1String(c.open));
        const ApiResponse codes = api().send("GET", "/lirk/v1/lookup/tr-codes?code=GRN", {}, token("clerk"), headers);
        ASSERT_EQ(codes.status, 200) << codes.body;
        // tr_code is a value the client sends back, so it stays "All" in both languages; only
        // tr_name is translated, to "Semua" for Indonesian.
        EXPECT_EQ(codes.json[QStringLiteral("data")].toArray()[0][QStringLiteral("tr_code")].toString(),
            QStringLiteral("All"));
        EXPECT_EQ(codes.json[QStringLiteral("data")].toArray()[0][QStringLiteral("tr_name")].toString(),
            QLatin1String(c.all));
    }
}

TEST_P(LookupTest, PickersArePagedAndSearchable)
{
    // One row per picker: its path, the members holding its id and name, a search text and the
    // single name that text must find.
    struct Picker {
        const char* path;
        const char* id;
        const char* name;
        const char* search;
        const char* found;
    };
    const Picker pickers[] = {
        { "/pon/v1/master/employees", "emp_id", "emp_name", "santoso", "Budi Santoso" },
        { "/dru/v1/master/vendors", "partner_id", "partner_name", "HARBOR", "Harbor Electrical Co." },
        { "/zu/v1/lookup/project-cc", "cc_ref_id", "cc_name", "pump", "Hillcrest Pump Station" },
    };
    for (const Picker& picker : pickers) {
        SCOPED_TRACE(picker.path);
        const ApiResponse all = fetch(picker.path);
        ASSERT_EQ(all.status, 200);
        // Without paging parameters a picker returns everything, so the row count must equal
        // total_rows. That total then sets the size expected of the first page.
        const int total = all.json[QStringLiteral("paging")][QStringLiteral("total_rows")].toInt();
        EXPECT_EQ(all.json[QStringLiteral("data")].toArray().size(), total);
        const QJsonArray page = data(std::string(picker.path) + "?page=1&page_rows=10");
        // With 7 rows in total the page holds 7, with 25 it holds 10.
        EXPECT_EQ(page.size(), std::min(total, 10));
        // "santoso" and "HARBOR" differ in case from the names they must find, so a search that
        // minds case fails here. Each text must match exactly one demo row; a second employee
        // called Santoso would break the test.
        const QJsonArray found = data(std::string(picker.path) + "?q=" + picker.search);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0][QLatin1String(picker.name)].toString(), QLatin1String(picker.found));
        EXPECT_GT(found[0][QLatin1String(picker.id)].toInt(), 0);
        // Not every page size is accepted: 10 is, 5 is refused with 400 rather than rounded.
        EXPECT_EQ(fetch(std::string(picker.path) + "?page_rows=5").status, 400);
    }
}

TEST_P(LookupTest, TheDefaultChainOfAProject)
{
    // this-> is needed because the new variable is already in scope in its own initialiser and
    // hides the fixture's order() method.
    const Order order = this->order(QStringLiteral("PO-2502-001"));
    const QJsonArray chain
        = data("/kel/v1/master/tr-auth/default?tr_code=GRN&cc_prj_id=" + std::to_string(order.ccPrjId));
    ASSERT_EQ(chain.size(), 3);
    // The steps must arrive sorted, with seq_no running 1, 2, 3 without a gap.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chain[i][QStringLiteral("seq_no")].toInt(), i + 1);
        EXPECT_EQ(chain[i][QStringLiteral("tr_code")].toString(), QStringLiteral("GRN"));
        EXPECT_TRUE(chain[i][QStringLiteral("is_default")].toBool());
        EXPECT_FALSE(chain[i][QStringLiteral("emp_name")].toString().isEmpty());
        EXPECT_FALSE(chain[i][QStringLiteral("job_pos_name")].toString().isEmpty());
    }
    // This order's project exists but has no default chain, which is a 200 with an empty list. A
    // project id that does not exist is 404, and leaving the id out is 400.
    const Order adm = this->order(QStringLiteral("PO-ADM-001"));
    const ApiResponse none
        = fetch("/kel/v1/master/tr-auth/default?tr_code=GRN&cc_prj_id=" + std::to_string(adm.ccPrjId));
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(none.json[QStringLiteral("data")].toArray().isEmpty());
    EXPECT_EQ(fetch("/kel/v1/master/tr-auth/default?tr_code=GRN&cc_prj_id=999999").status, 404);
    EXPECT_EQ(fetch("/kel/v1/master/tr-auth/default?tr_code=GRN").status, 400);
}

TEST_P(LookupTest, OrderBrowseOffersApprovedOrdersWithSomethingLeftToReceive)
{
    const QJsonArray orders = data("/vek/v1/trans/grn/po/browse");
    // Only the order numbers are compared, so demo orders can be added without touching this test
    // as long as these three keep their state.
    const QSet<QString> numbers = values(orders, "po_no");
    EXPECT_TRUE(numbers.contains(QStringLiteral("PO-2501-001")));
    EXPECT_FALSE(numbers.contains(QStringLiteral("PO-2503-002"))) << "fully received";
    EXPECT_FALSE(numbers.contains(QStringLiteral("PO-2501-003"))) << "not approved";
    for (const char* member : { "po_id", "cc_prj_id", "cc_prj_no", "delv_loc_id", "delv_date", "curr_id", "ex_rate",
             "po_date", "po_no", "vendor_name" })
        EXPECT_TRUE(orders[0].toObject().contains(QLatin1String(member))) << member;
}

TEST_P(LookupTest, OrderItemsGiveWhatIsLeftToReceiveOnLiveNotes)
{
    // Taken before the note exists, as the baseline for both later comparisons; the test does not
    // depend on how much was already received.
    const Order before = order(QStringLiteral("PO-2501-001"));
    ASSERT_FALSE(before.lines.empty());
    const QJsonObject created = createNote(QStringLiteral("PO-2501-001"), { 5 });
    // A note counts against the order as soon as it is created: with 20 left, a note of 5 leaves
    // 15. Deleting it must give the 5 back, which the check after the removal shows.
    EXPECT_DOUBLE_EQ(order(QStringLiteral("PO-2501-001")).lines[0].qtyLeft, before.lines[0].qtyLeft - 5);
    ASSERT_EQ(api().remove(notePath(idOf(created)), token("clerk")).status, 200);
    EXPECT_DOUBLE_EQ(order(QStringLiteral("PO-2501-001")).lines[0].qtyLeft, before.lines[0].qtyLeft);

    const QJsonArray items = data("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(before.poId));
    for (const char* member : { "po_id", "po_det_id", "item_id", "uom_id", "unit_price", "item_spec", "item_code",
             "item_name", "uom_name", "qty" })
        EXPECT_TRUE(items[0].toObject().contains(QLatin1String(member))) << member;
    EXPECT_EQ(fetch("/vek/v1/trans/grn/po/items?po_id=999999").status, 404);
    EXPECT_EQ(fetch("/vek/v1/trans/grn/po/items").status, 400);
}

// The line grid shows ordered, received before and remaining beside each line, and a scan
// checks against what the order allows, on a new note and on one being edited alike.
TEST_P(LookupTest, OrderLinesTellOrderedReceivedBeforeAndAllowedOnItemsAndOnTheNote)
{
    const Order before = order(QStringLiteral("PO-2501-001"));
    const std::string items = "/vek/v1/trans/grn/po/items?po_id=" + std::to_string(before.poId);
    const QJsonObject first = data(items)[0].toObject();
    // qty is what is left, so received before is ordered less qty: 100 ordered with 70 left means
    // 30 received before.
    const double ordered = first[QStringLiteral("qty_ordered")].toDouble();
    const double receivedBefore = first[QStringLiteral("qty_before")].toDouble();
    EXPECT_DOUBLE_EQ(receivedBefore, ordered - first[QStringLiteral("qty")].toDouble());
    EXPECT_DOUBLE_EQ(first[QStringLiteral("qty_allowed")].toDouble(), ordered) << "no allowance over the order";

    const QJsonObject created = createNote(QStringLiteral("PO-2501-001"), { 5 });
    // With grn_id the note being edited is left out of the sums. If 100 are ordered and 30 came
    // earlier, a new note of 5 still sees 30 before and 70 left, while the same request without
    // grn_id reports 35 before.
    const QJsonObject mine = data(items + "&grn_id=" + std::to_string(idOf(created)))[0].toObject();
    EXPECT_DOUBLE_EQ(mine[QStringLiteral("qty_before")].toDouble(), receivedBefore) << "the note's own 5 left out";
    EXPECT_DOUBLE_EQ(mine[QStringLiteral("qty")].toDouble(), ordered - receivedBefore);
    EXPECT_DOUBLE_EQ(data(items)[0][QStringLiteral("qty_before")].toDouble(), receivedBefore + 5);
    EXPECT_EQ(fetch(items + "&grn_id=x").status, 400);

    // The note's own detail line has to agree with the order items asked for with grn_id, so that
    // both screens show the same figures.
    const QJsonObject line = note(idOf(created))[QStringLiteral("details")][0].toObject();
    EXPECT_DOUBLE_EQ(line[QStringLiteral("qty_ordered")].toDouble(), ordered);
    EXPECT_DOUBLE_EQ(line[QStringLiteral("qty_before")].toDouble(), receivedBefore);
    EXPECT_DOUBLE_EQ(line[QStringLiteral("qty_allowed")].toDouble(), ordered);
    EXPECT_TRUE(line.contains(QStringLiteral("barcode")));
    // Puts the quantity back, as other tests read the same order.
    ASSERT_EQ(api().remove(notePath(idOf(created)), token("clerk")).status, 200);
}

TEST_P(LookupTest, OrderItemsCarryTheItemsBarcodeOrNull)
{
    // Gathers the lines of both orders by item code; an item on both keeps the barcode read last.
    QHash<QString, QJsonValue> barcodes;
    for (const char* poNo : { "PO-2501-001", "PO-2501-002" })
        for (const QJsonValue line :
            data("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(order(QLatin1String(poNo)).poId)))
            barcodes.insert(line[QStringLiteral("item_code")].toString(), line[QStringLiteral("barcode")]);
    EXPECT_EQ(barcodes.value(QStringLiteral("SAF-0002")).toString(), u"4012345000047");
    // Needed before the null check: value() returns a null QJsonValue for a key that is not in the
    // hash, so a missing item would otherwise pass as one without a barcode. A line lacking the
    // barcode member gives undefined, not null, and fails below.
    ASSERT_TRUE(barcodes.contains(QStringLiteral("STL-0001")));
    EXPECT_TRUE(barcodes.value(QStringLiteral("STL-0001")).isNull()) << "an item without a GTIN";
}

TEST_P(LookupTest, ReceiptStatusListsOrderLinesWithOrderedAndReceivedQuantities)
{
    const ApiResponse all = fetch("/vek/v1/trans/grn/status/list?q=&cc_prj_id=0&is_date=0&start_date=2025-01-01"
                                  "&end_date=2025-01-01&status=0&page=1&page_rows=50");
    ASSERT_EQ(all.status, 200) << all.body;
    // The quantity checks sit behind a condition on the order number; without this flag the test
    // would pass if that order were not listed.
    bool sawFull = false;
    for (const QJsonValue row : all.json[QStringLiteral("data")].toArray()) {
        for (const char* member :
            { "po_det_id", "po_id", "po_no", "po_date", "po_rev", "cc_prj_no", "tr_name", "data_status_name",
                "item_code", "item_name", "uom_name", "qty", "qty_gr", "delv_date", "po_type", "remarks" })
            EXPECT_TRUE(row.toObject().contains(QLatin1String(member))) << member;
        if (row[QStringLiteral("po_no")].toString() == u"PO-2503-002") {
            sawFull = true;
            EXPECT_DOUBLE_EQ(row[QStringLiteral("qty_gr")].toDouble(), row[QStringLiteral("qty")].toDouble());
            EXPECT_EQ(row[QStringLiteral("data_status_name")].toString(), QStringLiteral("Fully Received"));
        }
    }
    EXPECT_TRUE(sawFull);

    // With a note status in the filter, data_status_name holds the note's status; with status=0,
    // as above, it holds the receipt state.
    const QJsonArray inInspection = data("/vek/v1/trans/grn/status/list?status=3&page_rows=50");
    ASSERT_FALSE(inInspection.isEmpty());
    for (const QJsonValue row : inInspection)
        EXPECT_EQ(row[QStringLiteral("data_status_name")].toString(), QStringLiteral("In Inspection"));

    const QJsonArray searched
        = data("/vek/v1/trans/grn/status/list?status=0&q=" + encoded(QStringLiteral("gate valve")));
    // One match only, so the demo data may hold a single order line for a gate valve.
    ASSERT_EQ(searched.size(), 1);
    EXPECT_EQ(searched[0][QStringLiteral("item_code")].toString(), QStringLiteral("PIP-0002"));
    EXPECT_EQ(fetch("/vek/v1/trans/grn/status/list?status=9").status, 400);
    EXPECT_EQ(fetch("/vek/v1/trans/grn/status/list?page_rows=1000").status, 400);

    // Pages hold the lines of the whole list in its order, each once; past the end, none.
    const QJsonArray whole = data("/vek/v1/trans/grn/status/list?page=1&page_rows=50");
    // More than ten rows are needed for the paging below to cross a page boundary.
    ASSERT_GT(whole.size(), 10);
    QJsonArray paged;
    // Rounds the page count up: 23 rows give (23 + 9) / 10 = 3 pages, 30 rows give 3 as well.
    for (int page = 1; page <= (whole.size() + 9) / 10; ++page)
        for (const QJsonValue row : data("/vek/v1/trans/grn/status/list?page_rows=10&page=" + std::to_string(page)))
            paged.append(row);
    // Array equality compares content and order, so a row repeated, skipped or moved between pages
    // shows up.
    EXPECT_EQ(paged, whole);
    EXPECT_TRUE(data("/vek/v1/trans/grn/status/list?page_rows=10&page=99").isEmpty());
    // Every page tells the whole list's size, one past the end too; a project's pages hold
    // its lines alone, in the same order.
    const auto totalOf = [this](const std::string& target) {
        return fetch(target).json[QStringLiteral("paging")][QStringLiteral("total_rows")].toInteger();
    };
    for (const char* page : { "1", "2", "99" })
        EXPECT_EQ(totalOf(std::string("/vek/v1/trans/grn/status/list?page_rows=10&page=") + page), whole.size())
            << page;
    const Order order = this->order(QStringLiteral("PO-2502-001"));
    // The filter takes cc_prj_id but the rows are told apart here by cc_prj_no, so the number is
    // first looked up through a row of the chosen order.
    QJsonValue projectNo;
    for (const QJsonValue row : whole)
        if (row[QStringLiteral("po_no")].toString() == order.poNo)
            projectNo = row[QStringLiteral("cc_prj_no")];
    QJsonArray ofProject;
    for (const QJsonValue row : whole)
        if (row[QStringLiteral("cc_prj_no")] == projectNo)
            ofProject.append(row);
    ASSERT_FALSE(ofProject.isEmpty());
    const std::string project = "/vek/v1/trans/grn/status/list?page_rows=10&cc_prj_id=" + std::to_string(order.ccPrjId);
    // Compares one page of ten with all lines of the project, which holds only while that project
    // has at most ten lines.
    EXPECT_EQ(data(project + "&page=1"), ofProject);
    EXPECT_EQ(totalOf(project + "&page=1"), ofProject.size());
    EXPECT_EQ(totalOf(project + "&page=9"), ofProject.size());
    EXPECT_TRUE(data(project + "&page=9").isEmpty());
}

TEST_P(LookupTest, ReceiptStatusNarrowsToWhatIsStillToComeAndShowsWhatRemains)
{
    // A set, because the receipt states are compared by which lines they hold and not by their
    // order.
    const auto idsOf = [](const QJsonArray& rows) {
        std::set<qint64> ids;
        for (const QJsonValue row : rows)
            ids.insert(row[QStringLiteral("po_det_id")].toInteger());
        return ids;
    };
    const QJsonArray all = data("/vek/v1/trans/grn/status/list?status=0&page_rows=500");
    ASSERT_FALSE(all.isEmpty());
    for (const QJsonValue row : all) {
        const double ordered = row[QStringLiteral("qty")].toDouble();
        const double received = row[QStringLiteral("qty_gr")].toDouble();
        // Never below zero: 10 ordered and 12 received leaves 0, not -2.
        EXPECT_DOUBLE_EQ(row[QStringLiteral("qty_remaining")].toDouble(), std::max(ordered - received, 0.0))
            << row[QStringLiteral("po_no")].toString().toStdString();
    }
    const struct {
        int receipt;
        const char* name;
    } cases[] = { { 0, "Not Received" }, { 1, "Partly Received" }, { 2, "Fully Received" } };
    // Collects the lines of the three receipt states. insert() reports false for an id already
    // there, which catches a line in two states, and the comparison with the full list after the
    // loop catches a line in none.
    std::set<qint64> together;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject answer
            = fetch("/vek/v1/trans/grn/status/list?status=0&page_rows=500&receipt_status=" + std::to_string(c.receipt))
                  .json;
        const QJsonArray rows = answer[QStringLiteral("data")].toArray();
        EXPECT_FALSE(rows.isEmpty());
        // Also shows that the state fits on one page of 500, which the comparison of ids relies
        // on.
        EXPECT_EQ(answer[QStringLiteral("paging")][QStringLiteral("total_rows")].toInteger(), rows.size());
        for (const QJsonValue row : rows)
            EXPECT_EQ(row[QStringLiteral("data_status_name")].toString(), QLatin1String(c.name));
        for (const qint64 id : idsOf(rows))
            EXPECT_TRUE(together.insert(id).second) << "line " << id << " in two receipt states";
    }
    EXPECT_EQ(together, idsOf(all));
    // With a note status: the lines on notes in that status that are still partly to come.
    const std::set<qint64> partly
        = idsOf(data("/vek/v1/trans/grn/status/list?status=0&page_rows=500&receipt_status=1"));
    for (const qint64 id : idsOf(data("/vek/v1/trans/grn/status/list?status=3&page_rows=500&receipt_status=1")))
        EXPECT_TRUE(partly.count(id)) << id;
    // Receipt states run from 0 to 2; 3 is refused and not treated as an empty result.
    EXPECT_EQ(fetch("/vek/v1/trans/grn/status/list?receipt_status=3").status, 400);
}

TEST_P(LookupTest, ReceiptStatusNamesComeInTheLanguageTheRequestAsksFor)
{
    // From the English name to the Indonesian one. Every name that the queries below return must
    // have an entry here.
    const std::map<QString, QString> local { { QStringLiteral("In Inspection"), QStringLiteral("Dalam Inspeksi") },
        { QStringLiteral("Not Received"), QStringLiteral("Belum Diterima") },
        { QStringLiteral("Partly Received"), QStringLiteral("Diterima Sebagian") },
        { QStringLiteral("Fully Received"), QStringLiteral("Diterima Penuh") } };
    // A note status, receipt states, and the unfiltered list (answered another way).
    for (const char* query : { "status=3", "status=0&receipt_status=0", "status=0&receipt_status=2", "status=0" }) {
        SCOPED_TRACE(query);
        const std::string target = std::string("/vek/v1/trans/grn/status/list?page_rows=50&") + query;
        const ApiResponse indonesian
            = api().send("GET", target, {}, token("clerk"), { { "Accept-Language", "id-ID" } });
        ASSERT_EQ(indonesian.status, 200) << indonesian.body;
        const QJsonArray rows = indonesian.json[QStringLiteral("data")].toArray();
        // Same target without an Accept-Language header, which answers in English. The rows are
        // then compared by position, so both answers must have the same size and order.
        const QJsonArray english = data(target);
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_EQ(rows.size(), english.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Only the name differs: the English row, its name put in Indonesian, is the other.
            QJsonObject expected = english[i].toObject();
            const QString name = expected[QStringLiteral("data_status_name")].toString();
            // Stops with the name in the message; at() on a missing key would throw instead.
            ASSERT_TRUE(local.count(name)) << name.toStdString();
            expected[QStringLiteral("data_status_name")] = local.at(name);
            EXPECT_EQ(rows[i].toObject(), expected);
        }
    }
}

TEST_P(LookupTest, ReceiptStatusSearchFindsTheLinesWhoseShownFieldsHoldTheText)
{
    // What the search must find, worked out from the whole list: the lines whose order
    // number, item code or name, vendor or project holds the text, in any case.
    const auto linesHolding = [](const QJsonArray& rows, const QString& text) {
        // A vector and not a set, so the search must also keep the order of the full list and
        // repeat no line.
        std::vector<qint64> ids;
        for (const QJsonValue row : rows)
            for (const char* member : { "po_no", "item_code", "item_name", "vendor_name", "cc_prj_no" })
                if (row[QLatin1String(member)].toString().contains(text, Qt::CaseInsensitive)) {
                    ids.push_back(row[QStringLiteral("po_det_id")].toInteger());
                    // Leaves the loop over the members: a line whose order number and item name
                    // both hold the text is still listed once.
                    break;
                }
        return ids;
    };
    const auto idsOf = [](const QJsonArray& rows) {
        std::vector<qint64> ids;
        for (const QJsonValue row : rows)
            ids.push_back(row[QStringLiteral("po_det_id")].toInteger());
        return ids;
    };
    // 0 lists all order lines and 3 those on notes in inspection; the search has to work in both.
    for (const int status : { 0, 3 }) {
        const std::string list = "/vek/v1/trans/grn/status/list?page_rows=500&status=" + std::to_string(status);
        const QJsonArray all = data(list);
        ASSERT_FALSE(all.isEmpty());
        const QJsonObject first = all[0].toObject();
        // The first five come from a listed row, most with their case changed, so each has
        // something to find. "%" and "_" are wildcards in SQL LIKE and must be taken literally:
        // they find only lines that really contain them.
        const QString texts[] = {
            first[QStringLiteral("po_no")].toString().toLower(),
            first[QStringLiteral("item_code")].toString().toLower(),
            first[QStringLiteral("item_name")].toString().toUpper(),
            first[QStringLiteral("vendor_name")].toString().toLower(),
            first[QStringLiteral("cc_prj_no")].toString(),
            QStringLiteral("gate valve"),
            QStringLiteral("PO-25"),
            QStringLiteral("%"),
            QStringLiteral("_"),
            QStringLiteral("no such text anywhere"),
        };
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + " status " + std::to_string(status));
            const std::vector<qint64> expected = linesHolding(all, text);
            EXPECT_EQ(idsOf(data(list + "&q=" + encoded(text))), expected);
        }
        // Guards against comparing nothing with nothing: the first text is the order number of a
        // listed row, so at least that line must match.
        EXPECT_FALSE(linesHolding(all, texts[0]).empty());
    }
}

TEST_P(LookupTest, CompanyHeaderCarriesTheDemoCompanyAndItsLogo)
{
    const QJsonArray rows = data("/lirk/v1/company/header");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][QStringLiteral("company_name")].toString(), QStringLiteral("Meridian Build Works"));
    EXPECT_FALSE(rows[0][QStringLiteral("company_addr")].toString().isEmpty());
    // The logo travels as base64 inside the JSON. Once decoded it must begin with the eight-byte
    // PNG signature; the rest of the image is not checked.
    const QByteArray logo = QByteArray::fromBase64(rows[0][QStringLiteral("cust_logo")].toString().toLatin1());
    EXPECT_TRUE(logo.startsWith("\x89PNG\r\n\x1a\n")) << "the logo is not PNG data";
    // The company header is not public either: a request without a token is 401.
    EXPECT_EQ(api().get("/lirk/v1/company/header", QString()).status, 401);
}

// Each TEST_P of this class, including ones added later, runs for both kinds, and dbKindName
// supplies the part of the test name that tells them apart.
INSTANTIATE_TEST_SUITE_P(Databases, LookupTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
