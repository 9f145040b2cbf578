/*
 * Lists, stores, serves and deletes the files attached to a note. Every handler first loads the
 * note through liveNote(), and those that change something also pass requireEditable(), inside the
 * same WriteTransaction as their change. Refusals are thrown as ApiError, which skips the commit()
 * at the end. list() and add() share kColumns and rowOf(), so a new file is answered in the same
 * form as a listed one.
 */
#include "backend/notes/AttachmentRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/SqlValues.h"
#include "backend/db/WriteTransaction.h"
#include "backend/http/ApiError.h"
#include "backend/http/FieldErrors.h"
#include "backend/http/HttpServer.h"
#include "backend/notes/NoteRecord.h"
#include "core/AttachmentType.h"
#include "core/NoteStatus.h"

#include <QJsonArray>
#include <QUrl>

namespace backend {

namespace {

// rowOf() reads these by position, 0 to 6, so a column added or moved here must be followed there.
// The aliases a and u come from the queries that insert this text.
constexpr auto kColumns = u"a.attachment_id, a.grn_id, a.file_name, a.content_type, a.size_bytes,"
                          u" @stamp(a.date_ins), u.full_name";

// uploaded_by is an explicit JSON null when the LEFT JOIN finds no user or the user has no name,
// rather than an empty text.
QJsonObject rowOf(const SqlResult& row)
{
    return QJsonObject { { QStringLiteral("attachment_id"), row.integer(0) },
        { QStringLiteral("grn_id"), row.integer(1) }, { QStringLiteral("file_name"), row.text(2) },
        { QStringLiteral("content_type"), row.text(3) }, { QStringLiteral("size_bytes"), row.integer(4) },
        { QStringLiteral("date_ins"), row.text(5) },
        { QStringLiteral("uploaded_by"), row.isNull(6) ? QJsonValue() : QJsonValue(row.text(6)) } };
}

// Turns an empty result of load() into a not-found error, so callers always get a record to work
// with.
NoteRecord liveNote(Database& database, qint32 grnId)
{
    auto record = NoteRecord::load(database, grnId);
    if (!record)
        throw ApiError::notFound(QStringLiteral("There is no note %1.").arg(grnId));
    return *record;
}

// Any status besides Open and InInspection is answered as a conflict that names the note's present
// status.
void requireEditable(const NoteRecord& note)
{
    if (note.status != core::note::Open && note.status != core::note::InInspection)
        throw ApiError::conflict(QStringLiteral("not_editable"),
            QStringLiteral("The note %1 is %2; files are added and removed only while a note is Open or In "
                           "Inspection.")
                .arg(note.grnNo, note.statusName));
}

/// The name as shown and offered when saved: the last part of a path, without control characters.
QString fileName(const ApiRequest& request)
{
    FieldErrors errors;
    QString name = request.query().text("name", 255, errors).trimmed();
    errors.throwIfAny();
    // Cuts after the last slash or backslash, whichever comes later: "C:\scans\note.pdf" becomes
    // "note.pdf". Without either, both searches give -1 and the cut starts at 0, keeping the whole
    // name.
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // Format characters are refused as well because they are invisible yet can change how a name
    // reads, as the right-to-left override does.
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            throw ApiError::badRequest(QStringLiteral("The file name holds a control character."),
                QJsonObject { { QStringLiteral("name"), QStringLiteral("holds a control character") } });
    // Checked after the cut, since a name such as "scans/" is empty only then. A missing parameter
    // ends up here too.
    if (name.isEmpty() || name == u"." || name == u"..")
        throw ApiError::badRequest(QStringLiteral("Name the file (the query parameter name)."),
            QJsonObject { { QStringLiteral("name"), QStringLiteral("is required") } });
    return name;
}

Reply list(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    Database& database = Database::current();
    liveNote(database, grnId);
    auto rows
        = database.run(QStringLiteral("SELECT %1 FROM grn_attachments a LEFT JOIN users u ON u.user_id = a.user_ins"
                                      " WHERE a.grn_id = ? ORDER BY a.attachment_id")
                           .arg(QStringView(kColumns)),
            { grnId });
    QJsonArray data;
    while (rows.next())
        data.append(rowOf(rows));
    return Reply::json(QJsonObject { { QStringLiteral("data"), data } });
}

Reply add(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    const QString name = fileName(request);
    const QByteArray bytes = request.body();
    if (bytes.isEmpty())
        throw ApiError::badRequest(QStringLiteral("The file is empty."));
    // The message states the limit in words, so it has to change along with kMaxBytes.
    if (static_cast<std::size_t>(bytes.size()) > AttachmentRoutes::kMaxBytes)
        throw ApiError(413, QStringLiteral("payload_too_large"), QStringLiteral("A file may hold at most 10 MB."));
    // The type comes from the bytes themselves, not from the name or a request header. It is
    // stored with the file and later sent by content(). These checks need no database, so they run
    // before the transaction begins.
    const QString type = core::attachment::contentTypeOf(bytes);
    if (type.isEmpty())
        throw ApiError(415, QStringLiteral("unsupported_media_type"),
            QStringLiteral("\"%1\" is neither a PNG or JPEG picture nor a PDF.").arg(name));

    Database& database = Database::current();
    WriteTransaction transaction(database);
    const NoteRecord note = liveNote(database, grnId);
    requireEditable(note);
    {
        // Counts inside the transaction that also inserts. A note already holding kMaxPerNote
        // files is refused, so the last one accepted brings it exactly to the limit.
        auto count = database.run(u"SELECT COUNT(*) FROM grn_attachments WHERE grn_id = ?", { grnId });
        if (count.next() && count.integer(0) >= AttachmentRoutes::kMaxPerNote)
            throw ApiError::conflict(QStringLiteral("too_many_attachments"),
                QStringLiteral("The note %1 already has %2 files, the most a note may have.")
                    .arg(note.grnNo)
                    .arg(AttachmentRoutes::kMaxPerNote));
    }
    qint64 id = 0;
    {
        // RETURNING hands back the new id, which the query below needs to read the row again with
        // the uploader's name joined in.
        auto inserted = database.run(u"INSERT INTO grn_attachments (grn_id, file_name, content_type, size_bytes,"
                                     u" content, user_ins, date_ins) VALUES (?, ?, ?, ?, ?, ?, ?)"
                                     u" RETURNING attachment_id",
            { grnId, name, type, static_cast<qint64>(bytes.size()), bytes, request.session().userId,
                sql::stamp(sql::now()) });
        inserted.next();
        id = inserted.integer(0);
    }
    auto row
        = database.run(QStringLiteral("SELECT %1 FROM grn_attachments a LEFT JOIN users u ON u.user_id = a.user_ins"
                                      " WHERE a.attachment_id = ?")
                           .arg(QStringView(kColumns)),
            { id });
    row.next();
    Reply reply = Reply::json(rowOf(row), 201);
    // Committed only once the reply is complete, so a failure while reading the row back does not
    // leave a stored file behind an error answer.
    transaction.commit();
    return reply;
}

Reply content(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    const qint32 id = request.pathId(2, QStringLiteral("file"));
    Database& database = Database::current();
    liveNote(database, grnId);
    // Asking for both ids means a file is found only under the note it belongs to; the id of
    // another note's file answers not found.
    auto row = database.run(
        u"SELECT file_name, content_type, content FROM grn_attachments WHERE attachment_id = ? AND grn_id = ?",
        { id, grnId });
    if (!row.next())
        throw ApiError::notFound(QStringLiteral("The note %1 has no file %2.").arg(grnId).arg(id));
    Reply reply;
    reply.body = row.value(2).toByteArray();
    reply.headers.emplace_back("Content-Type", row.text(1).toStdString());
    // The type was checked from the bytes; a browser is not to guess another.
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // "attachment" has the browser save the file instead of showing it. The filename* form carries
    // UTF-8 as percent codes, so "nota é.pdf" is sent as nota%20%C3%A9.pdf and quotes or line
    // breaks cannot end up raw in the header.
    reply.headers.emplace_back(
        "Content-Disposition", "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(row.text(0)).toStdString());
    return reply;
}

Reply remove(const ApiRequest& request)
{
    const qint32 grnId = request.pathId(1, QStringLiteral("note"));
    const qint32 id = request.pathId(2, QStringLiteral("file"));
    Database& database = Database::current();
    WriteTransaction transaction(database);
    requireEditable(liveNote(database, grnId));
    auto removed = database.run(u"DELETE FROM grn_attachments WHERE attachment_id = ? AND grn_id = ?", { id, grnId });
    // The DELETE itself shows whether the file existed under this note, so no query is needed
    // beforehand.
    if (removed.rowsAffected() < 1)
        throw ApiError::notFound(QStringLiteral("The note %1 has no file %2.").arg(grnId).arg(id));
    transaction.commit();
    return Reply::json(QJsonObject { { QStringLiteral("attachment_id"), id }, { QStringLiteral("deleted"), true } });
}

} // namespace

// The bracketed groups are what pathId() reads: 1 is the note, 2 the file. Reordering them in a
// pattern would swap the ids in the handlers.
void AttachmentRoutes::install(HttpServer& server)
{
    server.get("/vek/v1/trans/grn/([^/]+)/attachments", list);
    server.post("/vek/v1/trans/grn/([^/]+)/attachments", add, kMaxBytes);
    server.get("/vek/v1/trans/grn/([^/]+)/attachments/([^/]+)", content);
    server.remove("/vek/v1/trans/grn/([^/]+)/attachments/([^/]+)", remove);
}

} // namespace backend
