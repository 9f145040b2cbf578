#pragma once
// One request as the handlers see it: the caller's session, the path's captured parts,
// the query parameters and the body, each read strictly.

#include "backend/base/Session.h"
#include "backend/http/QueryParams.h"
#include "backend/http/RawRequest.h"

#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

namespace backend {

class ApiRequest {
public:
    ApiRequest(const RawRequest& raw, const Session* session);

    /// The caller; every path but the login has one.
    const Session& session() const;
    /// The path's n-th captured part (1 is the first).
    QString pathPart(int index) const;
    /// The n-th captured part as a record id (a positive 32-bit number); anything else
    /// names no record and answers 404 "There is no <what> <text>."
    qint32 pathId(int index, const QString& what) const;
    const QueryParams& query() const { return m_query; }
    /// The body as a JSON object, read strictly by RFC 8259: 400 invalid_json, naming the line
    /// and column, when it is empty or not JSON; 400 bad_request when it is JSON but no object.
    QJsonObject bodyObject() const;
    QByteArray body() const;
    QString header(const char* name) const;
    QString method() const;
    QString path() const;
    /// The caller's IP address as the connection shows it.
    QString peerAddress() const;

private:
    const RawRequest& m_raw;
    const Session* m_session;
    QueryParams m_query;
};

} // namespace backend
