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

/// The one value the text holds (blanks around it allowed); nothing, and *failure when given,
/// when the text is not exactly one JSON value.
std::optional<QJsonValue> parse(QByteArrayView text, Failure* failure = nullptr);

} // namespace core::json
