#include "host/data/JsonSpans.h"

namespace lirk {

bool SplitJsonObject(QByteArrayView, QList<JsonMember>& out, QString* error)
{
    out.clear();
    if (error)
        *error = QStringLiteral("not implemented yet");
    return false;
}

std::optional<QByteArrayView> FindJsonMember(const QList<JsonMember>& members, QByteArrayView name)
{
    for (const JsonMember& m : members)
        if (QByteArrayView(m.name) == name)
            return m.value;
    return std::nullopt;
}

} // namespace lirk
