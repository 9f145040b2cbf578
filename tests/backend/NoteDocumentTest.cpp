// One note: read, create, update and delete, and what the backend refuses.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QJsonDocument>
#include <functional>
#include <map>

// Drives the note endpoints as a client would and checks status codes, named error fields and
// stored values. A typical test makes a note through the fixture, edits the JSON it got back,
// sends it under one user's token, and compares the answer with a fresh read. Updates depend on
// order: a body carries the date_upd it was loaded with, so a save in between makes it stale. The
// second fixture derives broken create bodies from a valid one. Both suites are instantiated for
// SQLite and Postgres, so an expectation has to hold on either database.
class NoteDocumentTest : public BackendTest {
protected:
    // toObject() gives an empty object when the member is missing or has another type, so an
    // unexpected answer shows up as a failed comparison rather than a crash.
    static QJsonObject masterOf(const QJsonObject& document) { return document[QStringLiteral("master")].toObject(); }
    static QJsonArray linesOf(const QJsonObject& document) { return document[QStringLiteral("details")].toArray(); }

    /// The update body of a loaded note: its header and lines as the client sends them back.
    static QJsonObject updateBody(const QJsonObject& document)
    {
        // The authorization rows are left out. The header goes back whole and so carries the
        // date_upd of the loaded note, which the backend uses to tell whether the sender has seen
        // the latest version.
        return QJsonObject { { QStringLiteral("master"), masterOf(document) },
            { QStringLiteral("details"), linesOf(document) } };
    }
};

TEST_P(NoteDocumentTest, ALoadedNoteHasItsHeaderLinesAndAuthorizationRows)
{
    // Each quantity in the list becomes one line of the note, so { 2, 3 } gives the two lines
    // counted below.
    const QJsonObject created = createNote(QStringLiteral("PO-2501-001"), { 2, 3 });
    const ApiResponse loaded = api().get(notePath(idOf(created)), token("reviewer"));
    ASSERT_EQ(loaded.status, 200) << loaded.body;
    const QJsonObject master = masterOf(loaded.json);
    // contains() also accepts a member whose value is null, so this checks that the header has its
    // full shape even where a fresh note has nothing to show yet.
    for (const char* member : { "grn_id", "grn_no", "grn_date", "tr_code", "cc_prj_no", "cc_prj_id", "po_id",
             "delv_loc_id", "delv_date", "received_by", "curr_id", "ex_rate", "sub_total", "vat_perc", "vat_value",
             "grand_total", "data_status", "notes", "user_ins", "date_ins", "cust_name", "user_upd", "date_upd",
             "is_del", "user_del", "date_del", "inspect_no", "inspect_notes", "po_no", "vendor_name",
             "data_status_name", "receive_name", "vdr_quote_no", "vendor_addr", "vendor_contact_name",
             "vendor_contact_email", "vendor_contact_phone", "inspect_date", "updated_by", "prj_name" })
        EXPECT_TRUE(master.contains(QLatin1String(member))) << member;
    EXPECT_EQ(master[QStringLiteral("po_no")].toString(), QStringLiteral("PO-2501-001"));
    EXPECT_EQ(master[QStringLiteral("vendor_name")].toString(), QStringLiteral("Northwind Steel Supply"));
    EXPECT_EQ(master[QStringLiteral("data_status_name")].toString(), QStringLiteral("Open"));
    // Comparing with a JSON false is stricter than toBool(), which would also turn a missing
    // member or a 0 into false.
    EXPECT_EQ(master[QStringLiteral("is_del")], QJsonValue(false));
    // The size is asserted first because indexing the array below requires that the element
    // exists.
    ASSERT_EQ(linesOf(loaded.json).size(), 2);
    const QJsonObject line = linesOf(loaded.json)[0].toObject();
    for (const char* member : { "grn_det_id", "grn_id", "po_det_id", "item_id", "item_name", "item_spec", "uom_id",
             "unit_price", "total", "qty_received", "qty_rejected", "qty_accepted", "prod_no", "expiry_date",
             "item_status", "inspect_remarks", "item_code", "uom_name" })
        EXPECT_TRUE(line.contains(QLatin1String(member))) << member;
    EXPECT_EQ(loaded.json[QStringLiteral("auth")].toArray().size(), 3);
}

TEST_P(NoteDocumentTest, StatusNamesComeInTheLanguageTheRequestAsksFor)
{
    // The same note is read twice without a change in between, so the two answers can differ in
    // nothing but the language.
    const qint64 grnId = idOf(noteInStatus(4));
    const ApiResponse indonesian
        = api().send("GET", notePath(grnId), {}, token("reviewer"), { { "Accept-Language", "id-ID" } });
    ASSERT_EQ(indonesian.status, 200) << indonesian.body;
    const ApiResponse english
        = api().send("GET", notePath(grnId), {}, token("reviewer"), { { "Accept-Language", "en" } });
    ASSERT_EQ(english.status, 200) << english.body;
    EXPECT_EQ(
        masterOf(indonesian.json)[QStringLiteral("data_status_name")].toString(), QStringLiteral("Sudah Diinspeksi"));
    EXPECT_EQ(masterOf(english.json)[QStringLiteral("data_status_name")].toString(), QStringLiteral("Inspected"));

    // Only the names differ: the English document, its names put in Indonesian, is the other.
    const std::map<QString, QString> local { { QStringLiteral("Inspected"), QStringLiteral("Sudah Diinspeksi") },
        { QStringLiteral("Approved"), QStringLiteral("Disetujui") },
        { QStringLiteral("Waiting"), QStringLiteral("Menunggu") } };
    QJsonObject expected = english.json;
    QJsonObject master = masterOf(expected);
    // at() throws for a name that is not in the map, so an unexpected status name fails the test
    // instead of being replaced by an empty text.
    master[QStringLiteral("data_status_name")] = local.at(master[QStringLiteral("data_status_name")].toString());
    expected[QStringLiteral("master")] = master;
    QJsonArray auth = expected[QStringLiteral("auth")].toArray();
    // With no rows the loop below would translate nothing, and the authorization names would go
    // unchecked.
    ASSERT_FALSE(auth.isEmpty());
    for (qsizetype i = 0; i < auth.size(); ++i) {
        // toObject() returns a copy, so the changed row has to be written back into the array, and
        // the array into the document after the loop.
        QJsonObject row = auth[i].toObject();
        row[QStringLiteral("auth_status_name")] = local.at(row[QStringLiteral("auth_status_name")].toString());
        auth[i] = row;
    }
    expected[QStringLiteral("auth")] = auth;
    EXPECT_EQ(indonesian.json, expected);

    // The note a step answers with is named in the same language.
    const ApiResponse reviewed = api().send("PATCH", notePath(grnId) + "/status",
        R"({"approval":"approve","from_status":4})", token("reviewer"), { { "Accept-Language", "id" } });
    ASSERT_EQ(reviewed.status, 200) << reviewed.body;
    EXPECT_EQ(masterOf(reviewed.json)[QStringLiteral("data_status_name")].toString(), QStringLiteral("Sudah Ditinjau"));
}

// Answers are written as Qt writes the same values (members by name, its escapes and
// number forms), so the text of every answer is what reading it and writing it again gives.
TEST_P(NoteDocumentTest, AnswersAreTheTextQtWritesOfTheirValues)
{
    // The this-> is needed: the new variable already hides the fixture's method of the same name
    // inside its own initializer.
    const Order order = this->order(QStringLiteral("PO-2501-001"));
    // One very small fraction and one whole number, so that both number forms pass through the
    // answers compared below.
    QJsonObject body = noteBody(order, { 0.0001, 3 });
    QJsonObject master = body[QStringLiteral("master")].toObject();
    // Mixes characters that JSON writers treat differently: quotes and a backslash, the short
    // escapes for tab and newline, bare control characters, DEL, the line separator U+2028, and an
    // emoji that takes two UTF-16 units.
    const QString notes
        = QStringLiteral("M\u00fcller \"quoted\" back\\slash \t tab \n line \x01\x1f\x7f \u2028 \U0001F600");
    master[QStringLiteral("notes")] = notes;
    master[QStringLiteral("delv_note_no")] = QStringLiteral("\u0627\u0644\u0639 \u4e2d\u6587");
    body[QStringLiteral("master")] = master;
    const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(body), token("clerk"));
    ASSERT_EQ(created.status, 201) << created.body;
    const qint64 grnId = idOf(created.json);
    EXPECT_EQ(masterOf(created.json)[QStringLiteral("notes")].toString(), notes);

    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // The paths cover a document, two lists, a report and a lookup. The plain literals are wrapped
    // in std::string because a braced list in a range-for needs one element type.
    for (const std::string& path : { notePath(grnId),
             "/vek/v1/trans/grn?mode=list&q=&cc_prj_id=0&is_date=0&start_date=" + today + "&end_date=" + today
                 + "&status=0&page=1&page_rows=500",
             "/vek/v1/report/grn?mode=3&type_id=0&start_date=2000-01-01&end_date=" + today,
             std::string("/vek/v1/trans/grn/status/list?page=1&page_rows=50"),
             std::string("/dru/v1/master/locations?mode=lookup") }) {
        const ApiResponse answer = api().get(path, token("clerk"));
        ASSERT_EQ(answer.status, 200) << path << answer.body;
        const QByteArray text = QByteArray::fromStdString(answer.body);
        // The comparison is byte for byte, so members out of name order, stray spaces or a
        // different escape fail it. Text that does not parse fails too, since a null document
        // writes as nothing.
        EXPECT_EQ(text, QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact)) << path;
    }
}

TEST_P(NoteDocumentTest, CreateNumbersTheNoteAndStoresTotalsComputedWithTheCurrencyRules)
{
    const Order pipes = order(QStringLiteral("PO-2502-001"));
    // Ten are received here and two rejected further down, so the accepted quantity has to come
    // out as 8.
    QJsonObject body = noteBody(pipes, { 10 });
    QJsonObject master = body[QStringLiteral("master")].toObject();
    // What a client claims for totals, status or number is not what gets stored.
    master[QStringLiteral("sub_total")] = 999;
    master[QStringLiteral("grand_total")] = 999;
    master[QStringLiteral("data_status")] = 6;
    master[QStringLiteral("grn_no")] = QStringLiteral("MY-OWN-NUMBER");
    body[QStringLiteral("master")] = master;
    QJsonArray details = body[QStringLiteral("details")].toArray();
    QJsonObject line = details[0].toObject();
    // Unlike the price and total set next to it, the rejected quantity is the client's to state,
    // and the stored figures are worked out from it.
    line[QStringLiteral("qty_rejected")] = 2;
    line[QStringLiteral("unit_price")] = 1;
    line[QStringLiteral("total")] = 1;
    details[0] = line;
    body[QStringLiteral("details")] = details;

    const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(body), token("clerk"));
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_EQ(created.header("Location"), notePath(idOf(created.json)));
    const QJsonObject stored = masterOf(created.json);
    // The pattern wants the current year and exactly five digits, for example GRN-2025-00042, so
    // the number the client sent cannot match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^GRN-%1-\\d{5}$").arg(QDate::currentDate().year()))
                    .match(stored[QStringLiteral("grn_no")].toString())
                    .hasMatch())
        << stored[QStringLiteral("grn_no")].toString().toStdString();
    // The body asked for status 6, yet a new note starts at 1, which is Open.
    EXPECT_EQ(stored[QStringLiteral("data_status")].toInt(), 1);
    EXPECT_EQ(stored[QStringLiteral("tr_code")].toString(), QStringLiteral("GRN"));
    // 8 accepted × 6.4 × 1.085 = 55.552; 11 % of it is 6.11072, kept as 6.1107.
    const QJsonObject storedLine = linesOf(created.json)[0].toObject();
    EXPECT_DOUBLE_EQ(storedLine[QStringLiteral("qty_accepted")].toDouble(), 8);
    EXPECT_DOUBLE_EQ(storedLine[QStringLiteral("unit_price")].toDouble(), 6.4);
    EXPECT_DOUBLE_EQ(storedLine[QStringLiteral("total")].toDouble(), 55.552);
    EXPECT_DOUBLE_EQ(stored[QStringLiteral("sub_total")].toDouble(), 55.552);
    EXPECT_DOUBLE_EQ(stored[QStringLiteral("vat_value")].toDouble(), 6.1107);
    // The grand total is the subtotal plus the VAT as stored: 55.552 + 6.1107 = 61.6627.
    EXPECT_DOUBLE_EQ(stored[QStringLiteral("grand_total")].toDouble(), 61.6627);
    // The answer to the create must equal a later read in full, so a client can go on working with
    // it without loading the note again.
    EXPECT_EQ(note(idOf(created.json)), created.json);
}

TEST_P(NoteDocumentTest, TheAuthorizationChainIsTheProjectsNotTheClients)
{
    QJsonObject body = noteBody(order(QStringLiteral("PO-2503-001")), { 1 });
    // A chain naming the clerk for every step is ignored.
    body[QStringLiteral("auth")] = QJsonArray { QJsonObject {
        { QStringLiteral("user_id"), 2 }, { QStringLiteral("auth_type_id"), 3 }, { QStringLiteral("seq_no"), 1 } } };
    const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(body), token("clerk"));
    ASSERT_EQ(created.status, 201) << created.body;
    const QJsonArray chain = created.json[QStringLiteral("auth")].toArray();
    // The loop indexes three rows, one for each step, so a chain of another length has to stop the
    // test here. The single row sent by the client would give a size of 1.
    ASSERT_EQ(chain.size(), 3);
    const char* steps[] = { "Inspection", "Review", "Approval" };
    const char* people[] = { "Budi Santoso", "Citra Lestari", "Dimas Wirawan" };
    // Position matters as well as content: the rows come in the order in which the steps are
    // taken. Each row refers to this note by its id and starts out as Waiting.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chain[i][QStringLiteral("auth_type_name")].toString(), QLatin1String(steps[i]));
        EXPECT_EQ(chain[i][QStringLiteral("emp_name")].toString(), QLatin1String(people[i]));
        EXPECT_EQ(chain[i][QStringLiteral("tr_ref_id")].toInteger(), idOf(created.json));
        EXPECT_EQ(chain[i][QStringLiteral("auth_status_name")].toString(), QStringLiteral("Waiting"));
    }
}

// One refused create. The name selects the change that make() applies and also labels a failure,
// so it must match a branch there exactly.
struct BadBody {
    const char* name;
    int status;
    // Path of the member the error has to name, with list positions as in "details[0].po_det_id".
    // It is empty where the body as a whole is at fault, and the error code is checked instead.
    const char* field;
};

class NoteBodyTest : public BackendTest {
protected:
    /// The body of a case, made from a valid one.
    QByteArray make(const std::string& name)
    {
        // The header and the first line are taken out as copies, a matching branch alters one
        // thing, and the copies are put back at the end. A name that matches no branch yields the
        // valid body, so a misspelt case shows up as a create that was not refused.
        const Order mine = order(QStringLiteral("PO-2501-001"));
        QJsonObject body = noteBody(mine, { 1 });
        QJsonObject master = body[QStringLiteral("master")].toObject();
        QJsonArray details = body[QStringLiteral("details")].toArray();
        QJsonObject line = details[0].toObject();
        // This case and the next two return raw text at once, because a QJsonObject cannot hold
        // broken JSON, a top-level list or an empty body.
        if (name == "malformed")
            return "{\"master\": {\"po_id\": 1,";
        if (name == "not_an_object")
            return "[1, 2]";
        if (name == "empty")
            return "";
        if (name == "no_master")
            body.remove(QStringLiteral("master"));
        // The id is the right one but written as a string, so the refusal shows that text is not
        // converted to a number.
        if (name == "id_as_text")
            master[QStringLiteral("po_id")] = QString::number(mine.poId);
        if (name == "id_with_fraction")
            master[QStringLiteral("po_id")] = mine.poId + 0.5;
        if (name == "quantity_as_text")
            line[QStringLiteral("qty_received")] = QStringLiteral("ten");
        if (name == "text_too_long")
            master[QStringLiteral("delv_note_no")] = QString(31, QLatin1Char('x'));
        if (name == "date_in_other_shape")
            master[QStringLiteral("grn_date")] = QStringLiteral("15.03.2025");
        if (name == "details_not_a_list")
            body[QStringLiteral("details")] = QStringLiteral("none");
        if (name == "line_without_order_line")
            line.remove(QStringLiteral("po_det_id"));
        // The number has the right form but is expected to name no order, so the answer is 404
        // rather than the 400 given for a wrong shape.
        if (name == "unknown_order")
            master[QStringLiteral("po_id")] = 999999;
        if (name == "unknown_order_line")
            line[QStringLiteral("po_det_id")] = 999999;
        // The order line exists, but the header still names PO-2501-001. The mismatch is therefore
        // a 400, while an order line that does not exist at all is a 404.
        if (name == "line_of_another_order")
            line[QStringLiteral("po_det_id")] = order(QStringLiteral("PO-2502-001")).lines[0].poDetId;
        if (name == "unknown_location")
            master[QStringLiteral("delv_loc_id")] = 999999;
        if (name == "unknown_receiver")
            master[QStringLiteral("received_by")] = 999999;
        // Putting the lines back here would overwrite the text that this case placed in "details"
        // and make the body valid again.
        if (name != "details_not_a_list") {
            details[0] = line;
            body[QStringLiteral("details")] = details;
        }
        // For the same reason the header stays out when its absence is the case being tested.
        if (name != "no_master")
            body[QStringLiteral("master")] = master;
        return toJson(body);
    }
};

// A refused create names the member at fault and leaves nothing behind.
TEST_P(NoteBodyTest, RefusedCreatesChangeNothing)
{
    static const BadBody cases[] = {
        { "malformed", 400, "" },
        { "not_an_object", 400, "" },
        { "empty", 400, "" },
        { "no_master", 400, "master" },
        { "id_as_text", 400, "master.po_id" },
        { "id_with_fraction", 400, "master.po_id" },
        { "quantity_as_text", 400, "details[0].qty_received" },
        { "text_too_long", 400, "master.delv_note_no" },
        { "date_in_other_shape", 400, "master.grn_date" },
        { "details_not_a_list", 400, "details" },
        { "line_without_order_line", 400, "details[0].po_det_id" },
        { "unknown_order", 404, "master.po_id" },
        { "unknown_order_line", 404, "details[0].po_det_id" },
        { "line_of_another_order", 400, "details[0].po_det_id" },
        { "unknown_location", 404, "master.delv_loc_id" },
        { "unknown_receiver", 404, "master.received_by" },
    };
    // A status of 0 does not filter, so despite its name this counts notes in whatever status. It
    // reads total_rows because the rows themselves are limited to one page.
    const auto openNotes = [this] {
        return api()
            .get("/vek/v1/trans/grn?status=0", token("clerk"))
            .json[QStringLiteral("paging")][QStringLiteral("total_rows")]
            .toInt();
    };
    // Taken before the first request, as the count after the loop is compared with it.
    const int before = openNotes();
    for (const BadBody& bad : cases) {
        const ApiResponse response = api().post("/vek/v1/trans/grn", make(bad.name), token("clerk"));
        EXPECT_EQ(response.status, bad.status) << bad.name << ": " << response.body;
        EXPECT_FALSE(response.json[QStringLiteral("error")][QStringLiteral("message")].toString().isEmpty())
            << bad.name;
        // An empty field text ends at its first character, so this is false for the cases without
        // a member to name. Of those, "[1, 2]" parses and gives bad_request, while the cut-off
        // text and the empty body give invalid_json.
        if (*bad.field)
            EXPECT_TRUE(response.errorFields().contains(QLatin1String(bad.field))) << bad.name << ": " << response.body;
        else // JSON of another shape is the caller's mistake, not broken text
            EXPECT_EQ(response.errorCode(),
                bad.name == std::string("not_an_object") ? QStringLiteral("bad_request")
                                                         : QStringLiteral("invalid_json"))
                << bad.name;
    }
    // One comparison covers the whole table: a single case that stored a note would raise the
    // total.
    EXPECT_EQ(openNotes(), before);
}

TEST_P(NoteBodyTest, ABodyOverTheLimitIsRefusedAsTooLarge)
{
    QJsonObject body = noteBody(order(QStringLiteral("PO-2501-001")), { 1 });
    QJsonObject master = body[QStringLiteral("master")].toObject();
    // 1100 × 1024 is 1,126,400 characters of one byte each, which takes the body over the limit.
    // The expected 413 means that size is judged before the length of the field.
    master[QStringLiteral("notes")] = QString(1100 * 1024, QLatin1Char('n'));
    body[QStringLiteral("master")] = master;
    const ApiResponse response = api().post("/vek/v1/trans/grn", toJson(body), token("clerk"));
    EXPECT_EQ(response.status, 413);
    EXPECT_EQ(response.errorCode(), QStringLiteral("payload_too_large"));
    // The connection may be closed after it; the next request still gets through.
    EXPECT_EQ(api().get("/vek/v1/trans/grn?status=1", token("clerk")).status, 200);
}

TEST_P(NoteDocumentTest, IdsThatNameNoNoteAnswerNotFound)
{
    const QJsonObject deleted = createNote(QStringLiteral("PO-2501-001"), { 1 });
    // Asserted, because if the delete failed the note would still be found and the checks for its
    // id below would mislead.
    ASSERT_EQ(api().remove(notePath(idOf(deleted)), token("clerk")).status, 200);
    const std::string deletedId = std::to_string(idOf(deleted));
    // The texts cover an unused id, a non-number, zero, a negative, a value beyond 32 bits and an
    // exponent form. deletedId goes in as a C string so that the braced list has one element type.
    for (const std::string id : { "999999", "abc", "0", "-1", "99999999999", "1e3", deletedId.c_str() }) {
        const std::string path = "/vek/v1/trans/grn/" + id;
        EXPECT_EQ(api().get(path, token("clerk")).status, 404) << id;
        // The body includes a date_upd so that a missing version cannot be the reason for a
        // refusal; the note itself has to be looked up and not found.
        EXPECT_EQ(api().patch(path, "{\"master\":{\"date_upd\":\"2025-01-01T00:00:00\"}}", token("clerk")).status, 404)
            << id;
        EXPECT_EQ(api().remove(path, token("clerk")).status, 404) << id;
        EXPECT_EQ(api().patch(path + "/status", "{\"auth_action\":2}", token("clerk")).status, 404) << id;
    }
}

TEST_P(NoteDocumentTest, AnUpdateFromAnOldVersionIsRefusedAndWritesNothing)
{
    const QJsonObject original = createNote(QStringLiteral("PO-2501-001"), { 4 });
    QJsonObject body = updateBody(original);
    // This copy keeps the date_upd of the first version. It is reused after the first save, which
    // is what makes the second attempt stale.
    QJsonObject master = body[QStringLiteral("master")].toObject();
    master[QStringLiteral("delv_note_no")] = QStringLiteral("DN-FIRST");
    body[QStringLiteral("master")] = master;
    QJsonArray lines = body[QStringLiteral("details")].toArray();
    QJsonObject line = lines[0].toObject();
    line[QStringLiteral("qty_received")] = 6;
    lines[0] = line;
    body[QStringLiteral("details")] = lines;

    const ApiResponse first = api().patch(notePath(idOf(original)), toJson(body), token("clerk"));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(masterOf(first.json)[QStringLiteral("delv_note_no")].toString(), QStringLiteral("DN-FIRST"));
    // The line's price is 1.25, so raising the quantity from 4 to 6 gives 7.5 and shows that the
    // totals were worked out again.
    EXPECT_DOUBLE_EQ(masterOf(first.json)[QStringLiteral("sub_total")].toDouble(), 6 * 1.25);
    // The create and this save may fall within the same second, and the value must still differ,
    // since it is what tells two versions apart.
    EXPECT_NE(masterOf(first.json)[QStringLiteral("date_upd")], masterOf(original)[QStringLiteral("date_upd")]);

    // A second clerk still holds the first version.
    master[QStringLiteral("delv_note_no")] = QStringLiteral("DN-SECOND");
    body[QStringLiteral("master")] = master;
    const ApiResponse stale = api().patch(notePath(idOf(original)), toJson(body), token("admin"));
    EXPECT_EQ(stale.status, 409) << stale.body;
    EXPECT_EQ(stale.errorCode(), QStringLiteral("stale"));
    // The whole document is compared with the first save's answer, so neither the header nor a
    // line may have been touched by the refused one.
    EXPECT_EQ(note(idOf(original)), first.json);

    // A header without date_upd is a malformed request (400), not a conflict (409), as there is no
    // version to compare.
    body[QStringLiteral("master")] = QJsonObject { { QStringLiteral("delv_note_no"), QStringLiteral("DN-THIRD") } };
    const ApiResponse unversioned = api().patch(notePath(idOf(original)), toJson(body), token("clerk"));
    EXPECT_EQ(unversioned.status, 400);
    EXPECT_TRUE(unversioned.errorFields().contains(QStringLiteral("master.date_upd")));
}

TEST_P(NoteDocumentTest, OnlyOpenNotesAndNotesInInspectionCanBeChanged)
{
    // The body goes back unchanged and with a current date_upd, so the status is what causes the
    // refusal. Statuses 1 and 3 are missing from the list because notes in them can be edited.
    for (const int status : { 2, 4, 6, 7 }) {
        const QJsonObject document = noteInStatus(status);
        const ApiResponse refused = api().patch(notePath(idOf(document)), toJson(updateBody(document)), token("admin"));
        EXPECT_EQ(refused.status, 409) << status;
        EXPECT_EQ(refused.errorCode(), QStringLiteral("not_editable"));
        // The message has to contain the status name, so the user can see why the note is closed
        // to changes.
        EXPECT_TRUE(refused.json[QStringLiteral("error")][QStringLiteral("message")].toString().contains(
            masterOf(document)[QStringLiteral("data_status_name")].toString()))
            << refused.body;
    }
}

TEST_P(NoteDocumentTest, AnInspectionIsSavedWithItsNoteAndRejectedQuantities)
{
    const QJsonObject inInspection = noteInStatus(3);
    QJsonObject body = updateBody(inInspection);
    QJsonObject blank = body[QStringLiteral("master")].toObject();
    // A single space counts as no note at all, so the text is judged without its surrounding
    // blanks.
    blank[QStringLiteral("inspect_notes")] = QStringLiteral(" ");
    body[QStringLiteral("master")] = blank;
    const ApiResponse withoutNote = api().patch(notePath(idOf(inInspection)), toJson(body), token("inspector"));
    EXPECT_EQ(withoutNote.status, 400);
    EXPECT_TRUE(withoutNote.errorFields().contains(QStringLiteral("master.inspect_notes")));

    // The same body can be sent again because the refused save left date_upd as it was.
    QJsonObject master = body[QStringLiteral("master")].toObject();
    master[QStringLiteral("inspect_notes")] = QStringLiteral("One drum dented.");
    body[QStringLiteral("master")] = master;
    QJsonArray lines = body[QStringLiteral("details")].toArray();
    QJsonObject line = lines[0].toObject();
    // The line received 1, so rejecting 0.25 leaves 0.75 accepted, which also lowers the line's
    // total.
    line[QStringLiteral("qty_rejected")] = 0.25;
    line[QStringLiteral("item_status")] = QStringLiteral("Hold");
    line[QStringLiteral("inspect_remarks")] = QStringLiteral("Dent on the flange");
    lines[0] = line;
    body[QStringLiteral("details")] = lines;
    const ApiResponse saved = api().patch(notePath(idOf(inInspection)), toJson(body), token("inspector"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const QJsonObject savedLine = linesOf(saved.json)[0].toObject();
    EXPECT_DOUBLE_EQ(savedLine[QStringLiteral("qty_accepted")].toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(savedLine[QStringLiteral("total")].toDouble(), 5.4); // 0.75 × 7.20
    EXPECT_EQ(savedLine[QStringLiteral("item_status")].toString(), QStringLiteral("Hold"));
    EXPECT_EQ(masterOf(saved.json)[QStringLiteral("inspect_notes")].toString(), QStringLiteral("One drum dented."));
    // Saving the inspection does not finish it: the note stays in status 3 until a separate status
    // request moves it on.
    EXPECT_EQ(statusOf(saved.json), 3);
}

TEST_P(NoteDocumentTest, PastOpenTheOrderAndTheOrderLinesOfTheLinesAreFixed)
{
    const Order cables = order(QStringLiteral("PO-2501-001"));
    const Order other = order(QStringLiteral("PO-2502-001"));
    // Some cases below use the order's second line, so the order must have one.
    ASSERT_GE(cables.lines.size(), 2U);
    const qint64 id = idOf(createNote(QStringLiteral("PO-2501-001"), { 1 }));
    // The note has to pass through status 2 before an inspection can start. It ends up in a status
    // that allows edits but no longer a change of order lines.
    ASSERT_EQ(setStatus(id, 2, "clerk").status, 200);
    ASSERT_EQ(inspect(id, "inspector").status, 200);
    const QJsonObject inInspection = note(id);
    const QJsonObject sentLine = linesOf(inInspection)[0].toObject();
    // The line has no grn_det_id, so the backend sees it as a new line and not as an edit of a
    // stored one.
    const auto lineOf = [](qint32 poDetId) {
        return QJsonObject { { QStringLiteral("po_det_id"), poDetId }, { QStringLiteral("qty_received"), 0.5 } };
    };
    struct Case {
        const char* name;
        // Edits the header and lines in place through references; the caller puts them back into
        // the body afterwards.
        std::function<void(QJsonObject& master, QJsonArray& lines)> change;
    };
    // The cases change the order, swap the stored line for a new one on the same order line, add a
    // line, and move a stored line to another order line. The second is refused even though the
    // order line stays the same, because the line's own id is gone.
    const Case cases[] = {
        { "another order",
            [&](QJsonObject& master, QJsonArray& lines) {
                master[QStringLiteral("po_id")] = other.poId;
                lines = QJsonArray { lineOf(other.lines[0].poDetId) };
            } },
        { "the order's lines picked again",
            [&](QJsonObject&, QJsonArray& lines) { lines = QJsonArray { lineOf(cables.lines[0].poDetId) }; } },
        { "a line added", [&](QJsonObject&, QJsonArray& lines) { lines.append(lineOf(cables.lines[1].poDetId)); } },
        { "a line re-pointed",
            [&](QJsonObject&, QJsonArray& lines) {
                // Starting from the stored line keeps its grn_det_id, so just the order line
                // behind it changes.
                QJsonObject line = sentLine;
                line[QStringLiteral("po_det_id")] = cables.lines[1].poDetId;
                lines = QJsonArray { line };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt from the same loaded note for each case. Refusals write nothing, so its date_upd
        // remains current and order_locked is not masked by a stale answer.
        QJsonObject body = updateBody(inInspection);
        QJsonObject master = body[QStringLiteral("master")].toObject();
        QJsonArray lines = body[QStringLiteral("details")].toArray();
        c.change(master, lines);
        body[QStringLiteral("master")] = master;
        body[QStringLiteral("details")] = lines;
        const ApiResponse refused = api().patch(notePath(idOf(inInspection)), toJson(body), token("inspector"));
        EXPECT_EQ(refused.status, 409) << refused.body;
        EXPECT_EQ(refused.errorCode(), QStringLiteral("order_locked"));
        EXPECT_EQ(note(idOf(inInspection)), inInspection) << "nothing was written";
    }

    // The counterpart to the refusals: the same user sends the same note with its lines untouched,
    // and it is saved.
    const ApiResponse inspected
        = api().patch(notePath(idOf(inInspection)), toJson(updateBody(inInspection)), token("inspector"));
    EXPECT_EQ(inspected.status, 200) << "the same lines may be saved: " << inspected.body;

    // A fresh note still in status 1 accepts the kind of new line that was refused above, so the
    // lock depends on the status.
    const QJsonObject open = createNote(QStringLiteral("PO-2501-001"), { 1 });
    QJsonObject body = updateBody(open);
    body[QStringLiteral("details")] = QJsonArray { lineOf(cables.lines[1].poDetId) };
    const ApiResponse repicked = api().patch(notePath(idOf(open)), toJson(body), token("clerk"));
    EXPECT_EQ(repicked.status, 200) << "an Open note may take other lines: " << repicked.body;
}

TEST_P(NoteDocumentTest, AnUpdateReplacesTheLinesWithThoseSent)
{
    const QJsonObject original = createNote(QStringLiteral("PO-2501-001"), { 1, 2, 3 });
    const QJsonObject other = createNote(QStringLiteral("PO-2501-001"), { 1 });
    QJsonObject body = updateBody(original);
    QJsonArray lines = body[QStringLiteral("details")].toArray();
    // Takes out the middle of three lines. A line that is missing from the body is deleted from
    // the note.
    lines.removeAt(1);
    // Without a grn_det_id this is stored as a new line. It repeats the order line of the first
    // one, which is allowed.
    QJsonObject added { { QStringLiteral("po_det_id"), lines[0][QStringLiteral("po_det_id")] },
        { QStringLiteral("qty_received"), 5 } };
    lines.append(added);
    body[QStringLiteral("details")] = lines;
    const ApiResponse saved = api().patch(notePath(idOf(original)), toJson(body), token("clerk"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const QJsonArray stored = linesOf(saved.json);
    ASSERT_EQ(stored.size(), 3);
    // Kept lines keep their ids and follow the order sent: the original third line is now second,
    // and the added one comes last.
    EXPECT_EQ(stored[0][QStringLiteral("grn_det_id")], linesOf(original)[0][QStringLiteral("grn_det_id")]);
    EXPECT_EQ(stored[1][QStringLiteral("grn_det_id")], linesOf(original)[2][QStringLiteral("grn_det_id")]);
    EXPECT_DOUBLE_EQ(stored[2][QStringLiteral("qty_received")].toDouble(), 5);

    // A line id of another note is not this note's to change.
    QJsonObject foreign = updateBody(saved.json);
    QJsonArray foreignLines = foreign[QStringLiteral("details")].toArray();
    QJsonObject stolen = foreignLines[0].toObject();
    // The id is real but belongs to the other note, so this tests ownership and not mere
    // existence.
    stolen[QStringLiteral("grn_det_id")] = linesOf(other)[0][QStringLiteral("grn_det_id")];
    foreignLines[0] = stolen;
    foreign[QStringLiteral("details")] = foreignLines;
    const ApiResponse refused = api().patch(notePath(idOf(original)), toJson(foreign), token("clerk"));
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.errorFields().contains(QStringLiteral("details[0].grn_det_id")));
    // What the order's other notes received is shown beside each line, so it follows this one.
    const auto ownFigures = [](QJsonObject document) {
        QJsonArray lines = document[QStringLiteral("details")].toArray();
        // Iterating yields references into the array, so assigning to line changes the array
        // although it is declared as plain auto.
        for (auto line : lines) {
            QJsonObject object = line.toObject();
            object.remove(QStringLiteral("qty_before"));
            line = object;
        }
        document[QStringLiteral("details")] = lines;
        return document;
    };
    // Compares the other note with its state before the updates, leaving out qty_before, which
    // moves when this note's quantities on the same order change.
    EXPECT_EQ(ownFigures(note(idOf(other))), ownFigures(other));
}

TEST_P(NoteDocumentTest, DeleteMarksAnOpenNoteDeletedByWhomAndWhen)
{
    const QJsonObject document = createNote(QStringLiteral("PO-2501-001"), { 1 });
    const ApiResponse deleted = api().remove(notePath(idOf(document)), token("clerk"));
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(api().get(notePath(idOf(document)), token("clerk")).status, 404);
    // The row is read straight from the database because the API no longer returns the note. The
    // inner join finds nothing if user_del is empty, so the size check below also proves that a
    // user was recorded.
    const QVariantList row = firstRow(QStringLiteral("SELECT g.is_del, u.user_name, g.date_del FROM grn g"
                                                     " JOIN users u ON u.user_id = g.user_del WHERE g.grn_id = ?"),
        { idOf(document) });
    ASSERT_EQ(row.size(), 3);
    EXPECT_TRUE(row[0].toBool());
    EXPECT_EQ(row[1].toString(), QStringLiteral("clerk"));
    EXPECT_FALSE(row[2].isNull());
    // A search for the whole number over every status would find the note if deleted ones were
    // still listed.
    const ApiResponse listed
        = api().get("/vek/v1/trans/grn?status=0&q=" + encoded(masterOf(document)[QStringLiteral("grn_no")].toString()),
            token("clerk"));
    EXPECT_TRUE(listed.json[QStringLiteral("data")].toArray().isEmpty());
}

TEST_P(NoteDocumentTest, OnlyAnOpenNoteCanBeDeleted)
{
    // Status 2 is Released. Even the admin token is refused, and the message has to name that
    // status.
    const QJsonObject released = noteInStatus(2);
    const ApiResponse refused = api().remove(notePath(idOf(released)), token("admin"));
    EXPECT_EQ(refused.status, 409);
    EXPECT_TRUE(refused.json[QStringLiteral("error")][QStringLiteral("message")].toString().contains(
        QStringLiteral("Released")));
    EXPECT_EQ(note(idOf(released)), released);
}

// Runs each test once per database, with dbKindName supplying the suffix that tells the two runs
// apart in the output.
INSTANTIATE_TEST_SUITE_P(Databases, NoteDocumentTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
INSTANTIATE_TEST_SUITE_P(Databases, NoteBodyTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
