/*
 * Turns the arguments of the user command into reads and changes of the users table. userCommand
 * picks the action: adding and listing have functions of their own, and the actions on one
 * existing user share oneUser. A change goes through fixed stages: parse the words, call prepare,
 * read a password where one is needed, then open a write transaction, change the row, commit and
 * report. The helpers that look something up or check a rule print their own complaint, so their
 * callers just return WrongUse or Refused.
 */
#include "backend/admin/UserCommands.h"

#include "backend/admin/CommandLine.h"
#include "backend/admin/PasswordInput.h"
#include "backend/auth/PasswordHash.h"
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"

#include <QDateTime>
#include <optional>

namespace backend::admin {

namespace {

const QString kCommand = QStringLiteral("user");

// The part of a user's row that the later checks and updates need; the flags are as stored when
// findUser ran, not kept up to date afterwards.
struct Found {
    qint64 id = 0;
    bool admin = false;
    bool active = false;
};

// An empty result means the complaint has been printed already; callers must not add a second one.
std::optional<Found> findUser(Database& database, const QString& name)
{
    auto row = database.run(u"SELECT user_id, is_admin, is_active FROM users WHERE user_name = ?", { name });
    if (!row.next()) {
        complain(kCommand, QStringLiteral("there is no user \"%1\"").arg(name));
        return std::nullopt;
    }
    return Found { row.integer(0), row.boolean(1), row.boolean(2) };
}

// Translates the employee's code, which people type, into the emp_id that users.emp_id refers to.
// Like findUser, it complains itself when nothing matches.
std::optional<qint64> findEmployee(Database& database, const QString& code)
{
    auto row = database.run(u"SELECT emp_id FROM employees WHERE emp_no = ?", { code });
    if (!row.next()) {
        complain(kCommand, QStringLiteral("there is no employee \"%1\"").arg(code));
        return std::nullopt;
    }
    return row.integer(0);
}

/// Whether taking the administrator's right from `user` (or deactivating him) leaves one.
bool leavesAnAdministrator(Database& database, const Found& user)
{
    // Someone who is not an active administrator is not counted as one, so changing him cannot
    // lower the number.
    if (!user.admin || !user.active)
        return true;
    // Counts the others only: with two active administrators the result is 1 and the change may go
    // on, with this user as the only one it is 0 and the change is refused.
    auto row = database.run(
        u"SELECT COUNT(*) FROM users WHERE is_admin = TRUE AND is_active = TRUE AND user_id <> ?", { user.id });
    if (row.next() && row.integer(0) > 0)
        return true;
    complain(kCommand, QStringLiteral("that would leave no active administrator"));
    return false;
}

// The pair of values written to is_admin and user_role. Both are set together, so a change from
// clerk to admin also clears the old role text.
struct Role {
    bool admin = false;
    QString role;
};

// The comparison is exact, so "Admin" is refused. "admin" and "none" both give an empty role text
// and differ only in the flag.
std::optional<Role> roleNamed(const QString& name)
{
    // Stored as an empty text, never as NULL.
    if (name == u"admin")
        return Role { true, QStringLiteral("") };
    if (name == u"clerk")
        return Role { false, QStringLiteral("clerk") };
    if (name == u"none")
        return Role { false, QStringLiteral("") };
    complain(kCommand, QStringLiteral("a role is admin, clerk or none, not \"%1\"").arg(name));
    return std::nullopt;
}

// Shared by add and set-password, so that both describe and read the option the same way.
const QCommandLineOption kPasswordFile(QStringLiteral("password-file"),
    QStringLiteral("File whose first line is the password (without it the password is asked for)."),
    QStringLiteral("file"));

int add(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds a user who may log in."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("the login name"));
    const QCommandLineOption fullName(
        QStringLiteral("full-name"), QStringLiteral("The name shown (default: NAME)."), QStringLiteral("text"));
    const QCommandLineOption role(
        QStringLiteral("role"), QStringLiteral("admin, clerk or none (default none)."), QStringLiteral("role"));
    const QCommandLineOption employee(
        QStringLiteral("employee"), QStringLiteral("The employee (code) the user is."), QStringLiteral("code"));
    parser.addOptions({ fullName, role, employee, kPasswordFile });
    if (!parse(parser, QStringLiteral("user add"), arguments))
        return WrongUse;
    if (parser.positionalArguments().size() != 1) {
        complain(kCommand, QStringLiteral("add takes NAME"));
        return WrongUse;
    }
    const QString name = parser.positionalArguments().first().trimmed();
    // Checked after trimming, so a name of blanks counts as empty. size() counts UTF-16 units: a
    // character outside the basic plane takes two of the 50.
    if (name.isEmpty() || name.size() > 50) {
        complain(kCommand, QStringLiteral("a user name has 1 to 50 characters"));
        return WrongUse;
    }
    // A missing --role goes through the same lookup as a typed one, and a wrong role is reported
    // before prepare is called.
    const auto given = roleNamed(parser.isSet(role) ? parser.value(role) : QStringLiteral("none"));
    if (!given)
        return WrongUse;
    if (!prepare(kCommand, false))
        return Refused;
    Database& database = Database::current();
    {
        // The braces end the row's life before the password is read and the transaction begins.
        auto row = database.run(u"SELECT 1 FROM users WHERE user_name = ?", { name });
        if (row.next()) {
            complain(kCommand, QStringLiteral("there is a user \"%1\" already").arg(name));
            return Refused;
        }
    }
    // Stays null without --employee, which leaves the user linked to no employee.
    QVariant employeeId;
    if (parser.isSet(employee)) {
        const auto id = findEmployee(database, parser.value(employee));
        if (!id)
            return Refused;
        employeeId = *id;
    }
    QString error;
    // Read before the transaction opens, because the prompt may wait for a person and the write
    // transaction should not be held that long. An empty result covers every failure, with the
    // reason in error.
    const QString password = readPassword(parser.value(kPasswordFile), &error);
    if (password.isEmpty()) {
        complain(kCommand, error);
        return Refused;
    }
    WriteTransaction transaction(database);
    database.run(u"INSERT INTO users (user_name, full_name, password_hash, is_admin, user_role, emp_id, is_active)"
                 u" VALUES (?, ?, ?, ?, ?, ?, TRUE)",
        { name, parser.isSet(fullName) ? parser.value(fullName) : name, PasswordHash::create(password), given->admin,
            given->role, employeeId });
    transaction.commit();
    say(QStringLiteral("user %1 added").arg(name));
    return Done;
}

int list()
{
    if (!prepare(kCommand, false))
        return Refused;
    // The LEFT JOIN keeps users who have no employee, and COALESCE shows them with an empty code.
    // The CASE lets the administrator flag win over whatever user_role holds.
    auto rows = Database::current().run(
        u"SELECT u.user_name, u.full_name, CASE WHEN u.is_admin = TRUE THEN 'admin' ELSE u.user_role END,"
        u" COALESCE(e.emp_no, ''), u.is_active, @stamp(u.last_login) FROM users u"
        u" LEFT JOIN employees e ON e.emp_id = u.emp_id ORDER BY u.user_name");
    // The headings are the first row of the table, so they take part in the column widths like the
    // data.
    QList<QStringList> table { { QStringLiteral("name"), QStringLiteral("full name"), QStringLiteral("role"),
        QStringLiteral("employee"), QStringLiteral("active"), QStringLiteral("last login") } };
    while (rows.next())
        table.append({ rows.text(0), rows.text(1), rows.text(2).isEmpty() ? QStringLiteral("none") : rows.text(2),
            rows.text(3), rows.boolean(4) ? QStringLiteral("yes") : QStringLiteral("no"),
            rows.isNull(5) ? QStringLiteral("never") : rows.text(5).replace(QLatin1Char('T'), QLatin1Char(' ')) });
    QList<qsizetype> widths(table.first().size(), 0);
    for (const QStringList& row : table)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    for (const QStringList& row : table) {
        QString line;
        // Pads to the widest cell plus two blanks, so a column whose widest cell has 4 characters
        // takes 6. The last column is left unpadded to avoid trailing blanks.
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        say(line);
    }
    return Done;
}

// Runs any action that names an existing user. The parser is built for the action, so
// --password-file is known to set-password alone and a second word is described only where one is
// taken.
int oneUser(const QString& action, const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("the user"));
    if (action == u"set-password")
        parser.addOption(kPasswordFile);
    if (action == u"set-role")
        parser.addPositionalArgument(QStringLiteral("ROLE"), QStringLiteral("admin, clerk or none"));
    if (action == u"link-employee")
        parser.addPositionalArgument(
            QStringLiteral("CODE"), QStringLiteral("the employee's code (\"-\" unlinks the user)"));
    if (!parse(parser, QStringLiteral("user ") + action, arguments))
        return WrongUse;
    const QStringList words = parser.positionalArguments();
    // The count checked here is what makes words.at(1) valid further down for set-role and
    // link-employee.
    const int wanted = action == u"set-role" || action == u"link-employee" ? 2 : 1;
    if (words.size() != wanted) {
        complain(kCommand,
            QStringLiteral("%1 takes %2")
                .arg(action,
                    wanted == 1                 ? QStringLiteral("NAME")
                        : action == u"set-role" ? QStringLiteral("NAME ROLE")
                                                : QStringLiteral("NAME CODE")));
        return WrongUse;
    }
    std::optional<Role> role;
    // The assignment inside the condition runs only for set-role; for the other actions role stays
    // empty and must not be dereferenced.
    if (action == u"set-role" && !(role = roleNamed(words.at(1))))
        return WrongUse;
    if (!prepare(kCommand, false))
        return Refused;
    Database& database = Database::current();
    QString password;
    if (action == u"set-password") {
        QString error;
        password = readPassword(parser.value(kPasswordFile), &error);
        if (password.isEmpty()) {
            complain(kCommand, error);
            return Refused;
        }
    }
    // Opened before the user is looked up, so that the lookup, the count of administrators and the
    // update belong to one transaction. The refusals below return without reaching commit().
    WriteTransaction transaction(database);
    const auto user = findUser(database, words.at(0));
    if (!user)
        return Refused;
    QString done;
    if (action == u"activate") {
        database.run(u"UPDATE users SET is_active = TRUE WHERE user_id = ?", { user->id });
        done = QStringLiteral("user %1 may log in").arg(words.at(0));
    } else if (action == u"deactivate") {
        if (!leavesAnAdministrator(database, *user))
            return Refused;
        // Every backend on the database checks the user's sessions there: they end at once.
        database.run(u"UPDATE users SET is_active = FALSE WHERE user_id = ?", { user->id });
        database.run(u"DELETE FROM sessions WHERE user_id = ?", { user->id });
        done = QStringLiteral("user %1 deactivated; the user's sessions ended").arg(words.at(0));
    } else if (action == u"set-password") {
        database.run(
            u"UPDATE users SET password_hash = ? WHERE user_id = ?", { PasswordHash::create(password), user->id });
        done = QStringLiteral("password of %1 set").arg(words.at(0));
    } else if (action == u"set-role") {
        // Making someone an administrator cannot remove the last one, so the check runs only for
        // clerk and none.
        if (!role->admin && !leavesAnAdministrator(database, *user))
            return Refused;
        database.run(
            u"UPDATE users SET is_admin = ?, user_role = ? WHERE user_id = ?", { role->admin, role->role, user->id });
        done = QStringLiteral("user %1 has the role %2").arg(words.at(0), words.at(1));
    } else {
        // This last branch is link-employee without testing for it. A new action needs its own
        // branch above, or it would land here and read a second word it may not have. "-" leaves
        // the value null and so removes the link.
        QVariant employee;
        if (words.at(1) != u"-") {
            const auto id = findEmployee(database, words.at(1));
            if (!id)
                return Refused;
            employee = *id;
        }
        database.run(u"UPDATE users SET emp_id = ? WHERE user_id = ?", { employee, user->id });
        done = employee.isNull() ? QStringLiteral("user %1 is linked to no employee").arg(words.at(0))
                                 : QStringLiteral("user %1 is employee %2").arg(words.at(0), words.at(1));
    }
    transaction.commit();
    say(done);
    return Done;
}

} // namespace

// value(0) gives an empty text when there are no arguments, which matches no action and ends in
// the complaint. An action handled by oneUser has to be listed here as well as there.
int userCommand(const QStringList& arguments)
{
    const QString action = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (action == u"add")
        return add(rest);
    if (action == u"list")
        return list();
    if (action == u"activate" || action == u"deactivate" || action == u"set-password" || action == u"set-role"
        || action == u"link-employee")
        return oneUser(action, rest);
    complain(
        kCommand, QStringLiteral("takes add, list, deactivate, activate, set-password, set-role or link-employee"));
    return WrongUse;
}

} // namespace backend::admin
