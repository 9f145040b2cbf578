#pragma once
// A note as a client sends it for create or update, checked member by member. Only the
// members a clerk may set are read; numbers, statuses, totals and audit members are the
// backend's and are ignored when sent. An absent header member keeps its stored value on
// update; null clears it. A line is always taken whole.

#include "backend/http/JsonReader.h"
#include "core/Quantity.h"

#include <QJsonObject>
#include <vector>

namespace backend {

struct NoteLineDraft {
    /// Path prefix of the line in the body ("details[2]"), for error messages.
    QString path;
    std::optional<qint64> grnDetId;
    qint32 poDetId = 0;
    core::Quantity qtyReceived;
    core::Quantity qtyRejected;
    std::optional<QString> prodNo;
    std::optional<QDate> expiryDate;
    std::optional<QString> itemStatus;
    std::optional<QString> inspectRemarks;
};

struct NoteDraft {
    Member<qint32> poId;
    Member<QDate> grnDate;
    Member<qint32> delvLocId;
    Member<QDate> delvDate;
    Member<QString> delvNoteNo;
    Member<qint32> receivedBy;
    Member<qint32> currId;
    Member<double> exRate;
    Member<double> vatPerc;
    Member<QString> notes;
    Member<QString> inspectNotes;
    Member<QDateTime> inspectDate;
    /// The caller's last-seen version; required on update.
    Member<QDateTime> dateUpd;

    bool hasDetails = false;
    std::vector<NoteLineDraft> lines;

    enum class Purpose { Create, Update };
    /// Reads {"master":{...},"details":[...],"auth":[...]}; throws 400 naming every bad member.
    static NoteDraft read(const QJsonObject& body, Purpose purpose);
};

} // namespace backend
