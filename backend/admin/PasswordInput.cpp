/*
 * Takes a password from the named file, or else asks for it twice at the terminal and accepts it
 * only when both entries match and are long enough. A failure at the terminal gives an empty
 * string with the reason in the error argument. Prompts go to standard error, and echo is off only
 * while a line is being read.
 */
#include "backend/admin/PasswordInput.h"

#include "backend/auth/PasswordFile.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace backend::admin {

namespace {

/// One line typed at the terminal with echo off; restores the terminal whatever happens.
bool typed(const char* prompt, QString* line)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios before {};
    if (tcgetattr(STDIN_FILENO, &before) != 0)
        return false;
    termios quiet = before;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // ECHONL still shows the newline, so the next prompt starts on its own line.
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string text;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        text.push_back(static_cast<char>(c));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    *line = QString::fromStdString(text);
    if (line->endsWith(QLatin1Char('\r')))
        line->chop(1);
    // End of input fails only when nothing came before it; an empty line passes here and is caught
    // by the length check.
    return c != EOF || !text.empty();
}

} // namespace

QString readPassword(const QString& file, QString* error)
{
    if (!file.isEmpty())
        return readPasswordFile(file, error);
    if (isatty(STDIN_FILENO) != 1) {
        *error = QStringLiteral("give the password with --password-file FILE (there is no terminal to type it at)");
        return {};
    }
    QString first;
    QString second;
    if (!typed("Password: ", &first) || !typed("Password again: ", &second)) {
        *error = QStringLiteral("no password was typed");
        return {};
    }
    if (first != second) {
        *error = QStringLiteral("the two passwords differ");
        return {};
    }
    if (first.size() < kMinimumPasswordLength) {
        *error = QStringLiteral("the password must have at least %1 characters").arg(kMinimumPasswordLength);
        return {};
    }
    return first;
}

} // namespace backend::admin
