#pragma once
// One note as the client's record sets take it: {"master":{...},"details":[...],
// "auth":[...]}, members named as the header, line and authorization fields.

#include <QByteArray>
#include <QJsonArray>
#include <optional>

namespace backend {

class Database;

class NoteReader {
public:
    /// The document, written; empty when there is no such note or it was deleted.
    static std::optional<QByteArray> document(Database& database, qint32 grnId);
    static QJsonArray authRows(Database& database, qint32 grnId);
};

} // namespace backend
