// The two ends of ctest's fixture backend_postgres, the PostgreSQL server that every
// backend test program of one run shares, each case on databases of its own:
//     backend_test_postgres start ADDRESS_FILE   (the server outlives this program)
//     backend_test_postgres stop ADDRESS_FILE
// A run that never gets to the stop (a Ctrl-C, a killed ctest) loses its server all the
// same: the server's watchdog watches ctest, the parent of the start.
#include "harness/PostgresServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString command = arguments.value(1);
    if (arguments.size() != 3 || (command != QLatin1String("start") && command != QLatin1String("stop"))) {
        std::fprintf(stderr, "usage: %s start|stop ADDRESS_FILE\n", argv[0]);
        return 2;
    }
    QString error;
    const bool done = command == QLatin1String("start") ? PostgresServer::startForRun(arguments[2], ::getppid(), &error)
                                                        : PostgresServer::stopForRun(arguments[2], &error);
    if (!done) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
