/*
 * Reads a configuration file line by line into entries that remember their line number, and stops
 * at the first faulty line. Nothing read so far is handed out after a fault.
 */
#include "backend/app/ConfigFile.h"

#include <QFile>
#include <QHash>

namespace backend {

std::optional<ConfigFile> ConfigFile::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read the configuration file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    ConfigFile config;
    config.m_path = path;
    // Maps each key to the line it was first set on, for the message about a repeated key.
    QHash<QString, int> seen;
    int number = 0;
    while (!file.atEnd()) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first = separates: "a = b=c" gives the value "b=c", and "a =" an empty value. A
        // # after the value stays part of it.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const auto where
            = [&](const QString& message) { return QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(message); };
        if (equals < 0) {
            *error = where(QStringLiteral("expected key = value"));
            return std::nullopt;
        }
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty()) {
            *error = where(QStringLiteral("a key is missing before ="));
            return std::nullopt;
        }
        // A second value for one key is far more likely a slip than an intent.
        if (const auto first = seen.constFind(key); first != seen.constEnd()) {
            *error = where(QStringLiteral("%1 is set twice (first on line %2)").arg(key).arg(*first));
            return std::nullopt;
        }
        seen.insert(key, number);
        config.m_entries.push_back({ key, line.mid(equals + 1).trimmed(), number });
    }
    return config;
}

// Uses the same form as the messages of read, for faults found later in an entry's meaning.
QString ConfigFile::complaint(const ConfigEntry& entry, const QString& message) const
{
    return QStringLiteral("%1:%2: %3").arg(m_path).arg(entry.line).arg(message);
}

} // namespace backend
