/*
 * Writes the request body by hand, so the members keep the order of the add calls.
 */
#include "core/StatusChange.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace core::note {

namespace {

QByteArray JsonString(const QString& text)
{
    // A JSON document holds an array or object at its root, so the text is wrapped in an array for
    // escaping and the two brackets are cut off again.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QByteArray StatusChange::toJson() const
{
    QByteArray body;
    const auto add = [&body](const char* name, const QByteArray& value) {
        body += body.isEmpty() ? "{\"" : ",\"";
        body += name;
        body += "\":";
        body += value;
    };
    if (authAction)
        add("auth_action", QByteArray::number(*authAction));
    if (approve)
        add("approval", *approve ? "\"approve\"" : "\"reject\"");
    // Added unconditionally, so the body is never empty and the closing brace has its opening one.
    add("auth_comment", JsonString(comment));
    if (trCode)
        add("tr_code", JsonString(*trCode));
    if (fromStatus)
        add("from_status", QByteArray::number(*fromStatus));
    return body + '}';
}

} // namespace core::note
