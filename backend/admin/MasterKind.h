#pragma once
// A kind of master data an administrator imports and exports as CSV: its columns, how a
// file of it goes into the database and how the database's rows come out again. Rows
// are matched by their code, so a file imported twice changes nothing the second time.

#include "backend/admin/ImportFile.h"

#include <QIODevice>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace backend {

class Database;

struct ImportCounts {
    int added = 0;
    int changed = 0;
    int unchanged = 0;
    int removed = 0;
};

/// Told how far a long import or export has come (0 to 1).
using ProgressReport = std::function<void(double)>;

class MasterKind {
public:
    virtual ~MasterKind() = default;
    virtual std::vector<ImportColumn> columns() const = 0;
    /// Checks every record of `file` (its header already read), then, when nothing was
    /// wrong, writes them; the caller holds the transaction.
    virtual ImportCounts import(
        Database& database, ImportFile& file, ImportProblems& problems, const ProgressReport& progress)
        = 0;
    /// Writes the header and every row, by code.
    virtual void exportTo(Database& database, QIODevice& out) = 0;

    /// The kind of that name; null when there is none.
    static std::unique_ptr<MasterKind> named(const QString& kind);
    static QStringList names();
};

/// Kinds whose rows are one table's rows (vendors, items, units, projects, locations, employees).
std::unique_ptr<MasterKind> simpleMasterKind(const QString& kind);
std::unique_ptr<MasterKind> orderKind();
std::unique_ptr<MasterKind> chainKind();

} // namespace backend
