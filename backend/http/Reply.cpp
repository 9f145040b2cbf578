#include "backend/http/Reply.h"

#include <QJsonDocument>

namespace backend {

Reply Reply::json(const QJsonObject& object, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

} // namespace backend
