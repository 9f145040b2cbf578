#pragma once
// What a note's attachment may be, told from its bytes rather than its name: the client
// refuses before sending what the backend would refuse on arrival.

#include <QByteArray>
#include <QString>

namespace core::attachment {

/// The most bytes one file may hold.
constexpr qint64 kMaxBytes = 10 * 1024 * 1024;

/// "image/png", "image/jpeg" or "application/pdf", from the file's first bytes (eight are
/// enough); empty for anything else.
QString contentTypeOf(const QByteArray& bytes);

} // namespace core::attachment
