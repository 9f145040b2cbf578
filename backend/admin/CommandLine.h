#pragma once
// What every administrator's command shares: its own arguments parsed with its options,
// messages on stderr, and the database brought to the newest schema before it works on it.

#include <QCommandLineParser>
#include <QStringList>

namespace backend::admin {

/// Exit codes of a command.
enum Exit { Done = 0, Refused = 1, WrongUse = 2 };

/// Parses `arguments` (without the command's name); false with the reason printed.
bool parse(QCommandLineParser& parser, const QString& command, const QStringList& arguments);
/// "grn-backend: COMMAND: message" on stderr.
void complain(const QString& command, const QString& message);
/// A line on stdout.
void say(const QString& line);
/// Migrates under the schema lock, keeping a copy of a SQLite file before it upgrades it
/// unless `noCopy`; false with the reason printed.
bool prepare(const QString& command, bool noCopy);

} // namespace backend::admin
