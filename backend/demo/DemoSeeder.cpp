/*
 * Fills an empty database with a demo company: master data, purchase orders, and delivery notes
 * taken to different statuses. Masters and orders go in by plain SQL and leave their generated ids
 * in Ids, where later steps look them up by readable key, so masters must come before orders and
 * orders before notes. Notes go through NoteWriter and NoteWorkflow instead, each step as the demo
 * user whose task it is. A mark in app_settings tells a later run that the data is its own; that
 * run renews passwords and adds missing company settings but seeds nothing again.
 */
#include "backend/demo/DemoSeeder.h"

#include "backend/auth/PasswordHash.h"
#include "backend/base/Logging.h"
#include "backend/base/Session.h"
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"
#include "backend/notes/NoteRecord.h"
#include "backend/notes/NoteWorkflow.h"
#include "backend/notes/NoteWriter.h"
#include "core/Currency.h"
#include "core/NoteStatus.h"
#include "core/Quantity.h"
#include "core/WireFormat.h"

#include <QFile>
#include <QHash>

namespace backend {

namespace {

// The app_settings key whose presence makes run() treat the database as its own demo. Renaming it
// would make existing demos look like foreign data, because they already hold users.
constexpr auto kSeededMark = "demo_seeded";
// The accounts whose password a later run renews; the names must match those in seedMasters(),
// since resetPasswords() finds them by user_name and an unmatched name updates nothing.
const char* const kDemoUsers[] = { "admin", "clerk", "inspector", "reviewer", "approver" };

// The statement must end in RETURNING with the new id as its first column; next() has to step onto
// that row before the id can be read.
qint64 insert(Database& database, QStringView statement, const QVariantList& values)
{
    auto row = database.run(statement, values);
    row.next();
    return row.integer(0);
}

qint64 count(Database& database, QStringView statement, const QVariantList& values = {})
{
    auto row = database.run(statement, values);
    return row.next() ? row.integer(0) : 0;
}

// A negative argument gives a date ahead of today, which seedOrders() uses for deliveries still to
// come: day(-11) is eleven days from now.
QString day(int daysAgo)
{
    return core::wire::formatDate(QDate::currentDate().addDays(-daysAgo));
}

/// Money or a quantity, as stored.
qint64 money(double amount)
{
    // In ten-thousandths, so 1.25 becomes 12500 and a quantity of 2000 becomes 20000000. The
    // result of fromNumber() is dereferenced unchecked, so pass only constants it can represent.
    return core::Currency::fromNumber(amount)->units();
}

// Generated ids by the readable key the tables below use: codes for items and vendors, names for
// locations and users, numbers for orders and employees. Order lines have keys of their own
// because an item can be ordered twice: "cable" and "cable2" are both ELC-0001. Looking up an
// unknown key gives 0 rather than an error, so a misspelt key shows up only where that id is used.
struct Ids {
    QHash<QString, qint64> uom, item, location, vendor, project, currency, position, employee, user, order, line;
};

// Inserts in order of dependence: units before items, positions and the org unit before employees,
// employees before users, and all of these with the projects before the approval chains. Runs
// inside the caller's transaction and opens none itself.
void seedMasters(Database& db, Ids& ids, const QString& password)
{
    for (const char* code : { "PCS", "KG", "M", "SET", "BOX", "LTR" })
        ids.uom[QLatin1String(code)]
            = insert(db, u"INSERT INTO uoms (uom_name) VALUES (?) RETURNING uom_id", { QString::fromLatin1(code) });
    struct Item {
        const char* code;
        const char* name;
        const char* itemSpec;
        const char* uom;
        const char* barcode = nullptr; // a GTIN where the maker prints one
    };
    // Each unit here must be one of the codes inserted above, as it is turned into a uom_id
    // through ids.uom.
    const Item items[] = {
        { "STL-0001", "Steel plate 10 mm", "ASTM A36, 1500 x 6000 mm", "KG" },
        { "STL-0002", "Steel angle 50x50x5", "Hot rolled, 6 m lengths", "M" },
        { "STL-0003", "Welding rods E7018 2.6 mm", "5 kg vacuum packs", "KG" },
        { "PIP-0001", "HDPE pipe 110 mm PN10", "PE100, SDR17", "M" },
        { "PIP-0002", "Gate valve DN100", "Ductile iron, flanged PN16", "PCS", "4012345000016" },
        { "ELC-0001", "Power cable 4x16 mm2", "Copper, PVC sheathed, 0.6/1 kV", "M" },
        { "ELC-0002", "Circuit breaker 3P 63A", "MCCB, 25 kA", "PCS", "4012345000023" },
        { "SAF-0001", "Safety helmet", "EN 397, white", "PCS", "4012345000030" },
        { "SAF-0002", "Safety boots", "S3, sizes 39-45", "PCS", "4012345000047" },
        { "SAF-0003", "Work gloves", "Nitrile coated, box of 12 pairs", "BOX", "10614141000019" },
        { "TOL-0001", "Cordless drill 18V", "Two batteries and charger", "SET", "06141417" },
        { "PNT-0001", "Epoxy primer", "Two-component, grey", "LTR", "4012345000054" },
    };
    // A database brought only part of the way (an upgrade's test) has no barcodes yet.
    const bool barcodes
        = count(db, u"SELECT COUNT(*) FROM schema_migrations WHERE name = ?", { QStringLiteral("item barcodes") }) > 0;
    for (const Item& item : items) {
        // The barcode is left out here and set by the UPDATE below, because an INSERT naming that
        // column would fail on a schema that does not have it yet.
        const qint64 id = insert(db,
            u"INSERT INTO items (item_code, item_name, item_spec, uom_id) VALUES (?, ?, ?, ?) RETURNING item_id",
            { QString::fromLatin1(item.code), QString::fromLatin1(item.name), QString::fromLatin1(item.itemSpec),
                ids.uom[QLatin1String(item.uom)] });
        ids.item[QLatin1String(item.code)] = id;
        if (barcodes && item.barcode)
            db.run(u"UPDATE items SET barcode = ? WHERE item_id = ?", { QString::fromLatin1(item.barcode), id });
    }

    const std::pair<const char*, const char*> locations[]
        = { { "Main Warehouse", "Central store, bays A to D" }, { "Riverside Site Store", "Container store at gate 2" },
              { "Hillcrest Site Yard", "Fenced yard beside the pump house" },
              { "Workshop", "Maintenance workshop, building 3" } };
    for (const auto& [name, description] : locations)
        ids.location[QLatin1String(name)]
            = insert(db, u"INSERT INTO locations (loc_name, loc_desc) VALUES (?, ?) RETURNING loc_id",
                { QString::fromLatin1(name), QString::fromLatin1(description) });

    struct Vendor {
        const char* code;
        const char* name;
        const char* address;
        const char* contact;
        const char* email;
        const char* phone;
    };
    const Vendor vendors[] = {
        { "V-0001", "Northwind Steel Supply", "12 Foundry Road\nPort District", "Maria Gonzales",
            "sales@northwind.example", "+1 555 0101" },
        { "V-0002", "Harbor Electrical Co.", "88 Quay Street\nHarbor Town", "Tom Becker",
            "orders@harbor-electric.example", "+1 555 0102" },
        { "V-0003", "Summit Safety Gear", "5 Ridge Avenue\nNorth Park", "Aisha Rahman", "hello@summitsafety.example",
            "+1 555 0103" },
        { "V-0004", "Delta Pipe & Fittings", "300 Canal Lane\nDelta City", "Kenji Sato", "kenji@deltapipe.example",
            "+1 555 0104" },
        { "V-0005", "Apex Industrial Tools", "41 Mill Street\nOld Town", "Priya Nair", "priya@apextools.example",
            "+1 555 0105" },
    };
    for (const Vendor& v : vendors)
        ids.vendor[QLatin1String(v.code)] = insert(db,
            u"INSERT INTO vendors (partner_code, partner_name, address, contact_name, contact_email, contact_phone)"
            u" VALUES (?, ?, ?, ?, ?, ?) RETURNING vendor_id",
            { QString::fromLatin1(v.code), QString::fromLatin1(v.name), QString::fromLatin1(v.address),
                QString::fromLatin1(v.contact), QString::fromLatin1(v.email), QString::fromLatin1(v.phone) });

    struct Project {
        const char* no;
        const char* name;
        const char* customer;
    };
    const Project projects[] = { { "PRJ-2501", "Riverside Warehouse Extension", "Riverside Logistics" },
        { "PRJ-2502", "Hillcrest Pump Station", "Hillcrest Water Authority" },
        { "PRJ-2503", "Eastport Substation Upgrade", "Eastport Power" },
        { "CC-ADM", "Head Office Administration", "Own use" } };
    for (const Project& p : projects)
        ids.project[QLatin1String(p.no)]
            = insert(db, u"INSERT INTO projects (cc_prj_no, prj_name, cust_name) VALUES (?, ?, ?) RETURNING cc_prj_id",
                { QString::fromLatin1(p.no), QString::fromLatin1(p.name), QString::fromLatin1(p.customer) });

    ids.currency[QStringLiteral("USD")] = insert(
        db, u"INSERT INTO currencies (curr_code, curr_name) VALUES ('USD', 'US Dollar') RETURNING curr_id", {});
    ids.currency[QStringLiteral("EUR")]
        = insert(db, u"INSERT INTO currencies (curr_code, curr_name) VALUES ('EUR', 'Euro') RETURNING curr_id", {});

    // The single org unit, shared by all employees and chain steps; its id stays local because
    // nothing outside this function needs it.
    const qint64 org = insert(db, u"INSERT INTO org_units (org_name) VALUES ('Operations') RETURNING org_id", {});
    // Employees and chain steps refer to these positions by their exact text, so a title changed
    // here must be changed there too.
    for (const char* position : { "Receiving Clerk", "QC Inspector", "Project Manager", "Procurement Manager",
             "Warehouse Supervisor", "Site Engineer", "System Administrator" })
        ids.position[QLatin1String(position)]
            = insert(db, u"INSERT INTO job_positions (job_pos_name) VALUES (?) RETURNING job_pos_id",
                { QString::fromLatin1(position) });

    struct Employee {
        const char* no;
        const char* name;
        const char* position;
    };
    const Employee employees[] = {
        { "E-0001", "Alya Pratama", "Receiving Clerk" },
        { "E-0002", "Budi Santoso", "QC Inspector" },
        { "E-0003", "Citra Lestari", "Project Manager" },
        { "E-0004", "Dimas Wirawan", "Procurement Manager" },
        { "E-0005", "Eka Putri", "Site Engineer" },
        { "E-0006", "Farhan Hakim", "Warehouse Supervisor" },
        { "E-0007", "Gita Maharani", "System Administrator" },
        { "E-0008", "Hana Suryadi", "Receiving Clerk" },
    };
    for (const Employee& e : employees)
        ids.employee[QLatin1String(e.no)] = insert(db,
            u"INSERT INTO employees (emp_no, emp_name, job_pos_id, org_id, is_active) VALUES (?, ?, ?, ?, TRUE)"
            u" RETURNING emp_id",
            { QString::fromLatin1(e.no), QString::fromLatin1(e.name), ids.position[QLatin1String(e.position)], org });

    struct User {
        const char* name;
        const char* fullName;
        bool admin;
        const char* role;
        const char* employee;
    };
    // The names double as keys for actor() and the approval chain. Each account is tied to an
    // employee, and for the three deciders it is the same employee that their chain step names.
    const User users[] = { { "admin", "Gita Maharani", true, "", "E-0007" },
        { "clerk", "Alya Pratama", false, "clerk", "E-0001" }, { "inspector", "Budi Santoso", false, "", "E-0002" },
        { "reviewer", "Citra Lestari", false, "", "E-0003" }, { "approver", "Dimas Wirawan", false, "", "E-0004" } };
    // All accounts get the same password, but PasswordHash::create() runs once for each of them,
    // so no hash value is copied from one row to another.
    for (const User& u : users)
        ids.user[QLatin1String(u.name)] = insert(db,
            u"INSERT INTO users (user_name, full_name, password_hash, is_admin, user_role, emp_id, is_active)"
            u" VALUES (?, ?, ?, ?, ?, ?, TRUE) RETURNING user_id",
            { QString::fromLatin1(u.name), QString::fromLatin1(u.fullName), PasswordHash::create(password), u.admin,
                QString::fromLatin1(u.role), ids.employee[QLatin1String(u.employee)] });

    // Every project but the administrative cost centre has a chain: inspection, review, approval.
    const std::tuple<int, const char*, const char*, const char*> chain[]
        = { { core::note::InspectionStep, "inspector", "E-0002", "QC Inspector" },
              { core::note::ReviewStep, "reviewer", "E-0003", "Project Manager" },
              { core::note::ApprovalStep, "approver", "E-0004", "Procurement Manager" } };
    // CC-ADM is left out, which is why the plan for its order PO-ADM-001 in seedNotes() stays at
    // Open: there is nobody to decide on it.
    for (const char* project : { "PRJ-2501", "PRJ-2502", "PRJ-2503" }) {
        // Starts again for each project, so each chain is numbered 1 for inspection, 2 for review
        // and 3 for approval, following the order of the array.
        int seq = 1;
        for (const auto& [type, user, employee, position] : chain)
            db.run(
                u"INSERT INTO tr_auth_default (tr_code, cc_prj_id, seq_no, auth_type_id, user_id, emp_id, job_pos_id,"
                u" org_id, tr_group_id, menu_id, is_active) VALUES ('GRN', ?, ?, ?, ?, ?, ?, ?, 'INV', 301, TRUE)",
                { ids.project[QLatin1String(project)], seq++, type, ids.user[QLatin1String(user)],
                    ids.employee[QLatin1String(employee)], ids.position[QLatin1String(position)], org });
    }
}

// Needs the ids from seedMasters() and adds those of orders and their lines, which seedNote()
// reads. Like the masters, it runs in the caller's transaction.
void seedOrders(Database& db, Ids& ids)
{
    struct Line {
        // Names this line for the note plans. It must be unique across all orders, not just within
        // one, because ids.line is a single map and a repeated key would replace the earlier id.
        const char* key;
        const char* item;
        double qty;
        double price;
    };
    struct Order {
        const char* no;
        int daysAgo;
        const char* vendor;
        const char* project;
        const char* location;
        const char* currency;
        double rate;
        int status;
        const char* type;
        std::vector<Line> lines;
    };
    // All orders are Approved except PO-2501-003, which is only Released and has no note drawn on
    // it. Note plans may use only the line keys listed under their own order.
    const Order orders[] = {
        { "PO-2501-001", 95, "V-0001", "PRJ-2501", "Main Warehouse", "USD", 1, core::note::Approved, "Material",
            { { "plate", "STL-0001", 2000, 1.25 }, { "angle", "STL-0002", 600, 4.8 },
                { "rods", "STL-0003", 150, 3.1 } } },
        { "PO-2501-002", 80, "V-0003", "PRJ-2501", "Riverside Site Store", "USD", 1, core::note::Approved, "Material",
            { { "helmet", "SAF-0001", 50, 12.5 }, { "boots", "SAF-0002", 40, 38 }, { "gloves", "SAF-0003", 30, 21 } } },
        { "PO-2502-001", 70, "V-0004", "PRJ-2502", "Hillcrest Site Yard", "EUR", 1.085, core::note::Approved,
            "Material", { { "pipe", "PIP-0001", 800, 6.4 }, { "valve", "PIP-0002", 12, 145 } } },
        { "PO-2502-002", 60, "V-0005", "PRJ-2502", "Workshop", "USD", 1, core::note::Approved, "Tools",
            { { "drill", "TOL-0001", 6, 189 }, { "primer", "PNT-0001", 120, 9.75 } } },
        { "PO-2503-001", 50, "V-0002", "PRJ-2503", "Main Warehouse", "USD", 1, core::note::Approved, "Material",
            { { "cable", "ELC-0001", 1500, 7.2 }, { "breaker", "ELC-0002", 24, 86.5 } } },
        { "PO-2503-002", 45, "V-0002", "PRJ-2503", "Main Warehouse", "USD", 1, core::note::Approved, "Material",
            { { "cable2", "ELC-0001", 500, 7.2 } } },
        { "PO-ADM-001", 30, "V-0005", "CC-ADM", "Workshop", "USD", 1, core::note::Approved, "Tools",
            { { "drill-adm", "TOL-0001", 2, 189 }, { "primer-adm", "PNT-0001", 20, 9.75 } } },
        { "PO-2501-003", 10, "V-0001", "PRJ-2501", "Main Warehouse", "USD", 1, core::note::Released, "Material",
            { { "plate-next", "STL-0001", 1000, 1.3 } } },
    };
    for (const Order& o : orders) {
        // Delivery is due 21 days after the order date: an order placed 95 days ago was due 74
        // days ago, while one placed 10 days ago is due in 11 days. The quote number reuses the
        // order number without its first three characters, so PO-2501-001 gives Q-2501-001.
        const qint64 poId = insert(db,
            u"INSERT INTO purchase_orders (po_no, po_date, po_rev, tr_code, po_type, vendor_id, cc_prj_id, delv_loc_id,"
            u" delv_date, curr_id, ex_rate, vdr_quote_no, data_status, remarks)"
            u" VALUES (?, ?, 0, 'PO', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING po_id",
            { QString::fromLatin1(o.no), day(o.daysAgo), QString::fromLatin1(o.type),
                ids.vendor[QLatin1String(o.vendor)], ids.project[QLatin1String(o.project)],
                ids.location[QLatin1String(o.location)], day(o.daysAgo - 21), ids.currency[QLatin1String(o.currency)],
                o.rate, QStringLiteral("Q-%1").arg(QLatin1String(o.no).mid(3)), o.status,
                QStringLiteral("Deliver on weekdays before 3 pm") });
        ids.order[QLatin1String(o.no)] = poId;
        // INSERT ... SELECT takes the unit from the item itself, so a line cannot disagree with
        // its item. The item code is bound last because its placeholder stands in the WHERE
        // clause; a code that matches no item inserts no line.
        for (const Line& line : o.lines)
            ids.line[QLatin1String(line.key)] = insert(db,
                u"INSERT INTO po_details (po_id, item_id, uom_id, qty, unit_price, delv_date)"
                u" SELECT ?, i.item_id, i.uom_id, ?, ?, ? FROM items i WHERE i.item_code = ? RETURNING po_det_id",
                { poId, money(line.qty), money(line.price), day(o.daysAgo - 21), QString::fromLatin1(line.item) });
    }
}

// Builds the session of a demo user without a login, for calls that want to know who acts. The
// user must already be in ids, otherwise the id is 0.
Session actor(const Ids& ids, const char* user)
{
    Session session;
    session.userId = static_cast<qint32>(ids.user.value(QLatin1String(user)));
    session.userName = QLatin1String(user);
    session.isAdmin = QLatin1String(user) == u"admin";
    return session;
}

// One delivery note to create and how far to take it. The inspection text is used only when the
// note goes past Released.
struct NotePlan {
    const char* order;
    int daysAgo;
    const char* location;
    const char* receiver;
    const char* deliveryNote;
    std::vector<std::tuple<const char*, double, double>> lines; // order line, received, rejected
    // Where seedNote() stops. Open and Released return early, InInspection ends after the
    // inspector's entries, and the later statuses need decisions as well.
    int targetStatus;
    const char* inspection;
    // The remark given with the rejection; required when targetStatus is Rejected and null for the
    // other plans.
    const char* rejection;
};

// Takes one note along the path a real one follows: the clerk creates and releases it, the
// inspector starts the inspection and records verdicts, then the chain decides. Each stage commits
// before the next begins, so a failure leaves the note at the last stage reached.
void seedNote(Database& db, const Ids& ids, const NotePlan& plan)
{
    const Session clerk = actor(ids, "clerk");
    NoteDraft draft;
    draft.poId.value = static_cast<qint32>(ids.order.value(QLatin1String(plan.order)));
    draft.grnDate.value = QDate::currentDate().addDays(-plan.daysAgo);
    draft.delvDate.value = draft.grnDate.value;
    draft.delvLocId.value = static_cast<qint32>(ids.location.value(QLatin1String(plan.location)));
    draft.receivedBy.value = static_cast<qint32>(ids.employee.value(QLatin1String(plan.receiver)));
    draft.delvNoteNo.value = QLatin1String(plan.deliveryNote);
    draft.vatPerc.value = 11;
    draft.notes.value = QStringLiteral("Delivered complete with packing list.");
    for (const auto& planned : plan.lines) {
        NoteLineDraft line;
        line.poDetId = static_cast<qint32>(ids.line.value(QLatin1String(std::get<0>(planned))));
        line.qtyReceived = *core::Quantity::fromNumber(std::get<1>(planned));
        // A made-up lot number that depends only on the line id, cut to three digits and padded
        // with zeros: id 1 gives LOT-037, id 28 gives 1036 and so LOT-036.
        line.prodNo = QStringLiteral("LOT-%1").arg(line.poDetId * 37 % 1000, 3, 10, QLatin1Char('0'));
        draft.lines.push_back(line);
    }
    qint32 grnId = 0;
    {
        WriteTransaction transaction(db);
        grnId = NoteWriter(db).create(clerk, draft);
        transaction.commit();
    }
    // Runs one workflow action in its own transaction. If the action throws, commit() is not
    // reached and the destructor rolls back.
    const auto step = [&](auto&& action) {
        WriteTransaction transaction(db);
        action(NoteWorkflow(db));
        transaction.commit();
    };
    if (plan.targetStatus == core::note::Open)
        return;
    step([&](NoteWorkflow workflow) { workflow.setStatus(clerk, grnId, core::note::Released); });
    if (plan.targetStatus == core::note::Released)
        return;
    step([&](NoteWorkflow workflow) {
        workflow.startInspection(actor(ids, "inspector"), grnId, *draft.poId.value, QString());
    });
    {
        // The inspector records the verdict of every line on the reopened note.
        WriteTransaction transaction(db);
        // Loaded after the release and the start of inspection, so that the update carries the
        // note's present dateUpd and inspectDate; the draft dates from before the note was stored.
        const auto record = NoteRecord::load(db, grnId);
        NoteDraft inspection = draft;
        inspection.dateUpd.value = record->dateUpd;
        inspection.dateUpd.present = true;
        inspection.inspectNotes.value = QLatin1String(plan.inspection);
        inspection.inspectNotes.present = true;
        inspection.inspectDate.value = record->inspectDate;
        inspection.inspectDate.present = true;
        inspection.hasDetails = true;
        // The verdicts go on the note's own lines: past Open its lines are fixed.
        auto stored = db.run(u"SELECT grn_det_id FROM grn_det WHERE grn_id = ? ORDER BY grn_det_id", { grnId });
        // Pairs stored lines with draft lines by position, which relies on their ids rising in the
        // order the draft listed them.
        for (NoteLineDraft& line : inspection.lines)
            if (stored.next())
                line.grnDetId = stored.integer(0);
        // The index is shared with plan.lines, from which draft.lines was filled one for one. Any
        // rejected quantity marks the whole line: 2 of 24 breakers rejected gives "Reject" with
        // qtyRejected 2, while the cable line with 0 gives "Acc".
        for (std::size_t i = 0; i < inspection.lines.size(); ++i) {
            const double rejected = std::get<2>(plan.lines[i]);
            NoteLineDraft& line = inspection.lines[i];
            line.qtyRejected = *core::Quantity::fromNumber(rejected);
            line.itemStatus = rejected > 0 ? QStringLiteral("Reject") : QStringLiteral("Acc");
            line.inspectRemarks = rejected > 0 ? QStringLiteral("Damaged in transport") : QStringLiteral("As ordered");
            line.expiryDate = QDate::currentDate().addYears(3);
        }
        NoteWriter(db).update(actor(ids, "inspector"), grnId, inspection);
        transaction.commit();
    }
    const char* deciders[] = { "inspector", "reviewer", "approver" };
    // One approval for each status passed, with the decider picked by distance from InInspection,
    // so the array must follow the order of the statuses. A target of Inspected takes the
    // inspector alone, Reviewed adds the reviewer and Approved the approver; a target of
    // InInspection takes none.
    for (int status = core::note::InInspection; status < plan.targetStatus && status <= core::note::Reviewed;
         ++status) {
        // Leaves before the first approval, so that the note is still with the inspector when the
        // rejection below is made.
        if (plan.targetStatus == core::note::Rejected && plan.rejection && status == core::note::InInspection)
            break;
        step([&](NoteWorkflow workflow) {
            workflow.decide(actor(ids, deciders[status - core::note::InInspection]), grnId,
                NoteWorkflow::Verdict::Approve, QStringLiteral("Checked, in order."));
        });
    }
    if (plan.targetStatus == core::note::Rejected)
        step([&](NoteWorkflow workflow) {
            workflow.decide(
                actor(ids, "inspector"), grnId, NoteWorkflow::Verdict::Reject, QLatin1String(plan.rejection));
        });
}

void seedNotes(Database& db, const Ids& ids)
{
    // Together the plans show every status from Open to Approved, and Rejected. No order line
    // appears in two plans, and no plan receives more than was ordered: 800 of 2000 for "plate",
    // all 150 for "rods". Keep to this when adding one.
    const NotePlan plans[] = {
        { "PO-2501-001", 40, "Main Warehouse", "E-0001", "DN-NW-7781", { { "plate", 800, 0 }, { "angle", 200, 0 } },
            core::note::Open, "", nullptr },
        { "PO-ADM-001", 3, "Workshop", "E-0008", "DN-AP-1202", { { "drill-adm", 2, 0 } }, core::note::Open, "",
            nullptr },
        { "PO-2501-002", 35, "Riverside Site Store", "E-0001", "DN-SS-0415",
            { { "helmet", 50, 0 }, { "boots", 20, 0 } }, core::note::Released, "", nullptr },
        { "PO-2502-001", 28, "Hillcrest Site Yard", "E-0008", "DN-DP-3310", { { "pipe", 400, 0 }, { "valve", 12, 0 } },
            core::note::InInspection, "Pipes checked for ovality; valve pressure test pending.", nullptr },
        { "PO-2503-001", 25, "Main Warehouse", "E-0001", "DN-HE-5520", { { "cable", 750, 0 }, { "breaker", 24, 2 } },
            core::note::Inspected, "Two breakers with cracked housings, returned to the vendor.", nullptr },
        { "PO-2502-002", 20, "Workshop", "E-0008", "DN-AP-1177", { { "drill", 6, 0 }, { "primer", 60, 0 } },
            core::note::Reviewed, "All drills tested; primer batch within shelf life.", nullptr },
        { "PO-2503-002", 15, "Main Warehouse", "E-0001", "DN-HE-5561", { { "cable2", 500, 0 } }, core::note::Approved,
            "Cable drums sealed, insulation test passed.", nullptr },
        { "PO-2501-002", 12, "Riverside Site Store", "E-0001", "DN-SS-0432", { { "gloves", 30, 0 } },
            core::note::Approved, "Boxes complete.", nullptr },
        { "PO-2501-001", 8, "Main Warehouse", "E-0008", "DN-NW-7820", { { "rods", 150, 150 } }, core::note::Rejected,
            "Rods delivered in torn packs, moisture exposed.", "Moisture exposed rods cannot be used; returned." },
    };
    for (const NotePlan& plan : plans)
        seedNote(db, ids, plan);
}

// The demo company whose header the printed reports carry; its logo is built into the program.
void seedCompany(Database& db)
{
    QFile logo(QStringLiteral(":/demo/demo-logo.png"));
    // The image is stored as Base64 text, since settings are key and value pairs of text. If the
    // resource cannot be opened, the logo text is left empty and seeding goes on.
    const QString logoText
        = logo.open(QIODevice::ReadOnly) ? QString::fromLatin1(logo.readAll().toBase64()) : QString();
    const std::pair<const char*, QString> settings[] = {
        { "company_name", QStringLiteral("Meridian Build Works") },
        { "company_addr", QStringLiteral("7 Harbour Road, Port District") },
        { "company_logo", logoText },
    };
    // Writes a setting only when its key is absent, so a company name or logo changed since the
    // first run is kept, and repeated runs add no second row.
    for (const auto& [key, value] : settings)
        if (count(db, u"SELECT COUNT(*) FROM app_settings WHERE setting_key = ?", { QString::fromLatin1(key) }) == 0)
            db.run(u"INSERT INTO app_settings (setting_key, setting_value) VALUES (?, ?)",
                { QString::fromLatin1(key), value });
}

// Renews all demo accounts in one transaction, so they change together or not at all. Other users
// in the database keep their passwords.
void resetPasswords(Database& db, const QString& password)
{
    WriteTransaction transaction(db);
    for (const char* user : kDemoUsers)
        db.run(u"UPDATE users SET password_hash = ? WHERE user_name = ?",
            { PasswordHash::create(password), QString::fromLatin1(user) });
    // A demo database from before roles existed gets its receiving clerk's role too.
    db.run(u"UPDATE users SET user_role = 'clerk' WHERE user_name = 'clerk'");
    transaction.commit();
}

} // namespace

DemoSeeder::Outcome DemoSeeder::run(Database& database, const QString& password)
{
    // The mark is tested before the check for foreign data, because a seeded database has users
    // too and would otherwise be skipped.
    if (count(
            database, u"SELECT COUNT(*) FROM app_settings WHERE setting_key = ?", { QString::fromLatin1(kSeededMark) })
        > 0) {
        resetPasswords(database, password);
        {
            // A demo seeded before the company header existed gains it.
            WriteTransaction transaction(database);
            seedCompany(database);
            transaction.commit();
        }
        return Outcome::PasswordsReset;
    }
    // A single user or purchase order is enough to leave the database untouched, without even the
    // mark being written.
    if (count(database, u"SELECT COUNT(*) FROM users") > 0
        || count(database, u"SELECT COUNT(*) FROM purchase_orders") > 0)
        return Outcome::SkippedForeignData;

    Ids ids;
    {
        // Masters, orders, mark and company settings are committed together. If any of them fails,
        // no mark and no users remain, and the next run finds the database as empty as before and
        // can seed it again.
        WriteTransaction transaction(database);
        seedMasters(database, ids, password);
        seedOrders(database, ids);
        database.run(u"INSERT INTO app_settings (setting_key, setting_value) VALUES (?, '1')",
            { QString::fromLatin1(kSeededMark) });
        seedCompany(database);
        transaction.commit();
    }
    // Must stay outside the block above, as seedNote() opens its own transactions: on SQLite, one
    // opened inside another would wait for the writer's turn that its own caller holds, until it
    // gave up as busy.
    seedNotes(database, ids);
    qCInfo(lcBackend) << "demo data seeded";
    return Outcome::Seeded;
}

} // namespace backend
