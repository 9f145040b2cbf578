#include "backend/db/DatabaseUrl.h"

#include <QUrl>
#include <QUrlQuery>

namespace backend {

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString& text, QString* error)
{
    DatabaseUrl url;
    if (text.startsWith(QLatin1String("sqlite:"))) {
        url.kind = Kind::Sqlite;
        url.path = text.mid(7);
        if (url.path.startsWith(QLatin1String("//")))
            url.path = url.path.mid(2);
        if (url.path.isEmpty()) {
            *error = QStringLiteral("sqlite: needs a file path, as in sqlite:/var/lib/grn/grn.sqlite");
            return std::nullopt;
        }
        return url;
    }
    if (text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"))) {
        const QUrl parsed(text, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty() || parsed.path().size() < 2) {
            *error = QStringLiteral("a PostgreSQL address reads postgresql://USER@HOST:PORT/DATABASE");
            return std::nullopt;
        }
        url.kind = Kind::Postgres;
        url.host = parsed.host();
        url.port = parsed.port(5432);
        url.user = parsed.userName(QUrl::FullyDecoded);
        url.password = parsed.password(QUrl::FullyDecoded);
        url.database = parsed.path(QUrl::FullyDecoded).mid(1);
        QStringList options;
        for (const auto& [key, value] : QUrlQuery(parsed).queryItems(QUrl::FullyDecoded))
            options << key + QLatin1Char('=') + value;
        url.options = options.join(QLatin1Char(';'));
        return url;
    }
    *error = QStringLiteral("the database address must start with sqlite: or postgresql://");
    return std::nullopt;
}

QString DatabaseUrl::redacted() const
{
    if (kind == Kind::Sqlite)
        return QStringLiteral("sqlite:") + path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

} // namespace backend
