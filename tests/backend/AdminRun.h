#pragma once
// One administrator's command of grn-backend run to its end on a database
// (`grn-backend --db URL COMMAND ARGS`), with what it wrote to stdout and stderr kept apart.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct AdminRun {
    int exitCode = -1;
    QString out;
    QString err;

    static AdminRun run(const QString& url, const QStringList& arguments, const QByteArray& input = {});
    /// The lines of stderr that are not log lines (those start with a time stamp).
    QStringList messages() const;
};

/// The folder of the example import files.
QString examplesFolder();
