#pragma once
// TRequestTarget: the encoded path and the query of one request, made from a path template
// and a parameter bag. Path values replace their "{name}" placeholder as one encoded path
// segment (a "/" in a value stays inside the segment); query values are encoded as query
// components. A placeholder without a parameter, a path parameter without a placeholder,
// an empty path value or one that would climb the path ("." or "..") is an error: such a
// request would reach another resource than meant, so it is never sent.

#include "host/LirkExport.h"
#include "host/rest/THttpParams.h"
#include "host/rest/TQueryItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace lirk {

class LIRK_EXPORT TRequestTarget {
public:
    /// pathTemplate may lack the leading "/" and may carry literal query text after a "?";
    /// queryText ("a=1&b=two") holds literal pairs that go first, before the bag's.
    static std::optional<TRequestTarget> Build(
        const QString& pathTemplate, const QString& queryText, const THttpParams* params, QString& error);

    const QByteArray& EncodedPath() const { return m_path; }
    const QList<TQueryItem>& Query() const { return m_query; }
    QByteArray EncodedQuery() const;
    /// Path and, when there is a query, "?" and the query.
    QByteArray Encoded() const;

    static QByteArray EncodeQuery(const QList<TQueryItem>& items);

private:
    QByteArray m_path;
    QList<TQueryItem> m_query;
};

} // namespace lirk
