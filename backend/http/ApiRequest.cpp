#include "backend/http/ApiRequest.h"

#include "backend/http/ApiError.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <limits>

namespace backend {

namespace {

// JSON forbids raw control characters inside strings (they must be escaped); Qt's
// reader lets them through, so a NUL or a newline typed into a member would be stored.
bool hasRawControlCharacterInString(const QByteArray& json)
{
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        const auto byte = static_cast<unsigned char>(c);
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (byte < 0x20)
            return true;
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            inString = false;
    }
    return false;
}

} // namespace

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
    if (index < 0 || static_cast<std::size_t>(index) >= m_raw.matches.size())
        return {};
    return QString::fromStdString(m_raw.matches[static_cast<std::size_t>(index)]);
}

qint32 ApiRequest::pathId(int index, const QString& what) const
{
    const QString text = pathPart(index);
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    const bool digitsOnly
        = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || id <= 0 || id > std::numeric_limits<qint32>::max())
        throw ApiError::notFound(QStringLiteral("There is no %1 %2.").arg(what, text.left(40)));
    return static_cast<qint32>(id);
}

QJsonObject ApiRequest::bodyObject() const
{
    const QByteArray text = body();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || hasRawControlCharacterInString(text))
        throw ApiError(400, QStringLiteral("invalid_json"),
            QStringLiteral("The request body is not a valid JSON object; nothing was changed."));
    return document.object();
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
