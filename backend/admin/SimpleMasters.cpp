// Vendors, items, units, projects, locations and employees: each one table, each row found
// by its code, each column of the file one column of the table or a reference by name to
// another (an item's unit; an employee's position and unit, made when new).
#include "backend/admin/Csv.h"
#include "backend/admin/MasterKind.h"
#include "backend/db/Database.h"
#include "core/Gs1Scan.h"

#include <QHash>

namespace backend {

namespace {

// A lookup by name in another table: the name in the file is matched against the code column, and
// the id found there is what the master row stores. With kUnit, a uom_name from the file becomes a
// uom_id.
struct Reference {
    const char* table;
    const char* id;
    const char* code;
    /// A name not yet known is added (positions, organisation units) rather than refused.
    bool addMissing;
    // The word used in the message for an unknown name, as in: no unit "box".
    const char* what;
};

// Ties a column of the file to a column of the table. The position of a field in its table's list
// is also its index in the parsed values, the stored values and the known references, so these
// must stay in step.
struct Field {
    const char* column;
    const char* sql;
    bool required = false;
    enum class Kind { Text, Flag, Ref, Gtin } kind = Kind::Text;
    Reference reference {};
    /// As the column is declared (a reference: the name it refers by).
    int maxLength = 0;
    bool flagDefault = true;
};

// The key is the table column rows are matched by, and keyColumn is its heading in the file; the
// id is used to address a row once it has been found.
struct MasterTable {
    const char* kind;
    const char* table;
    const char* id;
    const char* key;
    const char* keyColumn;
    int keyLength;
    std::vector<Field> fields;
};

const Reference kUnit { "uoms", "uom_id", "uom_name", false, "unit" };
const Reference kPosition { "job_positions", "job_pos_id", "job_pos_name", true, "position" };
const Reference kOrgUnit { "org_units", "org_id", "org_name", true, "organisation unit" };

const std::vector<MasterTable>& masterTables()
{
    using K = Field::Kind;
    // Static storage matters here: each SimpleMaster keeps a reference to its entry, not a copy.
    static const std::vector<MasterTable> all {
        { "units", "uoms", "uom_id", "uom_name", "code", 50, {} },
        { "vendors", "vendors", "vendor_id", "partner_code", "code", 50,
            { { "name", "partner_name", true, K::Text, {}, 150 }, { "address", "address" },
                { "contact", "contact_name", false, K::Text, {}, 150 },
                { "email", "contact_email", false, K::Text, {}, 150 },
                { "phone", "contact_phone", false, K::Text, {}, 50 } } },
        { "items", "items", "item_id", "item_code", "code", 30,
            { { "name", "item_name", true, K::Text, {}, 255 }, { "description", "item_spec" },
                { "unit", "uom_id", true, K::Ref, kUnit }, { "barcode", "barcode", false, K::Gtin } } },
        { "projects", "projects", "cc_prj_id", "cc_prj_no", "code", 30,
            { { "name", "prj_name", true }, { "customer", "cust_name", false, K::Text, {}, 100 } } },
        { "locations", "locations", "loc_id", "loc_name", "name", 255,
            { { "description", "loc_desc", false, K::Text, {}, 255 } } },
        { "employees", "employees", "emp_id", "emp_no", "code", 30,
            { { "name", "emp_name", true, K::Text, {}, 150 },
                { "position", "job_pos_id", false, K::Ref, kPosition, 150 },
                { "org_unit", "org_id", false, K::Ref, kOrgUnit, 150 }, { "active", "is_active", false, K::Flag } } },
    };
    return all;
}

// Decides whether a stored value needs an update. Values are compared by kind, because the
// database and the file may hold the same flag or id in different variant types.
bool same(const Field& field, const QVariant& stored, const QVariant& value)
{
    // Null equals only null, except that for Text a stored empty string also matches the null that
    // import makes of an empty cell. Without this, such rows would count as changed.
    if (stored.isNull() || value.isNull())
        return stored.isNull() == value.isNull()
            || (field.kind == Field::Kind::Text && stored.toString().isEmpty() && value.toString().isEmpty());
    switch (field.kind) {
    case Field::Kind::Flag:
        return stored.toBool() == value.toBool();
    case Field::Kind::Ref:
        return stored.toLongLong() == value.toLongLong();
    case Field::Kind::Text:
    case Field::Kind::Gtin:
        break;
    }
    return stored.toString() == value.toString();
}

class SimpleMaster final : public MasterKind {
public:
    explicit SimpleMaster(const MasterTable& table)
        : m_table(table)
    {
    }

    std::vector<ImportColumn> columns() const override
    {
        // The key comes first and is required; exportTo takes its header from this list, so its
        // SELECT must keep the same order.
        std::vector<ImportColumn> all { { m_table.keyColumn, true, m_table.keyLength } };
        for (const Field& field : m_table.fields)
            all.push_back({ field.column, field.required, field.maxLength });
        return all;
    }

    ImportCounts import(
        Database& database, ImportFile& file, ImportProblems& problems, const ProgressReport& progress) override;
    void exportTo(Database& database, QIODevice& out) override;

private:
    struct Stored {
        qint64 id = 0;
        QVariantList values;
    };
    struct Row {
        QString key;
        // One value per field in table order, with a null placeholder where the file lacks the
        // column.
        QVariantList values;
        /// Names of references to add first, per field (empty: none).
        QStringList toAdd;
    };

    // Loads the whole lookup table into a map from name to id, so rows can be resolved without a
    // query each. Names match exactly, including case; if two rows share a name, the one read last
    // wins.
    QHash<QString, qint64> references(Database& database, const Reference& reference) const
    {
        QHash<QString, qint64> ids;
        auto rows = database.run(
            QStringLiteral("SELECT %1, %2 FROM %3")
                .arg(QLatin1String(reference.code), QLatin1String(reference.id), QLatin1String(reference.table)));
        while (rows.next())
            ids.insert(rows.text(0), rows.integer(1));
        return ids;
    }

    const MasterTable& m_table;
};

// Works in two passes. The first reads and checks the whole file without writing to the database;
// the second compares each row with what is stored and inserts, updates or skips it. Table rows
// that the file does not mention are left alone.
ImportCounts SimpleMaster::import(
    Database& database, ImportFile& file, ImportProblems& problems, const ProgressReport& progress)
{
    const std::size_t width = m_table.fields.size();
    std::vector<bool> present;
    // A column missing from the file is left out of the comparison and of both statements, so
    // existing rows keep their value for it. An empty cell in a column that is present does
    // overwrite, with null.
    for (const Field& field : m_table.fields)
        present.push_back(file.hasColumn(field.column));
    std::vector<QHash<QString, qint64>> known(width);
    for (std::size_t i = 0; i < width; ++i)
        if (m_table.fields[i].kind == Field::Kind::Ref && present[i])
            known[i] = references(database, m_table.fields[i].reference);

    std::vector<Row> rows;
    QHash<QString, int> lineOf;
    while (file.next()) {
        Row row;
        row.key = file.required(m_table.keyColumn);
        if (!row.key.isEmpty()) {
            const auto earlier = lineOf.constFind(row.key);
            // Only the first line with a key is remembered, so a third occurrence is also reported
            // against the first.
            if (earlier != lineOf.cend())
                file.problem(
                    m_table.keyColumn, QStringLiteral("\"%1\" is on line %2 already").arg(row.key).arg(*earlier));
            else
                lineOf.insert(row.key, file.line());
        }
        for (std::size_t i = 0; i < width; ++i) {
            const Field& field = m_table.fields[i];
            // Both lists grow by one for each field even when the column is absent, because the
            // second pass indexes them by field number.
            row.toAdd.append(QString());
            if (!present[i]) {
                row.values.append(QVariant());
                continue;
            }
            const QString text = field.required ? file.required(field.column) : file.text(field.column);
            switch (field.kind) {
            case Field::Kind::Gtin:
                if (!text.isEmpty() && !core::gs1::isValidGtin(text))
                    file.problem(field.column,
                        QStringLiteral("\"%1\" is not a GTIN (8, 12, 13 or 14 digits, the last their check digit)")
                            .arg(text));
                // A GTIN is stored as text once checked; an empty one is allowed and becomes null.
                [[fallthrough]];
            case Field::Kind::Text:
                row.values.append(text.isEmpty() ? QVariant() : QVariant(text));
                break;
            case Field::Kind::Flag:
                row.values.append(file.flag(field.column, field.flagDefault));
                break;
            case Field::Kind::Ref: {
                if (text.isEmpty()) {
                    row.values.append(QVariant());
                    break;
                }
                const auto id = known[i].constFind(text);
                if (id != known[i].cend()) {
                    row.values.append(*id);
                } else if (field.reference.addMissing) {
                    // The id does not exist yet, so null holds the place and the name goes into
                    // toAdd. The insert waits for the second pass, so a file with problems adds no
                    // positions or organisation units.
                    row.values.append(QVariant());
                    row.toAdd.last() = text;
                } else {
                    row.values.append(QVariant());
                    file.problem(
                        field.column, QStringLiteral("no %1 \"%2\"").arg(QLatin1String(field.reference.what), text));
                }
                break;
            }
            }
        }
        rows.push_back(std::move(row));
        // Reading fills the first half of the progress: a file read to 0.6 reports 0.3.
        if (rows.size() % 1000 == 0)
            progress(file.progress() / 2);
    }
    ImportCounts counts;
    // Nothing has been written so far, so a file with problems leaves the tables as they were and
    // the counts at their initial values.
    if (problems.any())
        return counts;

    // The current table is read once and keyed by code, which spares a query for each row of the
    // file.
    QHash<QString, Stored> stored;
    {
        QString select = QStringLiteral("SELECT %1, %2").arg(QLatin1String(m_table.id), QLatin1String(m_table.key));
        for (const Field& field : m_table.fields)
            select += QStringLiteral(", ") + QLatin1String(field.sql);
        auto result = database.run(select + QStringLiteral(" FROM ") + QLatin1String(m_table.table));
        while (result.next()) {
            Stored entry { result.integer(0), {} };
            // Columns 0 and 1 are the id and the key, so field i is at i + 2.
            for (std::size_t i = 0; i < width; ++i)
                entry.values.append(result.value(static_cast<int>(i) + 2));
            stored.insert(result.text(1), entry);
        }
    }
    QStringList setters;
    QStringList insertColumns { QLatin1String(m_table.key) };
    for (std::size_t i = 0; i < width; ++i)
        if (present[i]) {
            setters.append(QLatin1String(m_table.fields[i].sql) + QStringLiteral(" = ?"));
            insertColumns.append(QLatin1String(m_table.fields[i].sql));
        }
    // With no field columns present, as for units, the SET list is empty and this statement would
    // be invalid. It is then never run, since only a present field can mark a row as changed.
    const QString update
        = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
              .arg(QLatin1String(m_table.table), setters.join(QStringLiteral(", ")), QLatin1String(m_table.id));
    // One placeholder for each column, key first. A vendors file with only code and name gives
    // INSERT INTO vendors (partner_code, partner_name) VALUES (?, ?).
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(m_table.table), insertColumns.join(QStringLiteral(", ")),
                                   QStringList(insertColumns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    std::size_t done = 0;
    for (Row& row : rows) {
        QVariantList values;
        bool changed = false;
        const auto found = stored.constFind(row.key);
        for (std::size_t i = 0; i < width; ++i) {
            if (!present[i])
                continue;
            if (!row.toAdd[static_cast<qsizetype>(i)].isEmpty()) {
                const Reference& reference = m_table.fields[i].reference;
                const QString& name = row.toAdd[static_cast<qsizetype>(i)];
                // Looked up again because an earlier row may have added the same name: if ten
                // employees share a new position, the first inserts it and the other nine find its
                // id here.
                auto id = known[i].constFind(name);
                if (id == known[i].cend()) {
                    auto added = database.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) RETURNING %3")
                                                  .arg(QLatin1String(reference.table), QLatin1String(reference.code),
                                                      QLatin1String(reference.id)),
                        { name });
                    added.next();
                    id = known[i].insert(name, added.integer(0));
                }
                // Must come before the comparison below, so that the new id, not the null
                // placeholder, is compared and written.
                row.values[static_cast<qsizetype>(i)] = *id;
            }
            const QVariant& value = row.values[static_cast<qsizetype>(i)];
            if (found != stored.cend() && !same(m_table.fields[i], found->values[static_cast<qsizetype>(i)], value))
                changed = true;
            values.append(value);
        }
        // The values are in field order, as in both statements. The insert needs the key in front
        // of them, the update needs the id after them for its WHERE clause.
        if (found == stored.cend()) {
            values.prepend(row.key);
            database.run(insert, values);
            ++counts.added;
        } else if (changed) {
            values.append(found->id);
            database.run(update, values);
            ++counts.changed;
        } else {
            ++counts.unchanged;
        }
        // Writing fills the second half: after 1000 of 4000 rows this reports 0.5 + 0.5 * 0.25 =
        // 0.625.
        if (++done % 1000 == 0)
            progress(0.5 + 0.5 * static_cast<double>(done) / static_cast<double>(rows.size()));
    }
    return counts;
}

// Writes the table in the column layout that import reads, ordered by key, with references as
// names instead of ids.
void SimpleMaster::exportTo(Database& database, QIODevice& out)
{
    QStringList header;
    QString select = QStringLiteral("SELECT t.") + QLatin1String(m_table.key);
    for (const ImportColumn& column : columns())
        header.append(QLatin1String(column.name));
    for (const Field& field : m_table.fields) {
        // A subquery rather than a join keeps rows whose reference is null, and the aliases t and
        // r keep equal column names in the two tables apart.
        if (field.kind == Field::Kind::Ref)
            select += QStringLiteral(", (SELECT r.%1 FROM %2 r WHERE r.%3 = t.%4)")
                          .arg(QLatin1String(field.reference.code), QLatin1String(field.reference.table),
                              QLatin1String(field.reference.id), QLatin1String(field.sql));
        else
            select += QStringLiteral(", t.") + QLatin1String(field.sql);
    }
    select += QStringLiteral(" FROM %1 t ORDER BY t.%2").arg(QLatin1String(m_table.table), QLatin1String(m_table.key));
    csv::Writer csv(out);
    csv.write(header);
    auto rows = database.run(select);
    while (rows.next()) {
        QStringList fields { rows.text(0) };
        for (std::size_t i = 0; i < m_table.fields.size(); ++i) {
            // Column 0 is the key, so field i is at i + 1; unlike in import, no id is selected.
            const int column = static_cast<int>(i) + 1;
            // A null flag is written as an empty cell, distinct from the 0 of a false one.
            if (m_table.fields[i].kind == Field::Kind::Flag)
                fields.append(rows.isNull(column) ? QString()
                        : rows.boolean(column)    ? QStringLiteral("1")
                                                  : QStringLiteral("0"));
            else
                fields.append(rows.text(column));
        }
        csv.write(fields);
    }
}

} // namespace

// Returns null for a kind that is not in the table list, so the caller must check before using the
// result.
std::unique_ptr<MasterKind> simpleMasterKind(const QString& kind)
{
    for (const MasterTable& table : masterTables())
        if (kind == QLatin1String(table.kind))
            return std::make_unique<SimpleMaster>(table);
    return nullptr;
}

} // namespace backend
