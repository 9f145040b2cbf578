#pragma once
// A search text as a LIKE pattern: lower-cased, its own wildcards escaped with '\', so
// "%" or "_" typed by a clerk match themselves. Always bound as a parameter, together
// with ESCAPE '\'.

#include <QString>

namespace backend {

inline QString containsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text.toLower()) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

} // namespace backend
