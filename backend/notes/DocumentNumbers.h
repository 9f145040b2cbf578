#pragma once
// Numbers of notes and inspections, one series per kind and year ("GRN-2025-00042",
// "INS-2025-00007"). Drawn inside the caller's write transaction with one atomic
// statement, so two clerks saving at once never get the same number, and a create that
// fails gives its number back.

#include <QString>

namespace backend {

class Database;

class DocumentNumbers {
public:
    static QString next(Database& database, const QString& prefix, int year);
};

} // namespace backend
