#pragma once
// One CSV file being imported: its header checked against the columns its kind knows
// (a required column missing, an unknown or repeated one), then one record after
// another, each read by column name into the value it must hold. Every value that is
// not what it must be is added to the file's problems under its line and column, and
// reads as empty, so one pass finds everything wrong with a file.

#include "backend/admin/Csv.h"
#include "backend/admin/ImportProblems.h"
#include "core/Currency.h"

#include <QDate>
#include <QHash>
#include <optional>
#include <vector>

namespace backend {

struct ImportColumn {
    const char* name;
    bool required;
    /// The most characters the column's value may have (0: no limit).
    int maxLength = 0;
};

class ImportFile {
public:
    ImportFile(QByteArray text, std::vector<ImportColumn> columns, ImportProblems& problems);

    /// Reads the header; false when a required column is missing or a name is not known.
    bool readHeader();
    /// The next record; false at the end (a record that breaks the CSV rules ends the file).
    bool next();
    int line() const { return m_record.line; }
    double progress() const { return m_reader.progress(); }
    bool hasColumn(const char* column) const { return m_index.contains(QLatin1String(column)); }

    /// The field without surrounding blanks; empty when the column is absent.
    QString text(const char* column) const;
    /// As text(), and a problem when empty.
    QString required(const char* column);
    /// YYYY-MM-DD; empty when blank (a problem when `mandatory`).
    std::optional<QDate> date(const char* column, bool mandatory = false);
    /// An exact decimal of at most four places (a quantity, a price, a rate).
    std::optional<core::Currency> decimal(const char* column, bool mandatory = false);
    /// A whole number from `min` up.
    std::optional<int> whole(const char* column, int min, bool mandatory = false);
    /// 1/0, true/false, yes/no; `otherwise` when blank.
    bool flag(const char* column, bool otherwise);
    void problem(const char* column, const QString& what);

private:
    csv::Reader m_reader;
    std::vector<ImportColumn> m_columns;
    ImportProblems& m_problems;
    QHash<QString, qsizetype> m_index;
    std::vector<std::pair<qsizetype, const ImportColumn*>> m_limited;
    qsizetype m_width = 0;
    csv::Record m_record;
};

/// "12", "-0.5", "1234.5678": exact, at most four decimals; empty otherwise.
std::optional<core::Currency> parseDecimal(QStringView text);

} // namespace backend
