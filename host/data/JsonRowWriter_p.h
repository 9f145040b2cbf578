#pragma once
// Writes record-set rows as JSON objects, members named by field, calculated fields left
// out (not API). Money as the shortest decimal with up to four decimals, floats as the
// shortest text that reads back to the same double, dates "YYYY-MM-DD", date-times as
// JsonTimeStamps.h says.

#include "host/data/TFieldColumn_p.h"
#include "host/data/TFieldDef.h"

#include <QByteArray>
#include <deque>
#include <vector>

namespace lirk {

class JsonRowWriter {
public:
    explicit JsonRowWriter(const std::deque<TFieldDef>& fields);

    /// Appends row of columns (one column per field, in field order) as one object.
    void Append(QByteArray& out, const std::vector<TFieldColumn>& columns, qsizetype row) const;

    static void AppendString(QByteArray& out, QByteArrayView utf8);

private:
    struct Member {
        int field;
        QByteArray prefix; // "name":
    };
    std::vector<Member> m_members;
};

} // namespace lirk
