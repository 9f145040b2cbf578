/*
 * Joins path and encoded query into the request target and finds headers by a linear search.
 */
#include "host/rest/TRestRequest.h"

#include "host/rest/TRequestTarget.h"

namespace lirk {

QByteArray TRestRequest::Target() const
{
    const QByteArray query = TRequestTarget::EncodeQuery(Query);
    return query.isEmpty() ? Path : Path + '?' + query;
}

QByteArray TRestRequest::Header(QByteArrayView name) const
{
    return FindRawHeader(Headers, name);
}

// A header present with an empty value cannot be told from an absent one.
QByteArray FindRawHeader(const TRawHeaders& headers, QByteArrayView name)
{
    for (const auto& [key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace lirk
