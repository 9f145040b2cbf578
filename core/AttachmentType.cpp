/*
 * Tells a file's type by comparing its leading bytes with the PNG, JPEG and PDF signatures in
 * turn; input too short matches none.
 */
#include "core/AttachmentType.h"

namespace core::attachment {

QString contentTypeOf(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return QStringLiteral("image/png");
    if (bytes.startsWith(QByteArrayLiteral("\xff\xd8\xff")))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith(QByteArrayLiteral("%PDF-")))
        return QStringLiteral("application/pdf");
    return {};
}

} // namespace core::attachment
