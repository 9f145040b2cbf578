#include "host/data/JsonSpans.h"

#include "host/data/JsonScanner_p.h"

#include <QCoreApplication>

namespace lirk {

bool SplitJsonObject(QByteArrayView doc, QList<JsonMember>& out, QString* error)
{
    out.clear();
    JsonScanner in(doc);
    std::string scratch;
    bool ok = true;
    if (in.Peek() != '{') {
        ok = in.Fail(QCoreApplication::translate("lirk", "a JSON object expected"));
    } else {
        in.Take('{');
        if (!in.Take('}')) {
            do {
                QByteArrayView name;
                if (!in.ReadString(name, scratch) || !in.Expect(':', "':'")) {
                    ok = false;
                    break;
                }
                JsonMember member;
                member.name = name.toByteArray();
                in.SkipBlanks();
                const char* start = in.Position();
                if (!in.SkipValue()) {
                    ok = false;
                    break;
                }
                member.value = QByteArrayView(start, in.Position() - start);
                out.append(std::move(member));
            } while (in.Take(','));
            ok = ok && in.Expect('}', "',' or '}'");
        }
        if (ok && !in.AtEnd())
            ok = in.Fail(QCoreApplication::translate("lirk", "unexpected text after the end of the object"));
    }
    if (!ok) {
        out.clear();
        if (error)
            *error = in.Error();
        return false;
    }
    return true;
}

std::optional<QByteArrayView> FindJsonMember(const QList<JsonMember>& members, QByteArrayView name)
{
    for (const JsonMember& member : members)
        if (QByteArrayView(member.name) == name)
            return member.value;
    return std::nullopt;
}

} // namespace lirk
