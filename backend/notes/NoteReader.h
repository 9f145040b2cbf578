#pragma once
// One note as the client's record sets take it: {"master":{...},"details":[...],
// "auth":[...]}, members named as the header, line and authorization fields.

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <optional>

namespace backend {

class Database;

class NoteReader {
public:
    /// The document, written, its status names in `language` ("en", "id"); empty when
    /// there is no such note or it was deleted.
    static std::optional<QByteArray> document(
        Database& database, qint32 grnId, const QString& language = QStringLiteral("en"));
    static QJsonArray authRows(Database& database, qint32 grnId);
};

} // namespace backend
