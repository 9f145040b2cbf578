#pragma once
// Fills an empty database with demo data that makes every screen worth looking at:
// vendors, projects, locations, employees, currencies, items, approved purchase orders
// (some partly or fully received), a default authorization chain per project (but one),
// and notes in every status from Open to Rejected with lines and authorization rows,
// made through the same writers and workflow the paths use.
//
// Users: "admin" (administrator), "clerk" (receiving clerk), "inspector", "reviewer",
// "approver". They all get the password given, which the caller reads from a file; none
// is built in. On a database seeded before, seeding only sets that password again.

#include <QString>

namespace backend {

class Database;

class DemoSeeder {
public:
    enum class Outcome { Seeded, PasswordsReset, SkippedForeignData };

    static Outcome run(Database& database, const QString& password);
};

} // namespace backend
