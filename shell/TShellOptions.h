#pragma once
// The shell's command line.

#include <QString>
#include <QStringList>

class QCoreApplication;

struct TShellOptions {
    static constexpr int kMinTimeoutSeconds = 1;
    static constexpr int kMaxTimeoutSeconds = 600;
    static constexpr int kDefaultTimeoutSeconds = 30;

    QString server;
    QString token;
    QString userName;
    QString passwordFile;
    QString language;
    QString packageFile;
    QStringList openClasses;
    bool listScreens = false;
    QString screenshotFile;
    bool quitAfterStart = false;
    /// Reports are written as PDF files into this folder instead of being previewed.
    QString reportOutDir;
    /// Empty when not given (then the setting "server/ca_file").
    QString caFile;
    /// 0 when not given (then the setting "server/request_timeout_s", else 30 s).
    int requestTimeoutSeconds = 0;

    /// Parses the application's arguments; on a bad command line prints the problem
    /// and the usage and exits, as command-line tools do.
    static TShellOptions Parse(const QCoreApplication& app);
};
