#pragma once
// Where the data live, as given on the command line: "sqlite:PATH" (a file, created on
// first start) or "postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE[?option=value&...]".

#include <QString>
#include <optional>

namespace backend {

struct DatabaseUrl {
    enum class Kind { Sqlite, Postgres };

    Kind kind = Kind::Sqlite;
    QString path;
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
    /// Driver options ("sslmode=require;connect_timeout=5").
    QString options;

    static std::optional<DatabaseUrl> parse(const QString& text, QString* error);
    /// The address without its password, for log lines and messages.
    QString redacted() const;
};

} // namespace backend
