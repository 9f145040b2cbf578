/*
 * Creates or updates one user inside a single write transaction, looking the name up first to
 * choose between INSERT and UPDATE.
 */
#include "backend/app/UserPasswords.h"

#include "backend/auth/PasswordHash.h"
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"

namespace backend {

void setUserPassword(
    Database& database, const QString& userName, const QString& password, bool administrator, const QString& role)
{
    // Hashing is slow on purpose, so it is done before the transaction begins.
    const QString hash = PasswordHash::create(password);
    WriteTransaction transaction(database);
    bool known = false;
    {
        auto user = database.run(u"SELECT user_id FROM users WHERE user_name = ?", { userName });
        known = user.next();
    }
    // The OR only ever grants: an administrator stays one when `administrator` is false. A new
    // user starts active, with the user name as full name.
    if (known)
        database.run(u"UPDATE users SET password_hash = ?, is_admin = (is_admin OR ?) WHERE user_name = ?",
            { hash, administrator, userName });
    else
        database.run(u"INSERT INTO users (user_name, full_name, password_hash, is_admin, is_active)"
                     u" VALUES (?, ?, ?, ?, TRUE)",
            { userName, userName, hash, administrator });
    if (!role.isEmpty())
        database.run(u"UPDATE users SET user_role = ? WHERE user_name = ?", { role, userName });
    transaction.commit();
}

} // namespace backend
