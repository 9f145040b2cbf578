// Approval chains of notes, one CSV record per step: the project, the step's number in
// the chain, its kind (inspection, review, approval) and the employee who takes it. The
// steps a file gives a project are that project's chain: a stored step the file leaves
// out is removed. A step names an employee; the user linked to that employee takes it
// (linked now or later), so a chain can be imported before its users exist.
#include "backend/admin/Csv.h"
#include "backend/admin/MasterKind.h"
#include "backend/db/Database.h"
#include "core/NoteStatus.h"

#include <QHash>
#include <map>

namespace backend {

namespace {

// What a step copies from its employee. Position and unit stay QVariant, so a NULL read from
// employees is bound as NULL again when the step is written.
struct Employee {
    qint64 id = 0;
    QVariant position;
    QVariant orgUnit;
};

// A step as the file gives it, already resolved to ids. fileLine serves the message about a second
// record with the same number.
struct Step {
    int fileLine = 0;
    int kind = 0;
    qint64 employee = 0;
};

// A step as the database holds it. An employee of 0 means the column was NULL, which differs from
// the file's employee and so leads to an update.
struct StoredStep {
    qint64 id = 0;
    int kind = 0;
    qint64 employee = 0;
    bool active = true;
};

// Reads and writes approval chains as CSV, with a whole project as the unit that is compared and
// counted.
class ChainKind final : public MasterKind {
public:
    std::vector<ImportColumn> columns() const override
    {
        return { { "project", true }, { "step", true }, { "name", true }, { "employee", true } };
    }

    // Works in three stages: load the lookup tables, read the whole file into chains, then write
    // project by project. Nothing is written before the last record has been checked. A project
    // that the file does not mention keeps its chain as it is.
    ImportCounts import(
        Database& database, ImportFile& file, ImportProblems& problems, const ProgressReport& progress) override
    {
        QHash<QString, qint64> projects;
        {
            auto rows = database.run(u"SELECT cc_prj_no, cc_prj_id FROM projects");
            while (rows.next())
                projects.insert(rows.text(0), rows.integer(1));
        }
        QHash<QString, Employee> employees;
        {
            auto rows = database.run(u"SELECT emp_no, emp_id, job_pos_id, org_id FROM employees");
            while (rows.next())
                employees.insert(rows.text(0), { rows.integer(1), rows.value(2), rows.value(3) });
        }
        // Keyed in lower case, so "Review" and "review" in a file find the same kind. kindNames
        // keeps the order of the ids for the message.
        QHash<QString, int> kinds;
        QStringList kindNames;
        {
            auto rows = database.run(u"SELECT auth_type_name, auth_type_id FROM auth_types ORDER BY auth_type_id");
            while (rows.next()) {
                kinds.insert(rows.text(0).toLower(), static_cast<int>(rows.integer(1)));
                kindNames.append(rows.text(0).toLower());
            }
        }
        // The file names employees by code, but a Step keeps only the id; this second index gives
        // the writing stage the position and unit back.
        QHash<qint64, Employee> employeeById;
        for (const Employee& employee : employees)
            employeeById.insert(employee.id, employee);

        // The inner map is sorted by step number, so records of a chain may stand in any order in
        // the file. Gaps between numbers are accepted.
        std::map<qint64, std::map<int, Step>> chains;
        QList<qint64> projectOrder;
        while (file.next()) {
            const QString project = file.required("project");
            // An empty code was already reported by required(), so the lookup adds its own message
            // only for a code that has text. Name and employee follow the same pattern.
            const auto projectId = projects.constFind(project);
            if (!project.isEmpty() && projectId == projects.cend())
                file.problem("project", QStringLiteral("no project \"%1\"").arg(project));
            const auto number = file.whole("step", 1, true);
            const QString name = file.required("name");
            const auto kind = kinds.constFind(name.toLower());
            if (!name.isEmpty() && kind == kinds.cend())
                file.problem(
                    "name", QStringLiteral("\"%1\" is not one of %2").arg(name, kindNames.join(QStringLiteral(", "))));
            const QString code = file.required("employee");
            const auto employee = employees.constFind(code);
            if (!code.isEmpty() && employee == employees.cend())
                file.problem("employee", QStringLiteral("no employee \"%1\"").arg(code));
            // Tested only after every column has been looked at, so one record can report several
            // problems. Past this point the iterators and the number may be dereferenced.
            if (projectId == projects.cend() || !number || kind == kinds.cend() || employee == employees.cend())
                continue;
            // Must come before chains[*projectId], which creates the entry and would make every
            // project look already seen.
            if (!chains.count(*projectId))
                projectOrder.append(*projectId);
            auto& chain = chains[*projectId];
            const auto earlier = chain.find(*number);
            if (earlier != chain.end()) {
                file.problem("step",
                    QStringLiteral("step %1 of project %2 is on line %3 already")
                        .arg(*number)
                        .arg(project)
                        .arg(earlier->second.fileLine));
                continue;
            }
            chain.emplace(*number, Step { file.line(), *kind, employee->id });
        }
        progress(0.5);
        ImportCounts counts;
        // One problem anywhere stops the whole import: the counts go back as zeros and no chain is
        // touched.
        if (problems.any())
            return counts;

        for (const qint64 projectId : projectOrder) {
            std::map<int, StoredStep> stored;
            {
                // Inactive steps are read as well, so a step the file names again is switched back
                // on in its old row instead of being inserted a second time.
                auto rows = database.run(u"SELECT seq_no, tr_auth_def_id, auth_type_id, emp_id, is_active"
                                         u" FROM tr_auth_default WHERE tr_code = ? AND cc_prj_id = ?",
                    { QString::fromLatin1(core::note::kTrCode), projectId });
                while (rows.next())
                    stored.emplace(static_cast<int>(rows.integer(0)),
                        StoredStep { rows.integer(1), static_cast<int>(rows.integer(2)),
                            rows.isNull(3) ? 0 : rows.integer(3), rows.boolean(4) });
            }
            const auto& chain = chains[projectId];
            bool changed = false;
            // With steps 1, 2 and 3 stored and only 1 and 2 in the file, step 3 is deleted here.
            // Inactive steps the file leaves out go the same way.
            for (const auto& [number, step] : stored)
                if (!chain.count(number)) {
                    database.run(u"DELETE FROM tr_auth_default WHERE tr_auth_def_id = ?", { step.id });
                    changed = true;
                }
            for (const auto& [number, step] : chain) {
                const Employee& employee = employeeById[step.employee];
                // The user linked to the employee now, if any; the step also follows a link made later.
                const QVariantList values { step.kind, step.employee, employee.position, employee.orgUnit,
                    step.employee };
                const auto found = stored.find(number);
                if (found == stored.end()) {
                    // The order must match the placeholders: three values here, then the five
                    // shared ones. The employee id occurs twice in those, once for the column and
                    // once for the subquery that finds the user. MIN picks the lowest id among
                    // several active users and gives NULL when there is none.
                    QVariantList insert { QString::fromLatin1(core::note::kTrCode), projectId, number };
                    insert.append(values);
                    database.run(u"INSERT INTO tr_auth_default (tr_code, cc_prj_id, seq_no, auth_type_id, emp_id,"
                                 u" job_pos_id, org_id, user_id, is_active) VALUES (?, ?, ?, ?, ?, ?, ?,"
                                 u" (SELECT MIN(user_id) FROM users WHERE emp_id = ? AND is_active = TRUE), TRUE)",
                        insert);
                    changed = true;
                } else if (found->second.kind != step.kind || found->second.employee != step.employee
                    || !found->second.active) {
                    // The same five values, then the row's id for the WHERE clause. A step whose
                    // kind and employee match and which is active is not written at all.
                    QVariantList update = values;
                    update.append(found->second.id);
                    database.run(u"UPDATE tr_auth_default SET auth_type_id = ?, emp_id = ?, job_pos_id = ?, org_id = ?,"
                                 u" user_id = (SELECT MIN(user_id) FROM users WHERE emp_id = ? AND is_active = TRUE),"
                                 u" is_active = TRUE WHERE tr_auth_def_id = ?",
                        update);
                    changed = true;
                }
            }
            // Counts projects, not steps: a chain with two updated steps and one deleted adds 1 to
            // changed. Added means that the project had no stored step, active or not.
            if (stored.empty())
                ++counts.added;
            else if (changed)
                ++counts.changed;
            else
                ++counts.unchanged;
        }
        return counts;
    }

    // Writes the columns that import reads, with kinds in lower case. Only active steps are
    // written, by project and step number.
    void exportTo(Database& database, QIODevice& out) override
    {
        csv::Writer csv(out);
        csv.write(
            { QStringLiteral("project"), QStringLiteral("step"), QStringLiteral("name"), QStringLiteral("employee") });
        // The LEFT JOIN keeps a step that has no employee in the output; an inner join would drop
        // it and leave a gap in the chain.
        auto rows = database.run(u"SELECT p.cc_prj_no, d.seq_no, t.auth_type_name, e.emp_no FROM tr_auth_default d"
                                 u" JOIN projects p ON p.cc_prj_id = d.cc_prj_id"
                                 u" JOIN auth_types t ON t.auth_type_id = d.auth_type_id"
                                 u" LEFT JOIN employees e ON e.emp_id = d.emp_id"
                                 u" WHERE d.tr_code = ? AND d.is_active = TRUE ORDER BY p.cc_prj_no, d.seq_no",
            { QString::fromLatin1(core::note::kTrCode) });
        while (rows.next())
            csv.write({ rows.text(0), rows.text(1), rows.text(2).toLower(), rows.text(3) });
    }
};

} // namespace

std::unique_ptr<MasterKind> chainKind()
{
    return std::make_unique<ChainKind>();
}

} // namespace backend
