#pragma once
// What a handler answers: a status, a JSON body and extra headers.

#include <QByteArray>
#include <QJsonObject>
#include <string>
#include <utility>
#include <vector>

namespace backend {

class ApiError;

struct Reply {
    int status = 200;
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply json(const QJsonObject& object, int status = 200);
    /// An answer whose JSON text is already written (core::json::Writer).
    static Reply jsonText(QByteArray text, int status = 200);
    /// The error JSON; a 429 or 503 also says when to try again (Retry-After).
    static Reply error(const ApiError& error);
};

} // namespace backend
