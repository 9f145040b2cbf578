/*
 * Splits the text of one JSON object into its members and looks members up by name.
 * SplitJsonObject walks the text once, copying each name and keeping each value as a view, so
 * doc's bytes must outlive the list. FindJsonMember scans that list in document order, comparing
 * names by case.
 */
#include "host/data/JsonSpans.h"

#include "core/JsonScanner.h"

#include <QCoreApplication>

namespace lirk {

bool SplitJsonObject(QByteArrayView doc, QList<JsonMember>& out, QString* error)
{
    out.clear();
    core::json::Scanner in(doc);
    std::string scratch;
    bool ok = true;
    if (in.peek() != '{') {
        ok = in.fail(QCoreApplication::translate("lirk", "a JSON object expected"));
    } else {
        in.take('{');
        if (!in.take('}')) {
            // Once a comma is taken the loop reads another name, so a '}' straight after a comma
            // is not accepted as the end.
            do {
                QByteArrayView name;
                if (!in.readString(name, scratch) || !in.expect(':', "':'")) {
                    ok = false;
                    break;
                }
                // The name is copied because scratch is reused for the next one.
                JsonMember member;
                member.name = name.toByteArray();
                in.skipBlanks();
                const char* start = in.position();
                if (!in.skipValue()) {
                    ok = false;
                    break;
                }
                member.value = QByteArrayView(start, in.position() - start);
                out.append(std::move(member));
            } while (in.take(','));
            ok = ok && in.expect('}', "',' or '}'");
        }
        if (ok && !in.atEnd())
            ok = in.fail(QCoreApplication::translate("lirk", "unexpected text after the end of the object"));
    }
    if (!ok) {
        out.clear();
        if (error)
            *error = in.error();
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
