#pragma once
// A JSON text read into Qt's JSON values by the strict grammar of Scanner, for the readers
// that want the whole document as a tree (request bodies, report data sets, answers' small
// parts). Integers that fit 64 bits stay exact; a number beyond the range of a double is
// refused (RFC 8259 lets a reader bound the range), one too small to tell from zero reads
// as zero.

#include "core/JsonScanner.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <optional>

namespace core::json {

/// What a member name given twice in one object (compared after its escapes are read) does.
enum class RepeatedNames {
    LastCounts, // answers from our own backend, which never repeats one
    Refused, // request bodies: which of the two was meant would be a guess
};

/// The one value the text holds (blanks around it allowed); nothing, and *failure when given,
/// when the text is not exactly one JSON value (or, when refused, repeats a name).
std::optional<QJsonValue> parse(
    QByteArrayView text, Failure* failure = nullptr, RepeatedNames names = RepeatedNames::LastCounts);

/// The one value at the scanner's place, by the rules of parse(), for a reader that walks
/// the text itself and wants a tree of some of its values only; depth is that of the value's
/// container. False with the failure recorded in the scanner.
bool readValue(Scanner& in, QJsonValue& out, int depth = 0, RepeatedNames names = RepeatedNames::LastCounts);

} // namespace core::json
