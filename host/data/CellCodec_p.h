#pragma once
// Conversions between QVariant values and a record set's stored cells (not API): what
// SetValue accepts for each field type, what Value gives back, and the texts of AsString.

#include "host/data/TFieldColumn_p.h"
#include "host/data/TFieldDef.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace lirk::cells {

/// A value converted for one field, ready to be stored.
struct CellInput {
    bool null = true;
    std::int64_t word = 0;
    QByteArray text; // UTF-8, text fields only
};

QVariant NullVariant(TFieldType type);
QVariant ToVariant(const TFieldColumn& column, qsizetype row);
QString ToText(const TFieldColumn& column, qsizetype row);

/// False with a clerk-readable error naming the field when value does not fit it.
bool FromVariant(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error);
void Store(TFieldColumn& column, qsizetype row, const CellInput& cell);
bool Equals(const TFieldColumn& column, qsizetype row, const CellInput& cell);

bool IntegerFits(TFieldType type, std::int64_t value);
/// Characters (Unicode code points) of valid UTF-8 text.
qsizetype CodePoints(QByteArrayView utf8);

QString TooLongError(const TFieldDef& field, qsizetype length);

} // namespace lirk::cells
