// Receipts that add up: no order line receives more than ordered (plus the site's
// allowance) over its live notes, not even when two clerks save at the same moment; the
// amounts of a note are checked; notes are made only on approved orders.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QRegularExpression>
#include <cmath>
#include <signal.h>
#include <thread>

namespace {

// Checks the limits the backend sets on receipts by sending notes over its HTTP API and reading
// the answers, with direct database queries where the API gives no ids or a count is wanted. The
// small JSON helpers each change one member of a valid request body, so that a refusal can only
// come from that change; the fixture class picks an order line with enough room and builds the
// one-line note for it. Tests that fill a line delete their notes once done, because the room left
// on an order depends on the notes still live. The allowance test starts a backend of its own,
// since the setting is given at start.
QJsonObject withLine(QJsonObject body, const char* member, const QJsonValue& value)
{
    QJsonArray details = body[QStringLiteral("details")].toArray();
    QJsonObject line = details[0].toObject();
    line[QLatin1String(member)] = value;
    details[0] = line;
    body[QStringLiteral("details")] = details;
    return body;
}

// The master is taken out as a copy, changed and put back, since editing the copy alone would
// leave the body as it was. A member the master lacks is added, which is how the tests set a tax
// or a rate on a minimal body.
QJsonObject withMaster(QJsonObject body, const char* member, const QJsonValue& value)
{
    QJsonObject master = body[QStringLiteral("master")].toObject();
    master[QLatin1String(member)] = value;
    body[QStringLiteral("master")] = master;
    return body;
}

// Turns the answer to a create or an update into the body of the next update, keeping just the two
// parts that are sent. Sent as it is, it asks for no change to the note.
QJsonObject updateOf(const QJsonObject& document)
{
    return QJsonObject { { QStringLiteral("master"), document[QStringLiteral("master")] },
        { QStringLiteral("details"), document[QStringLiteral("details")] } };
}

} // namespace

// Runs against seeded orders and looks up room at run time, so the tests compute their quantities
// from what is left instead of relying on fixed numbers.
class ReceivingTest : public BackendTest {
protected:
    /// The first line of the order with more than `atLeast` still to receive.
    std::pair<Order, std::size_t> orderWithRoom(const char* poNo, double atLeast)
    {
        const Order found = order(QLatin1String(poNo));
        for (std::size_t i = 0; i < found.lines.size(); ++i)
            if (found.lines[i].qtyLeft > atLeast)
                return { found, i };
        ADD_FAILURE() << poNo << " has no line with more than " << atLeast << " left";
        return { found, 0 };
    }

    /// A create of one line of the order with this quantity.
    QJsonObject oneLine(const Order& order, std::size_t line, double quantity)
    {
        // The body starts with a single detail holding the quantity; pointing that detail at the
        // wanted po_det_id lets any line of the order be received alone.
        QJsonObject body = noteBody(order, { quantity });
        return withLine(body, "po_det_id", order.lines[line].poDetId);
    }
};

// Walks one order line through its whole limit: one too many, the same excess split over two
// details, exactly all of it, and room again after a delete. The refused notes must store nothing,
// or the later step that receives all that is left would fail.
TEST_P(ReceivingTest, AnOrderLineReceivesNoMoreThanWasOrderedOverItsLiveNotes)
{
    const auto [mine, line] = orderWithRoom("PO-2501-001", 2);
    const double left = mine.lines[line].qtyLeft;

    const ApiResponse tooMuch = api().post("/vek/v1/trans/grn", toJson(oneLine(mine, line, left + 1)), token("clerk"));
    ASSERT_EQ(tooMuch.status, 409) << tooMuch.body;
    EXPECT_EQ(tooMuch.errorCode(), QStringLiteral("over_receipt"));
    EXPECT_TRUE(tooMuch.errorFields().contains(QStringLiteral("details[0].qty_received"))) << tooMuch.body;
    const QJsonArray refused = tooMuch.json[QStringLiteral("error")][QStringLiteral("lines")].toArray();
    ASSERT_EQ(refused.size(), 1) << tooMuch.body;
    // The refusal must explain itself in numbers. With 40 ordered and 15 left, a request for 16
    // reports 25 received before, 16 asked and 15 allowed: the allowed quantity is what this note
    // may still take, not the ordered total.
    const QJsonObject told = refused[0].toObject();
    EXPECT_EQ(told[QStringLiteral("po_det_id")].toInt(), mine.lines[line].poDetId);
    EXPECT_EQ(told[QStringLiteral("item_name")].toString(), mine.lines[line].itemName);
    EXPECT_FALSE(told[QStringLiteral("item_code")].toString().isEmpty());
    const double ordered = told[QStringLiteral("qty_ordered")].toDouble();
    EXPECT_DOUBLE_EQ(told[QStringLiteral("qty_received_before")].toDouble(), ordered - left);
    EXPECT_DOUBLE_EQ(told[QStringLiteral("qty_asked")].toDouble(), left + 1);
    EXPECT_DOUBLE_EQ(told[QStringLiteral("qty_allowed")].toDouble(), left);

    // Two lines of one order line count together.
    QJsonObject split = oneLine(mine, line, left);
    QJsonArray details = split[QStringLiteral("details")].toArray();
    // The first detail asks for all that is left and this one for 1 more. Each would fit alone, as
    // more than 2 is left, so a check made detail by detail would let the pair through.
    details.append(QJsonObject {
        { QStringLiteral("po_det_id"), mine.lines[line].poDetId }, { QStringLiteral("qty_received"), 1 } });
    split[QStringLiteral("details")] = details;
    EXPECT_EQ(api().post("/vek/v1/trans/grn", toJson(split), token("clerk")).status, 409);

    // All that is left fits; after it, nothing more does, until that note is deleted.
    const ApiResponse all = api().post("/vek/v1/trans/grn", toJson(oneLine(mine, line, left)), token("clerk"));
    // Fatal on failure, because the delete below needs the id of the note from this answer.
    ASSERT_EQ(all.status, 201) << all.body;
    EXPECT_EQ(api().post("/vek/v1/trans/grn", toJson(oneLine(mine, line, 1)), token("clerk")).status, 409);
    ASSERT_EQ(api().remove(notePath(idOf(all.json)), token("clerk")).status, 200);
    const ApiResponse again = api().post("/vek/v1/trans/grn", toJson(oneLine(mine, line, 1)), token("clerk"));
    ASSERT_EQ(again.status, 201) << "a deleted note receives nothing";
    // Leaves the line with the same room it had before the test.
    ASSERT_EQ(api().remove(notePath(idOf(again.json)), token("clerk")).status, 200);
}

// An update replaces quantities that are already part of the received total, so the note's stored
// lines have to be left out of the sum before the new ones are added.
TEST_P(ReceivingTest, AnUpdateCountsTheNotesOwnLinesOnceAndIsRefusedPastTheLimit)
{
    const auto [mine, line] = orderWithRoom("PO-2501-001", 2);
    const double left = mine.lines[line].qtyLeft;
    const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(oneLine(mine, line, left)), token("clerk"));
    ASSERT_EQ(created.status, 201) << created.body;

    // Saving it unchanged does not count its own lines twice.
    const ApiResponse same = api().patch(notePath(idOf(created.json)), toJson(updateOf(created.json)), token("clerk"));
    // With 10 left and a note of 10, counting the stored lines as well would make 20 against a
    // limit of 10 and refuse a save that changes nothing.
    ASSERT_EQ(same.status, 200) << same.body;

    // Built on the answer to the previous update, so the quantity is the one thing that differs
    // from the stored note.
    const ApiResponse more = api().patch(
        notePath(idOf(created.json)), toJson(withLine(updateOf(same.json), "qty_received", left + 1)), token("clerk"));
    EXPECT_EQ(more.status, 409) << more.body;
    EXPECT_EQ(more.errorCode(), QStringLiteral("over_receipt"));
    // Compares the whole note, so a master or a line written before the refusal would show up too.
    EXPECT_EQ(note(idOf(created.json)), same.json) << "a refused update writes nothing";
    ASSERT_EQ(api().remove(notePath(idOf(created.json)), token("clerk")).status, 200);
}

// Four clients each ask for all that is left at the same moment. Any two together are twice the
// limit, so if checking the sum and storing the note could interleave between requests, more than
// one would be taken.
TEST_P(ReceivingTest, OfTwoNotesSavedAtOnceThatEachFitOnlyOneIsTaken)
{
    const auto [mine, line] = orderWithRoom("PO-2501-001", 2);
    const double left = mine.lines[line].qtyLeft;
    // Body, token and port are made before the threads start, so the threads only read them.
    const QByteArray body = toJson(oneLine(mine, line, left));
    const QString clerk = token("clerk");
    const int port = api().port();
    // Sized up front: each thread writes its own element, and the vector does not grow while they
    // hold references into it.
    std::vector<ApiResponse> responses(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < responses.size(); ++i)
        threads.emplace_back([&, i] { responses[i] = ApiClient(port).post("/vek/v1/trans/grn", body, clerk); });
    // The answers may be read only after every thread has ended, and a thread still joinable when
    // destroyed would terminate the program.
    for (std::thread& thread : threads)
        thread.join();
    int taken = 0;
    for (const ApiResponse& response : responses) {
        if (response.status == 201) {
            ++taken;
            // Deleting here cannot make room for another of the requests, since all four have been
            // answered by now.
            EXPECT_EQ(api().remove(notePath(idOf(response.json)), clerk).status, 200);
        } else {
            EXPECT_EQ(response.status, 409) << response.body;
            // The losers must be told of the limit; a server error or a database conflict passed
            // on to the client would fail here.
            EXPECT_EQ(response.errorCode(), QStringLiteral("over_receipt"));
        }
    }
    EXPECT_EQ(taken, 1);
}

// One fault to put into a valid body, with the full set of members the answer must name for it.
struct BadAmount {
    const char* name;
    std::function<QJsonObject(QJsonObject)> change;
    std::vector<const char*> fields;
};

TEST_P(ReceivingTest, BadAmountsAreRefusedNamingEveryMember)
{
    // The valid body receives 1, so rejecting 2 is too much while each amount is fine by itself.
    // Cases that change one member expect that member alone to be named.
    const BadAmount cases[] = {
        { "negative received", [](QJsonObject b) { return withLine(b, "qty_received", -1); },
            { "details[0].qty_received" } },
        { "negative rejected", [](QJsonObject b) { return withLine(b, "qty_rejected", -0.5); },
            { "details[0].qty_rejected" } },
        { "more rejected than received", [](QJsonObject b) { return withLine(b, "qty_rejected", 2); },
            { "details[0].qty_rejected" } },
        // Compared as stored: 0.00004 received is 0, 0.00006 rejected is 0.0001.
        { "more rejected once rounded",
            [](QJsonObject b) { return withLine(withLine(b, "qty_received", 0.00004), "qty_rejected", 0.00006); },
            { "details[0].qty_rejected" } },
        { "null received", [](QJsonObject b) { return withLine(b, "qty_received", QJsonValue::Null); },
            { "details[0].qty_received" } },
        { "no received",
            [](QJsonObject b) {
                // Removes the member altogether, which is a different input from the null of the
                // case before. Line and array are copies here as well, so both are written back.
                QJsonArray details = b[QStringLiteral("details")].toArray();
                QJsonObject line = details[0].toObject();
                line.remove(QStringLiteral("qty_received"));
                details[0] = line;
                b[QStringLiteral("details")] = details;
                return b;
            },
            { "details[0].qty_received" } },
        { "received past a quantity's range", [](QJsonObject b) { return withLine(b, "qty_received", 1e300); },
            { "details[0].qty_received" } },
        { "note date before 2000", [](QJsonObject b) { return withMaster(b, "grn_date", "1999-12-31"); },
            { "master.grn_date" } },
        { "note date of year 1", [](QJsonObject b) { return withMaster(b, "grn_date", "0001-01-01"); },
            { "master.grn_date" } },
        { "note date after 2099", [](QJsonObject b) { return withMaster(b, "grn_date", "2100-01-01"); },
            { "master.grn_date" } },
        { "negative tax", [](QJsonObject b) { return withMaster(b, "vat_perc", -1); }, { "master.vat_perc" } },
        { "tax over 100", [](QJsonObject b) { return withMaster(b, "vat_perc", 100.5); }, { "master.vat_perc" } },
        { "rate 0", [](QJsonObject b) { return withMaster(b, "ex_rate", 0); }, { "master.ex_rate" } },
        { "negative rate", [](QJsonObject b) { return withMaster(b, "ex_rate", -2); }, { "master.ex_rate" } },
        { "all at once",
            [](QJsonObject b) {
                // Three separate faults in one body: a check that stopped at the first would name
                // one member instead of three.
                return withMaster(withMaster(withLine(b, "qty_received", -3), "vat_perc", 101), "ex_rate", 0);
            },
            { "details[0].qty_received", "master.vat_perc", "master.ex_rate" } },
    };
    const Order mine = order(QStringLiteral("PO-2501-001"));
    // Each change takes its body by value, so this one stays valid and no case carries a fault
    // over to the next.
    const QJsonObject valid = noteBody(mine, { 1 });
    for (const BadAmount& bad : cases) {
        SCOPED_TRACE(bad.name);
        const ApiResponse response = api().post("/vek/v1/trans/grn", toJson(bad.change(valid)), token("clerk"));
        EXPECT_EQ(response.status, 400) << response.body;
        // The count and the lookups below together prove the exact set: as the expected names
        // differ from each other, equal counts leave no place for an extra member.
        EXPECT_EQ(response.errorFields().size(), static_cast<qsizetype>(bad.fields.size())) << response.body;
        for (const char* field : bad.fields)
            EXPECT_TRUE(response.errorFields().contains(QLatin1String(field))) << field << ": " << response.body;
    }

    // The edges are allowed, and an update is checked as a create is.
    const ApiResponse edges = api().post("/vek/v1/trans/grn",
        toJson(withMaster(withLine(withLine(valid, "qty_rejected", 1), "qty_received", 1), "vat_perc", 100)),
        token("clerk"));
    // Rejecting 1 of 1 received leaves 0 accepted and is still allowed, as is a tax of exactly
    // 100.
    ASSERT_EQ(edges.status, 201) << edges.body;
    const ApiResponse update = api().patch(
        notePath(idOf(edges.json)), toJson(withMaster(updateOf(edges.json), "vat_perc", 150)), token("clerk"));
    EXPECT_EQ(update.status, 400) << update.body;
    EXPECT_TRUE(update.errorFields().contains(QStringLiteral("master.vat_perc")));
    ASSERT_EQ(api().remove(notePath(idOf(edges.json)), token("clerk")).status, 200);
    // The first and last dates accepted, each one day inside a date refused in the table above.
    for (const char* date : { "2000-01-01", "2099-12-31" }) {
        const ApiResponse dated
            = api().post("/vek/v1/trans/grn", toJson(withMaster(valid, "grn_date", date)), token("clerk"));
        ASSERT_EQ(dated.status, 201) << date << ": " << dated.body;
        // Characters 5 to 8 of the note's number are the year of the note date, not of the day it
        // was entered: 2000-01-01 gives 2000.
        EXPECT_EQ(dated.json[QStringLiteral("master")][QStringLiteral("grn_no")].toString().mid(4, 4),
            QLatin1String(date).left(4));
        ASSERT_EQ(api().remove(notePath(idOf(dated.json)), token("clerk")).status, 200);
    }
}

namespace {

// Brings a quantity back to a whole number of its smallest unit, so that tests can add and compare
// exactly. Rounding takes off the error of the double: 0.30000000000000004 times 10000 is a hair
// over 3000 and becomes 3000.
qint64 tenThousandths(const QJsonValue& quantity)
{
    return std::llround(quantity.toDouble() * 10000);
}

/// A number on the wire with more than the four decimals every amount has.
bool holdsLongDecimal(const std::string& body)
{
    // Looks at the text of the answer, as the digits written are what matters: 39.99999999999998
    // is found, 0.0001 is not. Static, so the pattern is built once.
    static const QRegularExpression longDecimal(QStringLiteral("[0-9]\\.[0-9]{5,}"));
    return QString::fromStdString(body).contains(longDecimal);
}

} // namespace

// Received and rejected are each rounded first and accepted is the difference of the rounded
// values. Sent 1.00005 and 1.00004, the note stores 1.0001 and 1.0000 and accepts 0.0001, although
// the difference as sent would round to 0.
TEST_P(ReceivingTest, QuantitiesAreStoredToFourDecimalsAndAcceptedNeverExceedsReceived)
{
    struct Sent {
        double received;
        double rejected;
        const char* storedReceived;
    };
    // What counts is the double, not the decimal as typed: 0.00015 lies just below its tie and is
    // stored as 0.0001, while 5e-05 lies just above and is stored as 0.0001 too. In the second
    // case the rejected 0.00005 rounds up in the same way, which leaves 0 accepted.
    const Sent cases[] = {
        { 5e-05, 0, "0.0001" }, // a tie a little above half, in doubles
        { 0.00015, 0.00005, "0.0001" },
        { 1.00005, 1.00004, "1.0001" },
        { 2.5, 2.49996, "2.5" },
        { 0.1 + 0.2, 0.1, "0.3" },
    };
    const Order mine = order(QStringLiteral("PO-2501-001"));
    for (const Sent& sent : cases) {
        SCOPED_TRACE(sent.storedReceived);
        const ApiResponse created = api().post("/vek/v1/trans/grn",
            toJson(withLine(noteBody(mine, { sent.received }), "qty_rejected", sent.rejected)), token("clerk"));
        ASSERT_EQ(created.status, 201) << created.body;
        const QJsonObject line = created.json[QStringLiteral("details")][0].toObject();
        EXPECT_EQ(tenThousandths(line[QStringLiteral("qty_received")]),
            std::llround(QString::fromLatin1(sent.storedReceived).toDouble() * 10000));
        // Subtracted as whole units, because a difference of doubles could miss the expected value
        // by its last digit.
        EXPECT_EQ(tenThousandths(line[QStringLiteral("qty_accepted")]),
            tenThousandths(line[QStringLiteral("qty_received")])
                - tenThousandths(line[QStringLiteral("qty_rejected")]));
        EXPECT_LE(line[QStringLiteral("qty_accepted")].toDouble(), line[QStringLiteral("qty_received")].toDouble());
        EXPECT_FALSE(holdsLongDecimal(created.body)) << created.body;
        ASSERT_EQ(api().remove(notePath(idOf(created.json)), token("clerk")).status, 200);
    }
}

// Fills an order line with fractions that have no exact binary form, then reads the total back
// through the status list, the lines left, a refusal and the reports, each of which has to arrive
// at the same exact sum.
TEST_P(ReceivingTest, ReceiptsOfFractionsAddUpToTheOrderedQuantityExactly)
{
    // The boots of PO-2501-002: 40 ordered, 20 received on a demo note; 25 × 0.8 more fill it.
    const Order mine = order(QStringLiteral("PO-2501-002"));
    // The number of lines stands for not found; the assertion after the loop stops the test before
    // it is used as an index.
    std::size_t boots = mine.lines.size();
    for (std::size_t i = 0; i < mine.lines.size(); ++i)
        if (mine.lines[i].itemName.contains(QStringLiteral("Boot"), Qt::CaseInsensitive))
            boots = i;
    ASSERT_LT(boots, mine.lines.size());
    // The rest of the test depends on this number: 25 × 0.8 is exactly 20.
    ASSERT_EQ(mine.lines[boots].qtyLeft, 20);
    const qint32 poDetId = mine.lines[boots].poDetId;
    // Added up as doubles, 0.8 drifts away from the true sum, which could refuse the last note or
    // leave the line just short of full. In ten-thousandths it is 25 × 8000 = 200000. The notes
    // stay in place, as the queries below read them.
    for (int i = 0; i < 25; ++i) {
        const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(oneLine(mine, boots, 0.8)), token("clerk"));
        ASSERT_EQ(created.status, 201) << i << ": " << created.body;
    }

    const ApiResponse status
        = api().get("/vek/v1/trans/grn/status/list?status=0&page_rows=500&q=" + encoded(mine.poNo), token("clerk"));
    ASSERT_EQ(status.status, 200) << status.body;
    QJsonObject row;
    // The search may return other lines of the order, so the row is picked by its id; if none
    // matches, row stays empty and the assertion below ends the test.
    for (const QJsonValue found : status.json[QStringLiteral("data")].toArray())
        if (found[QStringLiteral("po_det_id")].toInt() == poDetId)
            row = found.toObject();
    ASSERT_FALSE(row.isEmpty()) << status.body;
    // Compared with EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ accepts a difference of four units in
    // the last place and would let 39.99999999999998 pass for 40.
    EXPECT_EQ(row[QStringLiteral("qty_gr")].toDouble(), 40.0) << status.body;
    EXPECT_EQ(row[QStringLiteral("qty")].toDouble(), 40.0);
    EXPECT_EQ(row[QStringLiteral("data_status_name")].toString(), QStringLiteral("Fully Received"));
    EXPECT_FALSE(holdsLongDecimal(status.body)) << status.body;

    // Nothing is left to receive, and the smallest quantity more is over the limit.
    const ApiResponse items
        = api().get("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(mine.poId), token("clerk"));
    ASSERT_EQ(items.status, 200);
    // A line that is fully received is left out of the list altogether, not offered with a
    // quantity of 0.
    for (const QJsonValue item : items.json[QStringLiteral("data")].toArray())
        EXPECT_NE(item[QStringLiteral("po_det_id")].toInt(), poDetId) << items.body;
    EXPECT_FALSE(holdsLongDecimal(items.body)) << items.body;
    // One unit more than the limit, 400001 ten-thousandths against 400000, so even the smallest
    // leftover in the sum would change the outcome.
    const ApiResponse more = api().post("/vek/v1/trans/grn", toJson(oneLine(mine, boots, 0.0001)), token("clerk"));
    EXPECT_EQ(more.status, 409) << more.body;
    EXPECT_EQ(more.json[QStringLiteral("error")][QStringLiteral("lines")][0][QStringLiteral("qty_received_before")]
                  .toDouble(),
        40.0);
    EXPECT_FALSE(holdsLongDecimal(more.body)) << more.body;

    // The reports sum the same notes exactly: today's boots, 25 × 0.8, in every mode.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // Rows of the item are added up, so the check does not depend on how many rows a mode splits
    // the notes into.
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        const ApiResponse report = api().get("/vek/v1/report/grn?q=&mode=" + std::to_string(mode)
                + "&type_id=0&start_date=" + today + "&end_date=" + today,
            token("clerk"));
        ASSERT_EQ(report.status, 200) << report.body;
        qint64 received = 0;
        for (const QJsonValue line : report.json[QStringLiteral("data")].toArray())
            if (line[QStringLiteral("item_name")].toString() == mine.lines[boots].itemName)
                received += tenThousandths(line[QStringLiteral("qty")]);
        // 20 in ten-thousandths. The 20 received earlier on the demo note must stay out of it,
        // since the report covers today only.
        EXPECT_EQ(received, 200000);
        EXPECT_FALSE(holdsLongDecimal(report.body)) << report.body;
    }
}

TEST_P(ReceivingTest, AnOrderThatIsNotApprovedTakesNoNoteAndOffersNoLines)
{
    const QVariantList row = firstRow(
        QStringLiteral("SELECT po_id FROM purchase_orders WHERE po_no = ?"), { QStringLiteral("PO-2501-003") });
    // Guards the index below, should the order be absent from the seeded data.
    ASSERT_EQ(row.size(), 1);
    const int poId = row[0].toInt();
    const ApiResponse items = api().get("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(poId), token("clerk"));
    EXPECT_EQ(items.status, 409) << items.body;
    EXPECT_EQ(items.errorCode(), QStringLiteral("order_not_approved"));

    // The line's id comes from the database because the API has just refused to list the lines of
    // this order.
    const QVariantList lineRow = firstRow(QStringLiteral("SELECT po_det_id FROM po_details WHERE po_id = ?"), { poId });
    ASSERT_EQ(lineRow.size(), 1);
    // A small, otherwise ordinary note, so that the order's status is the reason left to refuse
    // it.
    const QJsonObject body { { QStringLiteral("master"), QJsonObject { { QStringLiteral("po_id"), poId } } },
        { QStringLiteral("details"),
            QJsonArray { QJsonObject {
                { QStringLiteral("po_det_id"), lineRow[0].toInt() }, { QStringLiteral("qty_received"), 1 } } } } };
    const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(body), token("clerk"));
    EXPECT_EQ(created.status, 409) << created.body;
    EXPECT_EQ(created.errorCode(), QStringLiteral("order_not_approved"));
    // The refusal must come without a note left behind; the order has none of its own in the
    // seeded data.
    EXPECT_EQ(firstRow(QStringLiteral("SELECT COUNT(*) FROM grn WHERE po_id = ?"), { poId })[0].toInt(), 0);
}

TEST_P(ReceivingTest, TheDefaultLinesReceiveWhatIsLeftAllOfItAccepted)
{
    const Order mine = order(QStringLiteral("PO-2501-001"));
    const ApiResponse items
        = api().get("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(mine.poId), token("clerk"));
    ASSERT_EQ(items.status, 200);
    // Each line offered comes filled in as a full receipt: received and accepted equal the
    // quantity left, and rejected is 0.
    for (const QJsonValue row : items.json[QStringLiteral("data")].toArray()) {
        EXPECT_DOUBLE_EQ(row[QStringLiteral("qty_received")].toDouble(), row[QStringLiteral("qty")].toDouble());
        EXPECT_DOUBLE_EQ(row[QStringLiteral("qty_accepted")].toDouble(), row[QStringLiteral("qty")].toDouble());
        EXPECT_DOUBLE_EQ(row[QStringLiteral("qty_rejected")].toDouble(), 0);
    }
}

// Runs every case of the suite once on SQLite and once on PostgreSQL, as both have to keep the
// same limits and sums.
INSTANTIATE_TEST_SUITE_P(Databases, ReceivingTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

// The allowance is the site's: a backend of its own, started with it.
TEST(ReceiptAllowanceTest, TheSettingAllowsThatMuchMoreAndABadValueStopsTheStart)
{
    // Declared before the backend processes, so it is destroyed after them and the folder outlives
    // the programs using it.
    QTemporaryDir folder;
    QString error;
    const auto url = ScratchDatabase::create(DbKind::Sqlite, folder, &error);
    ASSERT_TRUE(url) << error.toStdString();
    // Port 0 lets the system choose a free port; the client asks the process for it after the
    // start. The allowance is added to these arguments for each start.
    const QStringList serve { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *url,
        QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), DemoBackend::passwordFile() };

    // Below zero, not a number, and too large. Each must make the program end with an error code
    // instead of serving with some other allowance.
    for (const char* bad : { "-1", "ten", "1001" }) {
        BackendProcess refused;
        EXPECT_NE(
            refused.runToEnd(serve + QStringList { QStringLiteral("--over-receipt-percent"), QLatin1String(bad) }), 0)
            << bad;
    }

    BackendProcess backend;
    ASSERT_TRUE(
        backend.start(serve + QStringList { QStringLiteral("--over-receipt-percent"), QStringLiteral("10") }, &error))
        << error.toStdString();
    const ApiClient api(backend.port());
    const QString clerk = api.login(QStringLiteral("clerk"), DemoBackend::password());
    ASSERT_FALSE(clerk.isEmpty());
    // PO-2503-001's breaker line: 24 ordered, 24 received on a seeded note; 10 % more is 2.4.
    const QVariantList line = ScratchDatabase::firstRow(*url,
        QStringLiteral("SELECT d.po_id, d.po_det_id FROM po_details d JOIN purchase_orders p ON p.po_id = d.po_id"
                       " JOIN items i ON i.item_id = d.item_id WHERE p.po_no = 'PO-2503-001' AND i.item_code = "
                       "'ELC-0002'"));
    // Two columns, the order's id and then the line's; the body below relies on that order.
    ASSERT_EQ(line.size(), 2);
    const auto body = [&](double quantity) {
        return toJson(
            QJsonObject { { QStringLiteral("master"), QJsonObject { { QStringLiteral("po_id"), line[0].toInt() } } },
                { QStringLiteral("details"),
                    QJsonArray { QJsonObject { { QStringLiteral("po_det_id"), line[1].toInt() },
                        { QStringLiteral("qty_received"), quantity } } } } });
    };
    // The limit is 24 × 1.10 = 26.4, of which 24 is taken, so 2.5 is too much and 2.4 lands
    // exactly on it and is accepted. The refused note goes first, because after the accepted one
    // nothing would be left to allow.
    const ApiResponse over = api.post("/vek/v1/trans/grn", body(2.5), clerk);
    EXPECT_EQ(over.status, 409) << over.body;
    EXPECT_DOUBLE_EQ(
        over.json[QStringLiteral("error")][QStringLiteral("lines")][0][QStringLiteral("qty_allowed")].toDouble(), 2.4);
    EXPECT_EQ(api.post("/vek/v1/trans/grn", body(2.4), clerk).status, 201);
    // Asked to end by SIGTERM, the backend must shut down by itself and report success.
    EXPECT_EQ(backend.stop(SIGTERM), 0);
}
