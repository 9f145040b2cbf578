/*
 * Binds the note paths to their handlers. A handler reads the path id and the body first and
 * throws on what does not fit; only then does a write enter IdempotencyStore::runOnce, whose
 * callback does the work through NoteWriter or NoteWorkflow. Except for delete, the callback
 * answers with the note read back through the same database handle, so the client gets the changed
 * note and the steps now open to the caller. Reads use Database::current() directly.
 */
#include "backend/notes/NoteRoutes.h"

#include "backend/db/Database.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"
#include "backend/masters/LocalNames.h"
#include "backend/notes/IdempotencyStore.h"
#include "backend/notes/NoteListQuery.h"
#include "backend/notes/NoteReader.h"
#include "backend/notes/NoteRights.h"
#include "backend/notes/NoteWorkflow.h"
#include "backend/notes/NoteWriter.h"
#include "core/NoteStatus.h"

#include <QJsonDocument>

namespace backend {

namespace {

/// The note as the caller may act on it: the document, its status names in the language
/// the request asks for, and the steps open to him now.
Reply documentReply(Database& database, const ApiRequest& request, qint32 grnId, int status = 200)
{
    const Session& caller = request.session();
    auto document = NoteReader::document(database, grnId, RequestedLanguage(request.header("Accept-Language")));
    if (!document)
        throw ApiError::notFound(QStringLiteral("There is no note %1.").arg(grnId));
    // The written document is one object whose members go by name: the caller's steps
    // come first.
    QByteArray text = std::move(*document);
    // Position 1 is just behind the opening brace, and the trailing comma relies on the document
    // having members of its own: {"auth":[]...} becomes {"allowed_steps":["edit"],"auth":[]...}.
    // NoteRights is built here, after any write, so the steps fit the new status.
    text.insert(1,
        "\"allowed_steps\":"
            + QJsonDocument(NoteRights(database, caller, grnId).allowedSteps()).toJson(QJsonDocument::Compact) + ',');
    return Reply::jsonText(std::move(text), status);
}

Reply list(const ApiRequest& request)
{
    NoteListFilter filter = NoteListFilter::read(request.query(), request.session().userId);
    // The language comes from a header and not from the query, so it is set separately from the
    // filters.
    filter.language = RequestedLanguage(request.header("Accept-Language"));
    return Reply::jsonText(NoteListQuery::run(Database::current(), filter));
}

Reply show(const ApiRequest& request)
{
    return documentReply(Database::current(), request, request.pathId(1, QStringLiteral("note")));
}

/// The answer of a create names where the new note lives.
Reply located(Reply reply, qint64 grnId)
{
    reply.headers.emplace_back("Location", "/vek/v1/trans/grn/" + std::to_string(grnId));
    return reply;
}

Reply create(const ApiRequest& request)
{
    // Read outside runOnce, so a body that does not fit is refused before anything is run or
    // stored.
    const NoteDraft draft = NoteDraft::read(request.bodyObject(), NoteDraft::Purpose::Create);
    Reply reply = IdempotencyStore::runOnce(request, [&](Database& database) {
        const qint32 grnId = NoteWriter(database).create(request.session(), draft);
        return documentReply(database, request, grnId, 201);
    });
    // Only a stored create is replayed, so its body is the note it made.
    const QJsonObject made = QJsonDocument::fromJson(reply.body).object();
    // On a replay the callback does not run and there is no id from the writer, so both cases take
    // it from the body. The Location header is added here, after runOnce, and so is on a replayed
    // answer too.
    return located(std::move(reply), made[QStringLiteral("master")][QStringLiteral("grn_id")].toInteger());
}

Reply update(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    const NoteDraft draft = NoteDraft::read(request.bodyObject(), NoteDraft::Purpose::Update);
    return IdempotencyStore::runOnce(request, [&](Database& database) {
        NoteWriter(database).update(request.session(), grnId, draft);
        return documentReply(database, request, grnId);
    });
}

Reply remove(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    return IdempotencyStore::runOnce(request, [&](Database& database) {
        NoteWriter(database).remove(request.session(), grnId);
        // The note cannot be read back here: NoteReader skips deleted notes, and documentReply
        // would turn the finished delete into a 404.
        return Reply::json(QJsonObject { { QStringLiteral("grn_id"), grnId }, { QStringLiteral("is_del"), true } });
    });
}

// Takes two kinds of request on one path: auth_action opens or releases the note, approval decides
// the step that is due. Errors are gathered so that one answer names every field that is wrong.
Reply changeStatus(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    FieldErrors errors;
    JsonReader body(request.bodyObject(), QString(), errors);
    const auto action = body.int32(QStringLiteral("auth_action"));
    const auto approval = body.text(QStringLiteral("approval"), 10);
    const auto comment = body.text(QStringLiteral("auth_comment"), 255);
    const auto trCode = body.text(QStringLiteral("tr_code"), 10);
    const auto fromStatus = body.int32(QStringLiteral("from_status"));
    if (action.value && *action.value != core::note::Open && *action.value != core::note::Released)
        errors.add(QStringLiteral("auth_action"), QStringLiteral("must be 1 (open) or 2 (release)"));
    if (approval.value && *approval.value != u"approve" && *approval.value != u"reject")
        errors.add(QStringLiteral("approval"), QStringLiteral("must be \"approve\" or \"reject\""));
    // Equal means both or neither were sent. With both, the error is put on approval; with an
    // empty body, on auth_action. It is skipped after an earlier error, since a field that could
    // not be read may have no value and would be reported as not sent.
    if (action.value.has_value() == approval.value.has_value() && errors.isEmpty())
        errors.add(action.value ? QStringLiteral("approval") : QStringLiteral("auth_action"),
            QStringLiteral("send either auth_action (1 or 2) or approval (\"approve\" or \"reject\")"));
    // Optional: it is the status the client last saw, and is handed on without a value when
    // absent.
    if (fromStatus.value && (*fromStatus.value < core::note::Open || *fromStatus.value > core::note::Rejected))
        errors.add(QStringLiteral("from_status"), QStringLiteral("must be a status from 1 to 7"));
    // Only checked; nothing further down uses it.
    if (trCode.value && *trCode.value != QLatin1String(core::note::kTrCode))
        errors.add(QStringLiteral("tr_code"), QStringLiteral("must be GRN"));
    errors.throwIfAny();

    return IdempotencyStore::runOnce(request, [&](Database& database) {
        NoteWorkflow workflow(database);
        // Past throwIfAny exactly one of the two is set, so the else branch can read approval
        // without a test. auth_comment matters only there; with auth_action it is accepted and
        // dropped.
        if (action.value)
            workflow.setStatus(request.session(), grnId, *action.value, fromStatus.value);
        else
            workflow.decide(request.session(), grnId,
                *approval.value == u"approve" ? NoteWorkflow::Verdict::Approve : NoteWorkflow::Verdict::Reject,
                comment.value.value_or(QString()), fromStatus.value);
        return documentReply(database, request, grnId);
    });
}

Reply inspect(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    FieldErrors errors;
    JsonReader body(request.bodyObject(), QString(), errors);
    // Required makes a missing po_id an error, which is why it can be read without a test after
    // throwIfAny. po_no may be left out and then goes on as an empty string.
    const auto poId = body.int32(QStringLiteral("po_id"), JsonReader::Need::Required);
    const auto poNo = body.text(QStringLiteral("po_no"), 30);
    errors.throwIfAny();

    return IdempotencyStore::runOnce(request, [&](Database& database) {
        NoteWorkflow(database).startInspection(request.session(), grnId, *poId.value, poNo.value.value_or(QString()));
        return documentReply(database, request, grnId);
    });
}

} // namespace

// The id group takes any single path segment, digits or not, so it is pathId in the handler that
// judges it. It cannot run across a slash, which keeps "/12/status" apart from the plain note
// path.
void NoteRoutes::install(HttpServer& server)
{
    server.get("/vek/v1/trans/grn", list);
    server.post("/vek/v1/trans/grn", create);
    server.patch("/vek/v1/trans/grn/([^/]+)/status", changeStatus);
    server.patch("/vek/v1/trans/grn/([^/]+)/inspection", inspect);
    // The paths of orders and of the receipt status are installed before these, so
    // "po" and "status" never reach the note id.
    server.get("/vek/v1/trans/grn/([^/]+)", show);
    server.patch("/vek/v1/trans/grn/([^/]+)", update);
    server.remove("/vek/v1/trans/grn/([^/]+)", remove);
}

} // namespace backend
