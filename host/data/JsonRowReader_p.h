#pragma once
// Reads record-set rows from JSON text into fresh columns (not API): an array of objects,
// one object, or null / nothing. Members fill the field of the same name (names compare
// case-insensitively); unknown members and calculated fields are passed over, yet still
// checked to be JSON. The first error stops the read with a message a clerk can act on.

#include "host/data/JsonSpans.h"
#include "host/data/TFieldColumn_p.h"
#include "host/data/TFieldDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>
#include <vector>

namespace core::json {
class Scanner;
}

namespace lirk {

class JsonRowReader {
public:
    explicit JsonRowReader(const std::deque<TFieldDef>& fields);

    /// Whether this reader still reads into these fields (none added since it was made);
    /// kept across fills, it remembers the members' order from one answer to the next.
    bool Serves(const std::deque<TFieldDef>& fields) const
    {
        return &fields == &m_fields && fields.size() == m_names.size();
    }

    /// columns: one empty column per field, in field order.
    bool Read(QByteArrayView json, std::vector<TFieldColumn>& columns, QString& error);
    /// The rows of the member `name` of the JSON object `document`, read in the pass that
    /// checks the whole object and splits it into `members` (as SplitJsonObject does).
    /// Only the first such member is read, and only when it holds an array, an object or
    /// null; otherwise the columns stay empty and its value is merely in `members`.
    bool ReadMember(QByteArrayView document, QByteArrayView name, std::vector<TFieldColumn>& columns,
        QList<JsonMember>& members, QString& error);

private:
    bool ReadRows(core::json::Scanner& in, qsizetype documentSize, std::vector<TFieldColumn>& columns);
    bool Finish(core::json::Scanner& in, bool ok, std::vector<TFieldColumn>& columns, QString& error);
    bool ReadRow(core::json::Scanner& in, std::vector<TFieldColumn>& columns, qsizetype row);
    static void ReserveLike(const core::json::Scanner& in, qsizetype firstRowStart, qsizetype documentSize,
        std::vector<TFieldColumn>& columns);
    bool ReadCell(core::json::Scanner& in, TFieldColumn& column, int field, qsizetype row);
    int Lookup(int position, QByteArrayView name);
    int FieldOf(QByteArrayView name) const;
    bool Mismatch(core::json::Scanner& in, int field, qsizetype row);
    bool WrongType(int field, qsizetype row, const QString& problem);
    QString Found(core::json::Scanner& in);

    const std::deque<TFieldDef>& m_fields;
    std::vector<QByteArray> m_names;
    // Rows of one answer list their members in the same order: remember which member came
    // at each position last time (its name as written, quotes and colon included, when it
    // needs no escapes) and its field, and try that before reading the name.
    struct Guess {
        QByteArray raw; // "name": — empty when the name holds characters JSON escapes
        QByteArray name;
        int field = -1;
    };
    std::vector<Guess> m_guess;
    std::vector<qsizetype> m_filledInRow;
    std::string m_keyScratch;
    std::string m_valueScratch;
    QString m_error;
};

} // namespace lirk
