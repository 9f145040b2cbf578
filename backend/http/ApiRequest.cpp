/*
 * Gives handlers typed access to a raw request; session(), pathId() and bodyObject() throw an
 * ApiError when the request lacks what they promise. The query is parsed once at construction,
 * while path parts, headers and body are converted again on each call. The raw request is held by
 * reference and the session by pointer, so both must outlive this object.
 */
#include "backend/http/ApiRequest.h"

#include "backend/http/ApiError.h"
#include "core/JsonParse.h"

#include <algorithm>
#include <limits>

namespace backend {

ApiRequest::ApiRequest(const RawRequest& raw, const Session* session)
    : m_raw(raw)
    , m_session(session)
    , m_query(QueryParams::fromTarget(raw.target))
{
}

const Session& ApiRequest::session() const
{
    if (!m_session)
        throw ApiError::unauthorized(QStringLiteral("Please log in first."));
    return *m_session;
}

QString ApiRequest::pathPart(int index) const
{
    // An index outside the captures gives a null string, which pathId() then answers with 404.
    if (index < 0 || static_cast<std::size_t>(index) >= m_raw.matches.size())
        return {};
    return QString::fromStdString(m_raw.matches[static_cast<std::size_t>(index)]);
}

qint32 ApiRequest::pathId(int index, const QString& what) const
{
    const QString text = pathPart(index);
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // toLongLong() also takes a sign and surrounding spaces, so "+5" would pass as 5 without this
    // check.
    const bool digitsOnly
        = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // The id was read as 64 bits so that 2147483648 is refused here and not wrapped by the cast
    // below. The message repeats at most 40 characters of what was sent.
    if (!ok || !digitsOnly || id <= 0 || id > std::numeric_limits<qint32>::max())
        throw ApiError::notFound(QStringLiteral("There is no %1 %2.").arg(what, text.left(40)));
    return static_cast<qint32>(id);
}

QJsonObject ApiRequest::bodyObject() const
{
    core::json::Failure failure;
    const std::optional<QJsonValue> document = core::json::parse(
        QByteArrayView(m_raw.body.data(), qsizetype(m_raw.body.size())), &failure, core::json::RepeatedNames::Refused);
    if (!document)
        throw ApiError(400, QStringLiteral("invalid_json"),
            QStringLiteral("The request body is not valid JSON: at line %1, column %2, %3. Nothing was changed.")
                .arg(failure.line)
                .arg(failure.column)
                .arg(failure.reason));
    // Well-formed but of another shape: the caller sent the wrong thing, not broken text.
    if (!document->isObject())
        throw ApiError::badRequest(
            QStringLiteral("The request body must be a JSON object ({...}); nothing was changed."));
    return document->toObject();
}

QByteArray ApiRequest::body() const
{
    return QByteArray::fromStdString(m_raw.body);
}

QString ApiRequest::header(const char* name) const
{
    return QString::fromStdString(m_raw.header(name));
}

QString ApiRequest::method() const
{
    return QString::fromStdString(m_raw.method);
}

QString ApiRequest::path() const
{
    return QString::fromStdString(m_raw.path);
}

QString ApiRequest::peerAddress() const
{
    return QString::fromStdString(m_raw.peerAddress);
}

} // namespace backend
