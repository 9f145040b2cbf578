#pragma once
// The names of the reference data (statuses, transaction types) in the language a request
// asks for with Accept-Language. The database holds the English names; an Indonesian
// client ("id") gets its own, and a name the table does not know stays as stored.

#include <QString>

namespace backend {

/// "id" when the header's first language is Indonesian ("id", "id-ID"), else "en".
QString RequestedLanguage(const QString& acceptLanguage);

/// The status name of (key, id) in the language; storedName when there is none.
QString LocalStatusName(const QString& key, qint64 id, const QString& storedName, const QString& language);

/// The name of a transaction code in the language; storedName when there is none.
QString LocalTrName(const QString& trCode, const QString& storedName, const QString& language);

} // namespace backend
