#pragma once
// The REST routines the screens reach the backend with. Each one returns when its request
// is done (the windows repaint meanwhile; user input is dropped, not replayed). On success
// it fills its record sets and then runs the completion callback; on failure the record
// sets keep what they held, the completion callback does not run, the failure is shown
// (through the error handler when one is given, otherwise through the default error sink,
// the host's error box) and the error callback runs. The routine owns the parameter bag
// and table list it is given. Every argument after the data may be empty.
//
// The two trailing flags: showBusy shows the wait cursor while the request runs;
// reportErrors shows a failure (when false, a failure is only logged and handed to the
// error callback). The result tells success; screens need not look at it.

#include "host/LirkExport.h"
#include "host/rest/RestCallbacks.h"
#include "host/rest/RestSettings.h"
#include "host/rest/THttpParams.h"
#include "host/rest/TPagingSink.h"
#include "host/rest/TRestError.h"
#include "host/rest/TRestErrorSink.h"
#include "host/rest/TRestResponse.h"
#include "host/rest/TTableList.h"

#include <QString>
#include <memory>

namespace lirk {

class TRecordSet;

/// Where the lookups of the host live on the backend.
inline constexpr const char* kDataStatusLookupPath = "/lirk/v1/lookup/data-status";
inline constexpr const char* kTrCodesLookupPath = "/lirk/v1/lookup/tr-codes";

/// GET of a list: the rows of the answer ("data", or a bare array) replace those of data;
/// the answer's "paging" block goes to pagination.
LIRK_EXPORT bool RestGet(const QString& path, TRecordSet* data, std::unique_ptr<THttpParams> params = nullptr,
    TPagingSink* pagination = nullptr, TRestErrorSink* errorHandler = nullptr, TCompleteProc onComplete = nullptr,
    TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

/// GET of a document: every table is filled from its key (ttMaster from an object,
/// ttDetail from an array), all or none; read-only afterwards when readOnly is true.
LIRK_EXPORT bool RestGetDetail(const QString& path, std::unique_ptr<TTableList> tables, bool readOnly,
    std::unique_ptr<THttpParams> params = nullptr, TRestErrorSink* errorHandler = nullptr,
    TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

/// POST of the document {"key": ..., ...} built from the tables.
LIRK_EXPORT bool RestPost(const QString& path, std::unique_ptr<TTableList> tables,
    std::unique_ptr<THttpParams> params = nullptr, TRestErrorSink* errorHandler = nullptr,
    TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

/// PATCH of the document built from the tables.
LIRK_EXPORT bool RestPatch(const QString& path, std::unique_ptr<TTableList> tables,
    std::unique_ptr<THttpParams> params = nullptr, TRestErrorSink* errorHandler = nullptr,
    TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

/// PATCH of a JSON text as it is (it must be well-formed JSON).
LIRK_EXPORT bool RestPatch(const QString& path, const QString& jsonText, std::unique_ptr<THttpParams> params = nullptr,
    TRestErrorSink* errorHandler = nullptr, TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr,
    bool showBusy = true, bool reportErrors = true);

LIRK_EXPORT bool RestDelete(const QString& path, std::unique_ptr<THttpParams> params = nullptr,
    TRestErrorSink* errorHandler = nullptr, TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr,
    bool showBusy = true, bool reportErrors = true);

/// GET of a lookup list into data. path may lack its leading "/"; queryText holds literal
/// pairs ("mode=lookup") sent before the bag's. Read-only afterwards when readOnly is true.
LIRK_EXPORT bool RestLookup(const QString& path, TRecordSet* data, bool readOnly, const QString& queryText,
    std::unique_ptr<THttpParams> params = nullptr, TRestErrorSink* errorHandler = nullptr,
    TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

/// The data statuses of statusKey: GET kDataStatusLookupPath with "key", "number" and,
/// when text is not empty, "q" (a filter on the names).
LIRK_EXPORT bool RestLookupDataStatus(int number, const QString& statusKey, TRecordSet* data, bool readOnly,
    const QString& text, std::unique_ptr<THttpParams> params = nullptr, TRestErrorSink* errorHandler = nullptr,
    TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

/// The transaction codes of code: GET kTrCodesLookupPath with "code". With addAllItem the
/// list starts with the entry {"tr_code":"All","tr_name":"All"}.
LIRK_EXPORT bool RestLookupTrCodes(const QString& code, TRecordSet* data, bool addAllItem, bool readOnly,
    std::unique_ptr<THttpParams> params = nullptr, TRestErrorSink* errorHandler = nullptr,
    TCompleteProc onComplete = nullptr, TErrorProc onError = nullptr, bool showBusy = true, bool reportErrors = true);

} // namespace lirk
