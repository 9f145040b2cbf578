#pragma once
// The command line of grn-backend (see backend/README.md).

#include "backend/auth/LoginThrottle.h"
#include "backend/auth/PasswordFile.h"
#include "backend/http/HttpServer.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace backend {

struct BackendOptions {
    static constexpr auto kPasswordFileVariable = "GRN_DEMO_PASSWORD_FILE";

    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString database = QStringLiteral("sqlite:grn-backend.sqlite");
    bool seedDemo = false;
    /// A SQLite file that does not exist is made only when asked (or for the demo).
    bool createDatabase = false;
    QString demoPasswordFile;
    QString setPasswordUser;
    QString passwordFile;
    bool makeAdmin = false;
    /// Workers, queues, limits and deadlines of the HTTP front.
    HttpServer::Settings http;
    /// When logins are slowed down.
    LoginThrottle::Settings throttle;
    /// With setPasswordUser: the role given (empty: left as it is).
    QString userRole;
    /// How far past the ordered quantity an order line may be received, in percent.
    double overReceiptPercent = 0;
    /// A note's creator may take its approval steps too.
    bool allowSelfApproval = false;
    /// An administrator's command and its arguments (empty: serve).
    QStringList command;
    /// Upgrade a SQLite file without keeping a copy of it as it was.
    bool noUpgradeBackup = false;

    /// Empty with `error` set when the command line is wrong; exits for --help/--version.
    static std::optional<BackendOptions> parse(const QStringList& arguments, QString* error);
};

} // namespace backend
