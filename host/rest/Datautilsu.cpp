/*
 * Runs the REST routines as one blocking sequence: build a TRestCall, send, check the answer, fill
 * the record sets, then complete. List reads and lookups describe their destination in a
 * ListTarget and go through getList and finishList; writes go through sendWrite, with sendTables
 * building the body from a table list. RestGetDetail has its own sequence because it fills several
 * tables together. Record sets can be destroyed while a request runs, so they are tested again
 * after Send and before they are used.
 */
#include "host/rest/Datautilsu.h"

#include "core/JsonParse.h"
#include "host/data/TRecordSet.h"
#include "host/rest/AnswerReader.h"
#include "host/rest/TRestCall.h"

#include <QJsonDocument>
#include <QPointer>

namespace lirk {

namespace {

// Where the rows of a list go and what is done to that set after the fill. It is made before the
// request and read after it, so it must not rely on the record set still being there.
struct ListTarget {
    // Becomes null by itself when the record set is destroyed during the request.
    QPointer<TRecordSet> Table;
    // Tells a caller who passed no record set, which is allowed, from one whose set has since been
    // destroyed; Table is null in both cases.
    bool Given = false;
    std::optional<bool> ReadOnlyAfter; // empty: as it was
    // A row put in front of the answer's rows unless one of them already has the same
    // value in LeadingKeyField (a backend may send the entry itself).
    QByteArray LeadingRow;
    QString LeadingKeyField;
    QVariant LeadingKeyValue;
};

// Locate moves the set's current row, so First puts it back at the start whether or not the value
// was found.
bool holdsRow(TRecordSet& table, const QString& field, const QVariant& value)
{
    const bool found = table.Locate(field, value);
    table.First();
    return found;
}

bool finishList(TRestCall& call, const TRestResponse& response, const ListTarget& target, TPagingSink* pagination,
    const TCompleteProc& onComplete)
{
    // Must come before anything reads Table: without it a destroyed set would look like a call
    // made without one, and the request would complete as a success.
    if (target.Given && !target.Table) {
        call.Abandon(QStringLiteral("the record set was destroyed while the request ran"));
        return false;
    }
    QString error;
    // Read before the fill, so that an empty ReadOnlyAfter can put the same state back afterwards.
    const bool wasReadOnly = target.Table && target.Table->ReadOnly();
    // Without a record set the answer is still checked, so a malformed one fails the call either
    // way.
    const std::optional<TListAnswer> answer = target.Table
        ? FillFromListAnswer(*target.Table, response.ContentRawBytes(), error)
        : ReadListAnswer(response.ContentRawBytes(), error);
    if (!answer)
        return call.FailBadBody(response, error);
    if (target.Table) {
        // The set already holds the answer's rows here, which lets holdsRow search them. Only when
        // the key is missing is the set filled a second time, from the same rows with the extra
        // one in front.
        if (!target.LeadingRow.isEmpty() && !holdsRow(*target.Table, target.LeadingKeyField, target.LeadingKeyValue)
            && !target.Table->FillFromJson(RowsWithLeadingRow(answer->Rows, target.LeadingRow), &error))
            return call.FailBadBody(response, error);
        target.Table->SetReadOnly(target.ReadOnlyAfter.value_or(wasReadOnly));
    }
    // Goes before Complete, so the completion callback already finds the new paging in the sink.
    // An answer without paging leaves the sink as it was.
    if (pagination && answer->Paging)
        pagination->SetPaging(*answer->Paging);
    return call.Complete(response, onComplete);
}

// The error callback moves into the call object, while the completion callback is only borrowed
// until finishList hands it to Complete. When Send gives no response, the target is not touched.
bool getList(const QString& path, const QString& queryText, const THttpParams* params, const ListTarget& target,
    TPagingSink* pagination, TRestErrorSink* handler, const TCompleteProc& onComplete, TErrorProc onError,
    bool showBusy, bool reportErrors)
{
    TRestCall call("GET", handler, std::move(onError), showBusy, reportErrors);
    const std::optional<TRestResponse> response = call.Send(path, queryText, params);
    if (!response)
        return false;
    return finishList(call, *response, target, pagination, onComplete);
}

// An empty body optional means the request is sent without a body, as RestDelete does; that
// differs from a body holding an empty text.
bool sendWrite(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
    const THttpParams* params, TRestErrorSink* handler, const TCompleteProc& onComplete, TErrorProc onError,
    bool showBusy, bool reportErrors)
{
    TRestCall call(method, handler, std::move(onError), showBusy, reportErrors);
    const std::optional<TRestResponse> response = call.Send(path, QString(), params, body);
    // A change that the server took is done, whatever its answer's body says.
    return response && call.Complete(*response, onComplete);
}

// A null table list sends no body at all, while a list without entries still goes through ToJson.
bool sendTables(const QByteArray& method, const QString& path, const TTableList* tables, const THttpParams* params,
    TRestErrorSink* handler, const TCompleteProc& onComplete, TErrorProc onError, bool showBusy, bool reportErrors)
{
    std::optional<QByteArray> body;
    if (tables) {
        for (const TTableEntry& entry : tables->Tables()) {
            // Tested for the whole list before ToJson runs, so one missing record set stops the
            // request instead of sending part of the document. The error callback may be moved
            // inside the loop because this branch returns at once.
            if (!entry.Table) {
                TRestCall call(method, handler, std::move(onError), showBusy, reportErrors);
                return call.FailInvalid(path,
                    QStringLiteral("There is no data for \"%1\". Nothing was sent to the server.").arg(entry.Key));
            }
        }
        body = tables->ToJson();
    }
    return sendWrite(method, path, body, params, handler, onComplete, std::move(onError), showBusy, reportErrors);
}

} // namespace

bool RestGet(const QString& path, TRecordSet* data, std::unique_ptr<THttpParams> params, TPagingSink* pagination,
    TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError, bool showBusy, bool reportErrors)
{
    // The empty third value leaves the set's read-only state as it was, unlike the lookups, which
    // set it.
    const ListTarget target { data, data != nullptr, std::nullopt, {}, {}, {} };
    return getList(path, QString(), params.get(), target, pagination, errorHandler, onComplete, std::move(onError),
        showBusy, reportErrors);
}

bool RestGetDetail(const QString& path, std::unique_ptr<TTableList> tables, bool readOnly,
    std::unique_ptr<THttpParams> params, TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError,
    bool showBusy, bool reportErrors)
{
    TRestCall call("GET", errorHandler, std::move(onError), showBusy, reportErrors);
    // Stands in for a missing table list, so the loops below simply do nothing; the answer must
    // still be a JSON object.
    const TTableList none;
    const TTableList& list = tables ? *tables : none;
    for (const TTableEntry& entry : list.Tables())
        if (!entry.Table)
            return call.FailInvalid(path,
                QStringLiteral("There is no record set for \"%1\". Nothing was sent to the server.").arg(entry.Key));

    const std::optional<TRestResponse> response = call.Send(path, QString(), params.get());
    if (!response)
        return false;
    // The same test as before the request, needed again because a table may have gone while Send
    // was waiting. One lost table gives up the whole document, before any other table is filled.
    for (const TTableEntry& entry : list.Tables()) {
        if (!entry.Table) {
            call.Abandon(
                QStringLiteral("the record set for \"%1\" was destroyed while the request ran").arg(entry.Key));
            return false;
        }
    }
    QString error;
    const std::optional<QList<QByteArrayView>> values = ReadDocument(response->ContentRawBytes(), list, error);
    if (!values)
        return call.FailBadBody(*response, error);
    // All or none: every table must take its value before the first one is changed.
    for (qsizetype i = 0; i < list.Count(); ++i) {
        if (!TrialFill(*list.Tables()[i].Table, (*values)[i], error))
            return call.FailBadBody(*response, QStringLiteral("\"%1\": %2").arg(list.Tables()[i].Key, error));
    }
    // A separate loop on purpose: joined with the trial loop, it would change the first table
    // before the second one had been tried.
    for (qsizetype i = 0; i < list.Count(); ++i) {
        TRecordSet& table = *list.Tables()[i].Table;
        if (!table.FillFromJson((*values)[i], &error))
            return call.FailBadBody(*response, QStringLiteral("\"%1\": %2").arg(list.Tables()[i].Key, error));
        table.SetReadOnly(readOnly);
    }
    return call.Complete(*response, onComplete);
}

bool RestPost(const QString& path, std::unique_ptr<TTableList> tables, std::unique_ptr<THttpParams> params,
    TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError, bool showBusy, bool reportErrors)
{
    // The helpers only borrow the table list and parameters; the unique_ptr arguments keep them
    // alive until the request is done and free them on return.
    return sendTables(
        "POST", path, tables.get(), params.get(), errorHandler, onComplete, std::move(onError), showBusy, reportErrors);
}

bool RestPatch(const QString& path, std::unique_ptr<TTableList> tables, std::unique_ptr<THttpParams> params,
    TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError, bool showBusy, bool reportErrors)
{
    return sendTables("PATCH", path, tables.get(), params.get(), errorHandler, onComplete, std::move(onError), showBusy,
        reportErrors);
}

bool RestPatch(const QString& path, const QString& jsonText, std::unique_ptr<THttpParams> params,
    TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError, bool showBusy, bool reportErrors)
{
    const QByteArray body = jsonText.toUtf8();
    core::json::Failure parse;
    // Parsed only as a check: the parsed value is dropped and the caller's text goes out as UTF-8
    // with its own spacing and member order. On malformed text no request is made, and the message
    // gives the line and column.
    if (!core::json::parse(body, &parse)) {
        TRestCall call("PATCH", errorHandler, std::move(onError), showBusy, reportErrors);
        return call.FailInvalid(path,
            QStringLiteral("The data to send is not well-formed (line %1, column %2: %3). "
                           "Nothing was sent to the server.")
                .arg(parse.line)
                .arg(parse.column)
                .arg(parse.reason));
    }
    return sendWrite(
        "PATCH", path, body, params.get(), errorHandler, onComplete, std::move(onError), showBusy, reportErrors);
}

bool RestDelete(const QString& path, std::unique_ptr<THttpParams> params, TRestErrorSink* errorHandler,
    TCompleteProc onComplete, TErrorProc onError, bool showBusy, bool reportErrors)
{
    return sendWrite("DELETE", path, std::nullopt, params.get(), errorHandler, onComplete, std::move(onError), showBusy,
        reportErrors);
}

bool RestLookup(const QString& path, TRecordSet* data, bool readOnly, const QString& queryText,
    std::unique_ptr<THttpParams> params, TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError,
    bool showBusy, bool reportErrors)
{
    // Lookups pass no paging sink, so a paging block in the answer is checked and then dropped.
    const ListTarget target { data, data != nullptr, readOnly, {}, {}, {} };
    return getList(path, queryText, params.get(), target, nullptr, errorHandler, onComplete, std::move(onError),
        showBusy, reportErrors);
}

bool RestLookupDataStatus(int number, const QString& statusKey, TRecordSet* data, bool readOnly, const QString& text,
    std::unique_ptr<THttpParams> params, TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError,
    bool showBusy, bool reportErrors)
{
    // A local bag puts the lookup's own parameters ahead of the caller's and leaves the caller's
    // bag unchanged. It can live on the stack because getList returns only when the request is
    // done.
    THttpParams all;
    all.AddParam(QStringLiteral("key"), statusKey, pdtString, ptQuery);
    all.AddParam(QStringLiteral("number"), number, pdtInteger, ptQuery);
    // Without a filter text, "q" is left out rather than sent empty.
    if (!text.isEmpty())
        all.AddParam(QStringLiteral("q"), text, pdtString, ptQuery);
    if (params)
        for (const THttpParam& p : params->Params())
            all.AddParam(p.Name, p.Value, p.DataType, p.ParamType);
    const ListTarget target { data, data != nullptr, readOnly, {}, {}, {} };
    return getList(QString::fromLatin1(kDataStatusLookupPath), QString(), &all, target, nullptr, errorHandler,
        onComplete, std::move(onError), showBusy, reportErrors);
}

bool RestLookupTrCodes(const QString& code, TRecordSet* data, bool addAllItem, bool readOnly,
    std::unique_ptr<THttpParams> params, TRestErrorSink* errorHandler, TCompleteProc onComplete, TErrorProc onError,
    bool showBusy, bool reportErrors)
{
    THttpParams all;
    all.AddParam(QStringLiteral("code"), code, pdtString, ptQuery);
    if (params)
        for (const THttpParam& p : params->Params())
            all.AddParam(p.Name, p.Value, p.DataType, p.ParamType);
    // With addAllItem, an answer holding only code "A1" ends up as "All", "A1"; if the backend
    // already sends a row with code "All", nothing is added and its place in the list is kept.
    // Without addAllItem the leading row is empty, and finishList then ignores the key field and
    // value. The key value must match the tr_code inside the row text, or the check would look for
    // the wrong entry.
    const ListTarget target { data, data != nullptr, readOnly,
        addAllItem ? QByteArray(R"({"tr_code":"All","tr_name":"All"})") : QByteArray(), QStringLiteral("tr_code"),
        QStringLiteral("All") };
    return getList(QString::fromLatin1(kTrCodesLookupPath), QString(), &all, target, nullptr, errorHandler, onComplete,
        std::move(onError), showBusy, reportErrors);
}

} // namespace lirk
