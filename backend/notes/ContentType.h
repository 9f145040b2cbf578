#pragma once
// What a file is, from its first bytes: the types a note's attachment may have.

#include <QByteArray>
#include <QString>

namespace backend {

/// "image/png", "image/jpeg" or "application/pdf"; empty for anything else.
QString sniffContentType(const QByteArray& bytes);

} // namespace backend
