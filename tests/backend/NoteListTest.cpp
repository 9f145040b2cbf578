// The note list: its page, its filters, its strict parameters and its search text.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QJsonDocument>
#include <cmath>
#include <map>
#include <set>

// Checks the note list by querying it and comparing the rows and the paging block with values read
// another way or worked out in the test. Most tests read the list as one user; the test for
// waiting notes repeats the query for several users and rebuilds the expected set from the notes'
// authorization rows. Refused parameters have their own suite, which pairs each bad query with
// both databases. The expectations use lower bounds or filters where they can, since the list also
// holds the demo's notes and those other tests create.
class NoteListTest : public BackendTest {
protected:
    QJsonArray rows(const ApiResponse& response) { return response.json[QStringLiteral("data")].toArray(); }
    QJsonObject paging(const ApiResponse& response) { return response.json[QStringLiteral("paging")].toObject(); }
    // The query is appended as it stands, so callers must encode search text themselves.
    ApiResponse list(const std::string& query) { return api().get("/vek/v1/trans/grn?" + query, token("clerk")); }
};

TEST_P(NoteListTest, TheScreensFirstRequestGetsOnePageWithItsPagingBlock)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Both dates are sent although is_date is 0, so they must be accepted without narrowing the
    // list.
    const ApiResponse response = list("mode=list&q=&cc_prj_id=0&is_date=0&start_date=" + today.toStdString()
        + "&end_date=" + today.toStdString() + "&status=1&page=1&page_rows=20");
    ASSERT_EQ(response.status, 200) << response.body;
    const QJsonObject block = paging(response);
    EXPECT_EQ(block[QStringLiteral("page")].toInt(), 1);
    EXPECT_EQ(block[QStringLiteral("page_rows")].toInt(), 20);
    EXPECT_GE(block[QStringLiteral("total_rows")].toInt(), 2);
    // Adding 19 before the division rounds up: 20 rows give 39 / 20 = 1 page, 21 rows give 40 / 20
    // = 2.
    EXPECT_EQ(block[QStringLiteral("total_pages")].toInt(), (block[QStringLiteral("total_rows")].toInt() + 19) / 20);
    for (const QJsonValue row : rows(response)) {
        EXPECT_EQ(row[QStringLiteral("data_status_name")].toString(), QStringLiteral("Open"));
        for (const char* member : { "grn_id", "grn_date", "cc_prj_no", "po_id", "po_no", "delv_date", "delv_note_no",
                 "grand_total", "grn_no", "vendor_name", "user_upd", "date_upd" })
            EXPECT_TRUE(row.toObject().contains(QLatin1String(member))) << member;
        // 19 characters is the length of a form like 2025-01-01T00:00:00, with no fraction of a
        // second and no zone.
        EXPECT_EQ(row[QStringLiteral("date_upd")].toString().size(), 19);
    }
}

TEST_P(NoteListTest, StatusNamesComeInTheLanguageTheRequestAsksFor)
{
    const std::string target = "/vek/v1/trans/grn?status=1&page=1&page_rows=20";
    const ApiResponse indonesian = api().send("GET", target, {}, token("clerk"), { { "Accept-Language", "id-ID" } });
    ASSERT_EQ(indonesian.status, 200) << indonesian.body;
    const ApiResponse english = api().send("GET", target, {}, token("clerk"), { { "Accept-Language", "en" } });
    // Without rows the loop below would compare nothing and pass.
    ASSERT_FALSE(rows(indonesian).isEmpty());
    ASSERT_EQ(rows(indonesian).size(), rows(english).size());
    // Rows are compared by position, so both languages must also return the notes in the same
    // order.
    for (qsizetype i = 0; i < rows(indonesian).size(); ++i) {
        QJsonObject local = rows(indonesian)[i].toObject();
        EXPECT_EQ(local.value(QStringLiteral("data_status_name")).toString(), QStringLiteral("Terbuka"));
        EXPECT_EQ(local.value(QStringLiteral("data_status")).toInt(), 1);
        local[QStringLiteral("data_status_name")] = QStringLiteral("Open");
        EXPECT_EQ(local, rows(english)[i].toObject()) << "only the name differs";
    }
}

TEST_P(NoteListTest, PagesSplitTheListAndAPagePastTheEndIsEmpty)
{
    // Eleven notes together with at least nine already there reach the 20 expected below, enough
    // to fill two pages of ten.
    for (int i = 0; i < 11; ++i)
        createNote(QStringLiteral("PO-2502-002"), { 0.5 });
    const ApiResponse first = list("status=0&page=1&page_rows=10");
    ASSERT_EQ(first.status, 200);
    const int total = paging(first)[QStringLiteral("total_rows")].toInt();
    EXPECT_GE(total, 20);
    EXPECT_EQ(rows(first).size(), 10);
    EXPECT_EQ(paging(first)[QStringLiteral("total_pages")].toInt(), (total + 9) / 10);
    const ApiResponse second = list("status=0&page=2&page_rows=10");
    EXPECT_NE(rows(first)[0][QStringLiteral("grn_id")], rows(second)[0][QStringLiteral("grn_id")]);
    // A page far past the end is a valid request: it answers 200 with no rows and still reports
    // the full total.
    const ApiResponse beyond = list("status=0&page=999&page_rows=10");
    ASSERT_EQ(beyond.status, 200);
    EXPECT_TRUE(rows(beyond).isEmpty());
    EXPECT_EQ(paging(beyond)[QStringLiteral("total_rows")].toInt(), total);
}

TEST_P(NoteListTest, FiltersNarrowTheList)
{
    const QJsonObject created = createNote(QStringLiteral("PO-2502-001"), { 1 });
    const QJsonObject master = created[QStringLiteral("master")].toObject();
    const QString number = master[QStringLiteral("grn_no")].toString();

    // The number is sent in lower case but stored in capitals, so the search must ignore case.
    const ApiResponse byNumber = list("status=0&q=" + encoded(number.toLower()));
    ASSERT_EQ(rows(byNumber).size(), 1);
    EXPECT_EQ(rows(byNumber)[0][QStringLiteral("grn_no")].toString(), number);

    // A part of the vendor's name is enough. 500 is the largest page the list accepts, which keeps
    // matches from being cut off.
    const ApiResponse byVendor = list("status=0&page_rows=500&q=" + encoded(QStringLiteral("delta pipe")));
    EXPECT_GE(rows(byVendor).size(), 2);
    for (const QJsonValue row : rows(byVendor))
        EXPECT_EQ(row[QStringLiteral("vendor_name")].toString(), QStringLiteral("Delta Pipe & Fittings"));

    const int project = master[QStringLiteral("cc_prj_id")].toInt();
    const ApiResponse byProject = list("status=1&page_rows=500&cc_prj_id=" + std::to_string(project));
    EXPECT_FALSE(rows(byProject).isEmpty());
    for (const QJsonValue row : rows(byProject))
        EXPECT_EQ(row[QStringLiteral("cc_prj_id")].toInt(), project);

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString weekAgo = QDate::currentDate().addDays(-7).toString(Qt::ISODate);
    const ApiResponse lastWeek = list(
        "status=0&page_rows=500&is_date=1&start_date=" + weekAgo.toStdString() + "&end_date=" + today.toStdString());
    EXPECT_FALSE(rows(lastWeek).isEmpty());
    for (const QJsonValue row : rows(lastWeek)) {
        // ISO dates sort as text in the same order as in time, so comparing the strings is enough.
        // Both ends of the range are included.
        EXPECT_GE(row[QStringLiteral("grn_date")].toString(), weekAgo);
        EXPECT_LE(row[QStringLiteral("grn_date")].toString(), today);
    }
    // The dates travel always; without is_date they do not filter.
    const ApiResponse ignoredDates = list("status=0&is_date=0&start_date=2000-01-01&end_date=2000-01-02");
    EXPECT_GT(paging(ignoredDates)[QStringLiteral("total_rows")].toInt(), 0);
}

TEST_P(NoteListTest, AWholeNoteNumberFindsTheNoteWhateverTheStatusShown)
{
    const QJsonArray all = rows(list("status=0&page_rows=500"));
    QString number;
    // The loop does not stop at the first match, so the last approved note in the list is used.
    for (const QJsonValue row : all)
        if (row[QStringLiteral("data_status")].toInt() == 6)
            number = row[QStringLiteral("grn_no")].toString();
    ASSERT_FALSE(number.isEmpty()) << "the demo has an approved note";
    for (const QString& typed : { number, number.toLower() }) {
        // The query asks for status 1 while the note is in status 6: a complete number overrides
        // the status filter.
        const QJsonArray found = rows(list("status=1&q=" + encoded(typed)));
        ASSERT_EQ(found.size(), 1) << typed.toStdString();
        EXPECT_EQ(found[0][QStringLiteral("grn_no")].toString(), number);
    }
    // A part of a number still searches within the status shown.
    const QString part = number.left(number.size() - 1);
    for (const QJsonValue row : rows(list("status=1&page_rows=500&q=" + encoded(part))))
        EXPECT_EQ(row[QStringLiteral("data_status")].toInt(), 1);
}

TEST_P(NoteListTest, WaitingListsTheNotesWhoseNextStepNamesTheCaller)
{
    const QJsonArray all = rows(list("status=0&page_rows=500"));
    // Maps a note's status to the auth_type_id of the step it waits for. Notes in other statuses
    // wait for nobody and are skipped.
    const std::map<int, int> stepOfStatus { { 3, 1 }, { 4, 2 }, { 5, 3 } };
    for (const char* user : { "inspector", "reviewer", "approver", "clerk", "admin" }) {
        SCOPED_TRACE(user);
        // Logs in directly because the test needs the user's id from the answer, to match it
        // against the authorization rows.
        const ApiResponse login = api().post("/auth/v1/login",
            QJsonDocument(QJsonObject { { QStringLiteral("user_name"), QLatin1String(user) },
                              { QStringLiteral("password"), DemoBackend::password() } })
                .toJson(),
            QString());
        ASSERT_EQ(login.status, 200) << login.body;
        const qint64 userId = login.json[QStringLiteral("user_id")].toInteger();
        std::set<qint64> expected;
        for (const QJsonValue row : all) {
            const auto step = stepOfStatus.find(row[QStringLiteral("data_status")].toInt());
            if (step == stepOfStatus.end())
                continue;
            const qint64 grnId = row[QStringLiteral("grn_id")].toInteger();
            for (const QJsonValue auth : note(grnId)[QStringLiteral("auth")].toArray())
                if (auth[QStringLiteral("auth_type_id")].toInt() == step->second
                    && auth[QStringLiteral("user_id")].toInteger() == userId
                    && auth[QStringLiteral("is_active")].toBool())
                    expected.insert(grnId);
        }
        const ApiResponse waiting = api().get("/vek/v1/trans/grn?status=0&waiting=1&page_rows=500", token(user));
        ASSERT_EQ(waiting.status, 200) << waiting.body;
        std::set<qint64> listed;
        for (const QJsonValue row : rows(waiting))
            listed.insert(row[QStringLiteral("grn_id")].toInteger());
        EXPECT_EQ(listed, expected);
        // A set hides duplicates, so comparing the total with its size also catches a note that
        // was counted twice.
        EXPECT_EQ(paging(waiting)[QStringLiteral("total_rows")].toInt(), static_cast<int>(expected.size()));
        // For the other users an empty list may be correct. This check makes sure that at least
        // one user compares a real note.
        if (std::string(user) == "inspector") {
            EXPECT_FALSE(expected.empty()) << "the demo has a note in inspection";
        }
        // With a status, the waiting notes in that status only.
        const ApiResponse inStatus = api().get("/vek/v1/trans/grn?status=4&waiting=1&page_rows=500", token(user));
        for (const QJsonValue row : rows(inStatus))
            EXPECT_EQ(row[QStringLiteral("data_status")].toInt(), 4);
    }
    // An explicit waiting=0 must act like leaving the parameter out.
    EXPECT_EQ(rows(list("status=0&waiting=0&page_rows=500")).size(), all.size());
}

struct BadParameter {
    // Goes into the address unchanged, so reserved characters are already percent-encoded where
    // needed.
    const char* query;
    const char* field;
};

// Derives from GoogleTest's own class because its parameter is a pair of database and bad query,
// so the test body fetches the backend itself.
class NoteListParameterTest : public ::testing::TestWithParam<std::tuple<DbKind, BadParameter>> { };

TEST_P(NoteListParameterTest, ParametersThatDoNotFitAreRefusedByName)
{
    const auto [kind, bad] = GetParam();
    QString error;
    DemoBackend* backend = DemoBackend::get(kind, &error);
    ASSERT_NE(backend, nullptr) << error.toStdString();
    const ApiResponse response
        = backend->api().get(std::string("/vek/v1/trans/grn?") + bad.query, backend->token("clerk"));
    EXPECT_EQ(response.status, 400) << bad.query;
    EXPECT_TRUE(response.errorFields().contains(QLatin1String(bad.field))) << response.body;
}

// Combine runs the 13 queries on both databases, 26 tests in all. The values 9 and 501 lie just
// outside the accepted page sizes of 10 to 500. The start_date without is_date shows that a date
// is checked even when it does not filter.
INSTANTIATE_TEST_SUITE_P(Databases, NoteListParameterTest,
    ::testing::Combine(::testing::Values(DbKind::Sqlite, DbKind::Postgres),
        ::testing::Values(BadParameter { "page_rows=9", "page_rows" }, BadParameter { "page_rows=501", "page_rows" },
            BadParameter { "page_rows=20;DELETE", "page_rows" }, BadParameter { "page=0", "page" },
            BadParameter { "page=1.5", "page" }, BadParameter { "status=8", "status" },
            BadParameter { "status=1%20OR%201=1", "status" }, BadParameter { "is_date=2", "is_date" },
            BadParameter { "is_date=1&end_date=2025-01-01", "start_date" },
            BadParameter { "start_date=2025-13-01", "start_date" }, BadParameter { "cc_prj_id=-1", "cc_prj_id" },
            BadParameter { "cc_prj_id=x", "cc_prj_id" }, BadParameter { "waiting=2", "waiting" })));

// Whatever the search text holds, it is a value to look for, never a part of the statement.
TEST_P(NoteListTest, SearchTextIsOnlyEverSearchedFor)
{
    const ApiResponse before = list("status=0");
    const int total = paging(before)[QStringLiteral("total_rows")].toInt();
    // "%" and "_" are wildcards in LIKE, so unless they are escaped they would match nearly every
    // note instead of none. The quotes and brackets would change the statement if the text were
    // pasted into it.
    for (const QString& attack : { QStringLiteral("' OR '1'='1"), QStringLiteral("%"), QStringLiteral("_"),
             QStringLiteral("x'; DROP TABLE grn; --"), QStringLiteral("\\"), QStringLiteral("GRN%' OR grn_no LIKE '%"),
             QStringLiteral("1) OR (1=1") }) {
        const ApiResponse response = list("status=0&q=" + encoded(attack));
        ASSERT_EQ(response.status, 200) << attack.toStdString();
        EXPECT_TRUE(rows(response).isEmpty()) << attack.toStdString();
    }
    // The same total as before shows that the table is still there and no note was lost.
    EXPECT_EQ(paging(list("status=0"))[QStringLiteral("total_rows")].toInt(), total);
}

INSTANTIATE_TEST_SUITE_P(Databases, NoteListTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
