/*
 * Defines the log categories and the escaping of outside text. The UTF-8 overload decodes first
 * and hands over to the other, so both escape alike.
 */
#include "backend/base/Logging.h"

Q_LOGGING_CATEGORY(lcBackend, "grn.backend")
Q_LOGGING_CATEGORY(lcHttp, "grn.backend.http")
Q_LOGGING_CATEGORY(lcDb, "grn.backend.db")
Q_LOGGING_CATEGORY(lcAuth, "grn.backend.auth")

namespace backend {

QString logSafe(QStringView value)
{
    QString safe;
    safe.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code == u'\n')
            safe += QLatin1String("\\n");
        else if (code == u'\r')
            safe += QLatin1String("\\r");
        else if (code == u'\t')
            safe += QLatin1String("\\t");
        else if (code < 0x20 || code == 0x7f)
            safe += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else if ((code >= 0x80 && code < 0xa0) || code == 0x2028 || code == 0x2029)
            safe += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    return safe;
}

QString logSafe(std::string_view utf8)
{
    return logSafe(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace backend
