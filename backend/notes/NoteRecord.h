#pragma once
// A stored note's own header values, as the writers need them to check a change and to
// merge it: its status, version (date_upd) and the members a clerk may edit.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace backend {

class Database;

struct NoteRecord {
    qint32 grnId = 0;
    QString grnNo;
    int status = 0;
    QString statusName;
    QDateTime dateUpd;
    QString updatedBy;

    qint32 poId = 0;
    QDate grnDate;
    std::optional<qint32> delvLocId;
    std::optional<QDate> delvDate;
    std::optional<QString> delvNoteNo;
    std::optional<qint32> receivedBy;
    std::optional<qint32> currId;
    std::optional<double> exRate;
    std::optional<double> vatPerc;
    std::optional<QString> notes;
    std::optional<QString> inspectNotes;
    std::optional<QDateTime> inspectDate;

    /// A note that exists and is not deleted.
    static std::optional<NoteRecord> load(Database& database, qint32 grnId);
    /// The next version stamp: now, but always later than the stored one, so that two
    /// changes within one second still differ.
    QDateTime nextVersion() const;
};

} // namespace backend
