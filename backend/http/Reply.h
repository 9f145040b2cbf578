#pragma once
// What a handler answers: a status, a JSON body and extra headers.

#include <QByteArray>
#include <QJsonObject>
#include <string>
#include <utility>
#include <vector>

namespace backend {

struct Reply {
    int status = 200;
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply json(const QJsonObject& object, int status = 200);
};

} // namespace backend
