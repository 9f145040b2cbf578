#pragma once
// One page of the note list, with the filters the list screen sends: "q" (in note number,
// order number and vendor name), "cc_prj_id" (0 = every project), "is_date" with
// "start_date" and "end_date" (note date, both ends included), "status" (0 = every
// status; a search naming one note's whole number finds it whatever the status), "waiting"
// (1: only the notes whose next step in their chain names the caller) and "page"/"page_rows".

#include "backend/base/PageRequest.h"
#include "backend/http/DateRangeParams.h"

#include <QDate>
#include <QJsonObject>

namespace backend {

class Database;

struct NoteListFilter {
    QString search;
    qint32 ccPrjId = 0;
    DateRangeParams dates;
    int status = 0;
    /// The user whose turn it is in the notes' chains; 0 for any.
    qint32 waitingFor = 0;
    PageRequest page;
    /// The language the status names are answered in ("en", "id"); not a filter.
    QString language = QStringLiteral("en");

    /// Throws 400 naming every parameter that does not fit; "waiting" is for callerId.
    static NoteListFilter read(const QueryParams& query, qint32 callerId);
};

class NoteListQuery {
public:
    /// {"data":[...], "paging":{...}}, written.
    static QByteArray run(Database& database, const NoteListFilter& filter);
};

} // namespace backend
