// Who may do what to a note: every (user, status, act) outcome on one table, with the
// note's creator and the site's self-approval setting as its further columns. Each outcome
// is checked twice: the act itself (200 taken, 403 not this user's, 409 not in this
// status) and the note's `allowed_steps` as the same user reads it, which must name the
// act exactly when it is taken.
#include "core/StatusChange.h"
#include "tests/backend/BackendFixture.h"
#include "tests/backend/OwnBackend.h"
#include "tests/support/PrintTo.h"

#include <QJsonDocument>
#include <QStringList>
#include <map>

namespace {

// These are kinds of request, not the step names of the server: Approve stands for three
// differently named steps, which actName() tells apart by status. A new value needs a case in both
// actName() and take().
enum class Act { Edit, Delete, Open, Release, Inspection, Approve, Reject };

// Each outcome is tried by these users in this order. The names in Outcome::takers must be spelled
// as here, since they are compared whole, and a taker missing from this list would never be tried.
constexpr const char* kUsers[] = { "admin", "clerk", "inspector", "reviewer", "approver" };

// One row gives the expected answer for all users at once. A user named in `takers` gets 200, and
// one left out gets 403; where `takers` is null, everyone gets 409, the administrator included.
struct Outcome {
    const char* creator;
    bool selfApproval; // the site's --allow-self-approval
    // From 1 to 7, as noteIn() can reach them. Status 7 is the rejected note, entered from 3 and
    // not by passing through 6.
    int status;
    Act act;
    /// The users who may take it, or nullptr when the status does not allow it at all.
    const char* takers;
};

// The creator "clerk" row set is the whole grid; the others show where the creator and the
// setting change it.
const Outcome kOutcomes[] = {
    { "clerk", false, 1, Act::Edit, "admin clerk" },
    { "clerk", false, 1, Act::Delete, "admin clerk" },
    { "clerk", false, 1, Act::Open, nullptr },
    { "clerk", false, 1, Act::Release, "admin clerk" },
    { "clerk", false, 1, Act::Inspection, nullptr },
    { "clerk", false, 1, Act::Approve, nullptr },
    { "clerk", false, 1, Act::Reject, nullptr },
    { "clerk", false, 2, Act::Edit, nullptr },
    { "clerk", false, 2, Act::Delete, nullptr },
    { "clerk", false, 2, Act::Open, "admin clerk" },
    { "clerk", false, 2, Act::Release, nullptr },
    { "clerk", false, 2, Act::Inspection, "admin inspector" },
    { "clerk", false, 2, Act::Approve, nullptr },
    { "clerk", false, 2, Act::Reject, nullptr },
    { "clerk", false, 3, Act::Edit, "admin inspector" },
    { "clerk", false, 3, Act::Delete, nullptr },
    { "clerk", false, 3, Act::Open, nullptr },
    { "clerk", false, 3, Act::Release, "admin clerk" },
    { "clerk", false, 3, Act::Inspection, nullptr },
    { "clerk", false, 3, Act::Approve, "admin inspector" },
    { "clerk", false, 3, Act::Reject, "admin inspector" },
    { "clerk", false, 4, Act::Edit, nullptr },
    { "clerk", false, 4, Act::Delete, nullptr },
    { "clerk", false, 4, Act::Open, nullptr },
    { "clerk", false, 4, Act::Release, nullptr },
    { "clerk", false, 4, Act::Inspection, nullptr },
    { "clerk", false, 4, Act::Approve, "admin reviewer" },
    { "clerk", false, 4, Act::Reject, "admin reviewer" },
    { "clerk", false, 5, Act::Edit, nullptr },
    { "clerk", false, 5, Act::Delete, nullptr },
    { "clerk", false, 5, Act::Open, nullptr },
    { "clerk", false, 5, Act::Release, nullptr },
    { "clerk", false, 5, Act::Inspection, nullptr },
    { "clerk", false, 5, Act::Approve, "admin approver" },
    { "clerk", false, 5, Act::Reject, "admin approver" },
    { "clerk", false, 6, Act::Edit, nullptr },
    { "clerk", false, 6, Act::Delete, nullptr },
    { "clerk", false, 6, Act::Open, nullptr },
    { "clerk", false, 6, Act::Release, nullptr },
    { "clerk", false, 6, Act::Inspection, nullptr },
    { "clerk", false, 6, Act::Approve, nullptr },
    { "clerk", false, 6, Act::Reject, "admin approver" },
    { "clerk", false, 7, Act::Edit, nullptr },
    { "clerk", false, 7, Act::Delete, nullptr },
    { "clerk", false, 7, Act::Open, nullptr },
    { "clerk", false, 7, Act::Release, nullptr },
    { "clerk", false, 7, Act::Inspection, nullptr },
    { "clerk", false, 7, Act::Approve, nullptr },
    { "clerk", false, 7, Act::Reject, nullptr },
    // A creator without a role edits and deletes his Open note, and takes no approval step
    // of it; an administrator's own note is approved by the chain only.
    { "reviewer", false, 1, Act::Edit, "admin clerk reviewer" },
    { "reviewer", false, 1, Act::Delete, "admin clerk reviewer" },
    { "reviewer", false, 1, Act::Release, "admin clerk" },
    { "reviewer", false, 4, Act::Approve, "admin" },
    { "reviewer", false, 4, Act::Reject, "admin" },
    { "inspector", false, 2, Act::Inspection, "admin inspector" },
    { "inspector", false, 3, Act::Edit, "admin inspector" },
    { "inspector", false, 3, Act::Approve, "admin" },
    { "admin", false, 3, Act::Approve, "inspector" },
    { "admin", false, 5, Act::Reject, "approver" },
    // The site that allows self-approval.
    { "reviewer", true, 4, Act::Approve, "admin reviewer" },
    { "reviewer", true, 4, Act::Reject, "admin reviewer" },
    { "admin", true, 3, Act::Approve, "admin inspector" },
    { "clerk", true, 1, Act::Edit, "admin clerk" },
};

const char* actName(Act act, int status)
{
    switch (act) {
    case Act::Edit:
        return "edit";
    case Act::Delete:
        return "delete";
    case Act::Open:
        return "open";
    case Act::Release:
        return "release";
    case Act::Inspection:
        return "inspection";
    case Act::Approve:
        // The same request has another step name at each stage: "complete" in 3, "review" in 4 and
        // "approve" in 5. Statuses that allow no approval also fall to "approve", which
        // allowed_steps must then not contain.
        return status == 3 ? "complete" : status == 4 ? "review" : "approve";
    case Act::Reject:
        return "reject";
    }
    return "";
}

/// One backend: the shared demo backend, or one of the test's own with other settings.
class Site {
public:
    explicit Site(const ApiClient& api, std::function<QString(const QString&)> login)
        : m_api(api)
        , m_login(std::move(login))
    {
    }

    const ApiClient& api() const { return m_api; }

    QString token(const char* user)
    {
        // operator[] puts in an empty string at the first request for a user, and the reference
        // lets the login fill it in place. Later calls reuse the token, so a user logs in once per
        // Site as long as the login gives a token.
        QString& token = m_tokens[QLatin1String(user)];
        if (token.isEmpty())
            token = m_login(QLatin1String(user));
        return token;
    }

    QJsonObject document(qint64 id, const char* user)
    {
        // The reader matters: allowed_steps in the answer is that of the user whose token is sent,
        // so the document has to be read as the user who then acts.
        return m_api.get("/vek/v1/trans/grn/" + std::to_string(id), token(user)).json;
    }

    /// A note `creator` made, walked to `status` by the people the demo chain names.
    qint64 noteIn(const char* creator, int status)
    {
        const qint64 id = create(creator);
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // After a failed step the walk goes on, and the status check at the end reports the note
        // as well.
        const auto step = [&](const std::string& suffix, const QByteArray& body, const char* user) {
            const ApiResponse response = m_api.patch(path(id) + suffix, body, token(user));
            EXPECT_EQ(response.status, 200) << suffix << ' ' << response.body;
            return response;
        };
        const auto decide = [&](bool approve, const char* user) {
            core::note::StatusChange change;
            change.approve = approve;
            step("/status", change.toJson(), user);
        };
        // The clerk releases whoever the creator is, because releasing needs a role that a creator
        // such as "reviewer" does not have.
        if (status >= 2)
            step("/status", core::note::StatusChange::direct(2).toJson(), "clerk");
        if (status >= 3) {
            const QJsonObject master = document(id, "inspector")[QStringLiteral("master")].toObject();
            step("/inspection", toJson({ { QStringLiteral("po_id"), master[QStringLiteral("po_id")] } }), "inspector");
            // An empty suffix patches the note itself. inspectionNote() reads the note again here,
            // after the inspection step, so the date_upd it sends is the current one.
            step("", inspectionNote(id), "inspector");
        }
        const char* deciders[] = { "inspector", "reviewer", "approver" };
        // For status 5 the loop runs with s = 3 and 4, so the inspector and then the reviewer
        // approve. For 7 the bound is 3 and nobody approves, which leaves the note in 3 for the
        // rejection below. Without self-approval a decider may not be the creator: a table row
        // with creator "reviewer" and status 5 would fail on the way there.
        for (int s = 3; s < (status == 7 ? 3 : status); ++s)
            decide(true, deciders[s - 3]);
        if (status == 7)
            decide(false, "inspector");
        EXPECT_EQ(document(id, "clerk")[QStringLiteral("master")][QStringLiteral("data_status")].toInt(), status);
        return id;
    }

    // Sends the request of the act and returns the answer unchecked, since a refusal is as much an
    // expected outcome as a success. The caller compares the status.
    ApiResponse take(qint64 id, Act act, const char* user)
    {
        core::note::StatusChange change;
        switch (act) {
        case Act::Edit: {
            // The date_upd sent with the edit is read just before it, so the edit names the state
            // of the note as it stands now.
            const QJsonObject master = document(id, user)[QStringLiteral("master")].toObject();
            return m_api.patch(path(id),
                toJson({ { QStringLiteral("master"),
                    QJsonObject { { QStringLiteral("date_upd"), master[QStringLiteral("date_upd")] },
                        { QStringLiteral("notes"), QStringLiteral("Changed by %1").arg(QLatin1String(user)) } } } }),
                token(user));
        }
        case Act::Delete:
            return m_api.remove(path(id), token(user));
        case Act::Open:
            return m_api.patch(path(id) + "/status", core::note::StatusChange::direct(1).toJson(), token(user));
        // The same request serves two rows of the table: from status 1 it releases the note, and
        // from 3 it takes the note back to 2.
        case Act::Release:
            return m_api.patch(path(id) + "/status", core::note::StatusChange::direct(2).toJson(), token(user));
        case Act::Inspection: {
            const QJsonObject master = document(id, user)[QStringLiteral("master")].toObject();
            return m_api.patch(path(id) + "/inspection",
                toJson({ { QStringLiteral("po_id"), master[QStringLiteral("po_id")] } }), token(user));
        }
        case Act::Approve:
        case Act::Reject:
            // Approve and Reject differ only in this flag. Which stage is decided follows from the
            // status the note is in, not from the request.
            change.approve = act == Act::Approve;
            change.comment = QStringLiteral("Seen.");
            return m_api.patch(path(id) + "/status", change.toJson(), token(user));
        }
        return {};
    }

private:
    static std::string path(qint64 id) { return "/vek/v1/trans/grn/" + std::to_string(id); }

    qint64 create(const char* creator)
    {
        // The body is built once per Site, from the first order found and its first line, and is
        // then posted again for each note. The lookups run as the clerk whoever the creator is;
        // only the token of the post makes `creator` the creator.
        if (m_order.isEmpty()) {
            const ApiResponse browse = m_api.get("/vek/v1/trans/grn/po/browse?q=PO-2503-001", token("clerk"));
            const QJsonObject order = browse.json[QStringLiteral("data")].toArray().at(0).toObject();
            const ApiResponse items = m_api.get(
                "/vek/v1/trans/grn/po/items?po_id=" + std::to_string(order[QStringLiteral("po_id")].toInt()),
                token("clerk"));
            const QJsonObject line = items.json[QStringLiteral("data")].toArray().at(0).toObject();
            m_order = QJsonObject { { QStringLiteral("master"),
                                        QJsonObject { { QStringLiteral("po_id"), order[QStringLiteral("po_id")] },
                                            { QStringLiteral("vat_perc"), 11 } } },
                { QStringLiteral("details"),
                    QJsonArray { QJsonObject { { QStringLiteral("po_det_id"), line[QStringLiteral("po_det_id")] },
                        { QStringLiteral("qty_received"), 1 } } } } };
        }
        const ApiResponse created = m_api.post("/vek/v1/trans/grn", toJson(m_order), token(creator));
        EXPECT_EQ(created.status, 201) << created.body;
        return idOf(created.json);
    }

    QByteArray inspectionNote(qint64 id)
    {
        const QJsonObject master = document(id, "inspector")[QStringLiteral("master")].toObject();
        return toJson({ { QStringLiteral("master"),
            QJsonObject { { QStringLiteral("date_upd"), master[QStringLiteral("date_upd")] },
                { QStringLiteral("inspect_notes"), QStringLiteral("Checked on arrival.") } } } });
    }

    // Kept by reference, so the client must outlive the Site. In the test `own` is declared before
    // selfApproving and is therefore destroyed after it.
    const ApiClient& m_api;
    std::function<QString(const QString&)> m_login;
    std::map<QString, QString> m_tokens;
    QJsonObject m_order;
};

} // namespace

class RightsTest : public BackendTest { };

TEST_P(RightsTest, EveryUserStatusAndActHasOneOutcomeAndAllowedStepsSaysIt)
{
    // The temporary byte array behind constData() lives until the end of the full expression,
    // which covers the call to token().
    Site shared(api(), [this](const QString& user) { return token(user.toLatin1().constData()); });
    OwnBackend own;
    QString error;
    // Nothing below can work without the second backend, so a failed start ends the test here. It
    // runs on the same kind of database as the shared one.
    ASSERT_TRUE(own.start(GetParam(), { QStringLiteral("--allow-self-approval") }, &error)) << error.toStdString();
    Site selfApproving(own.api(), [&own](const QString& user) { return own.token(user); });

    // A refusal changes nothing, so one note serves every refused try; a taken act uses
    // its note up.
    std::map<std::tuple<bool, std::string, int>, qint64> unused;
    for (const Outcome& outcome : kOutcomes) {
        Site& site = outcome.selfApproval ? selfApproving : shared;
        // A null `takers` becomes an empty list, so `may` is false for every user of such a row.
        const QStringList takers
            = QString::fromLatin1(outcome.takers ? outcome.takers : "").split(u' ', Qt::SkipEmptyParts);
        for (const char* user : kUsers) {
            const std::string name = actName(outcome.act, outcome.status);
            SCOPED_TRACE(name + " in " + std::to_string(outcome.status) + " by " + user + " on a note of "
                + outcome.creator + (outcome.selfApproval ? ", self-approval allowed" : ""));
            // The act is not part of the key, so a note left over from one row serves the next row
            // of the same state. In the first row admin and clerk each use up a note, the other
            // three users are refused on a third, and admin then deletes that third note in the
            // second row.
            const auto key = std::make_tuple(outcome.selfApproval, std::string(outcome.creator), outcome.status);
            auto found = unused.find(key);
            if (found == unused.end())
                found = unused.emplace(key, site.noteIn(outcome.creator, outcome.status)).first;
            const qint64 id = found->second;
            const bool may = takers.contains(QLatin1String(user));

            const QJsonObject before = site.document(id, user);
            const QJsonArray allowed = before[QStringLiteral("allowed_steps")].toArray();
            // Compares both ways: a step offered to a user who may not take it fails just as a
            // missing one does.
            EXPECT_EQ(allowed.contains(QLatin1String(name.c_str())), may)
                << QJsonDocument(allowed).toJson(QJsonDocument::Compact).toStdString();

            const ApiResponse response = site.take(id, outcome.act, user);
            if (may) {
                EXPECT_EQ(response.status, 200) << response.body;
                // Even an edit, which leaves the status as it was, has changed the note, so the
                // entry goes and the next try makes a fresh one. `id` is a copy and does not
                // depend on the erased entry.
                unused.erase(found);
                continue;
            }
            // The status counts before the user's rights: the approver's edit gets 403 in status
            // 1, where others may edit, but 409 in status 2, where nobody may.
            EXPECT_EQ(response.status, outcome.takers ? 403 : 409) << response.body;
            // The string_view makes this a comparison of the text; two plain char pointers would
            // compare addresses. The message is expected even for the clerk, who is no taker of
            // any approval or rejection in the table.
            if (outcome.takers && outcome.creator == std::string_view(user)
                && (outcome.act == Act::Approve || outcome.act == Act::Reject)) {
                EXPECT_TRUE(response.json[QStringLiteral("error")][QStringLiteral("message")].toString().contains(
                    QStringLiteral("you created this note")))
                    << response.body;
            }
            // The whole document is compared, so a changed date_upd or allowed_steps would fail as
            // well as a changed status.
            EXPECT_EQ(site.document(id, user), before) << "a refusal writes nothing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, RightsTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
