// Purchase orders with their lines, one CSV record per order line: the order's own columns
// repeat on each of its lines (or stay blank after its first), the line is named by its
// number within the order. The lines in the file are the order's lines: a stored line the
// file leaves out is removed. What notes received against a line bounds both: such a line
// is neither removed nor lowered below what was received.
#include "backend/admin/Csv.h"
#include "backend/admin/MasterKind.h"
#include "backend/db/Database.h"
#include "backend/db/SqlValues.h"
#include "core/NoteStatus.h"
#include "core/Quantity.h"
#include "core/WireFormat.h"

#include <QHash>
#include <map>
#include <string_view>

namespace backend {

namespace {

// The order's columns in the order they are kept (canonical text each: dates as
// YYYY-MM-DD, references as ids, numbers as exact decimals).
enum Head { Date, Vendor, Project, Location, DelvDate, Currency, Rate, Type, Status, Quote, Remarks, HeadCount };
// Names in the order of Head. The query for the stored orders and the one in exportTo() list their
// columns in this order too, so an entry added or moved here has to follow in the enum and in both
// queries, or values end up under the wrong column.
const char* const kHeadColumns[HeadCount] = { "date", "vendor", "project", "location", "delivery_date", "currency",
    "exchange_rate", "type", "status", "quote", "remarks" };
// The line's columns, bound to the same two places. Price differs from Qty in being held as a
// count of units: 12.5 in the file is kept as 125000, which is how the stored integer reads as
// text.
enum Body { Item, Unit, Description, Qty, Price, LineDate, LineRemarks, BodyCount };
const char* const kBodyColumns[BodyCount]
    = { "item", "unit", "description", "qty", "unit_price", "line_delivery_date", "line_remarks" };

// import() compares these names without regard to case, so open and OPEN both give the number of
// Open; exportTo() writes the spelling used here.
const std::pair<const char*, int> kStatuses[] = { { "Open", core::note::Open }, { "Released", core::note::Released },
    { "Approved", core::note::Approved }, { "Rejected", core::note::Rejected } };

QString statusName(int status)
{
    for (const auto& [name, value] : kStatuses)
        if (value == status)
            return QLatin1String(name);
    // A status outside the four comes out as its bare number instead of a blank.
    return QString::number(status);
}

// A rate is kept as the database's number; the file's decimals are exact.
QString rateText(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // Passing through Currency gives the stored floating-point number the same text form as a
    // decimal from the file, so an unchanged rate compares equal. A number that fromNumber() does
    // not accept reads as empty.
    const auto value = core::Currency::fromNumber(stored.toDouble());
    return value ? value->toString() : QString();
}

// A quantity is kept, as money is, as a count of ten-thousandths.
QString quantityText(const QVariant& stored)
{
    return stored.isNull() ? QString() : core::Quantity::fromUnits(stored.toLongLong()).toString();
}

// An empty string is how the head and body lists hold a missing value; it becomes NULL on its way
// into a statement.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Ids travel as text inside the lists, so that a whole head or body can be compared as strings,
// and turn back into numbers here.
QVariant idOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text.toLongLong());
}

// The text must be blank or something parseDecimal() accepts, because the result is used without a
// test. The rates passed in come from toString() or are the literal 1.
QVariant rateOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(parseDecimal(text)->toDouble());
}

// The same condition holds here; quantities in the lists come from toString().
QVariant quantityOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : sql::quantity(*parseDecimal(text));
}

// The id addresses the row in updates and deletes. The body has one text per Body entry, in the
// same form as a line from the file, so the two can be compared entry by entry.
struct StoredLine {
    qint64 poDetId = 0;
    QStringList body;
};

// The lines are keyed by line number, by which the file's lines find their stored ones. The map
// keeps them sorted, so problems of one order come out by ascending number.
struct StoredOrder {
    qint64 poId = 0;
    QStringList head;
    std::map<int, StoredLine> lines;
};

// fileLine is the place in the CSV file, for messages; number is the line's number within its
// order, or 0 when the file gave no usable one.
struct FileLine {
    int fileLine = 0;
    int number = 0;
    QStringList body;
    std::vector<bool> present;
};

// All records of one order, gathered from the file. present tells which head columns the header
// has, since an absent column leaves the stored value alone while a blank one clears it. headLine
// holds for each head column the file line its value came from, and lineOf leads from a line
// number within the order to the file line that used it first.
struct FileOrder {
    int firstLine = 0;
    QStringList head;
    std::vector<bool> present;
    std::vector<int> headLine;
    std::vector<FileLine> lines;
    QHash<int, int> lineOf;
};

/// New order lines, written many to a statement: one statement (and on PostgreSQL one
/// run of the line counts' trigger) per line would cost a round trip each.
class LineBatch {
public:
    // A full batch binds 200 times 9, that is 1800 values, in one statement. Databases limit that
    // number, so more rows or columns must stay within the limit.
    static constexpr int kRows = 200;
    static constexpr int kColumns = 9;

    explicit LineBatch(Database& database)
        : m_database(database)
    {
    }
    // values must have nine entries in the order of the INSERT below: order id, line number, then
    // what bodyValues() gives. The caller has to call flush() at the end, since destruction sends
    // nothing. Of 450 lines added in a row, two statements take 200 each and the last 50 wait for
    // flush().
    void add(const QVariantList& values)
    {
        m_values.append(values);
        if (++m_rows == kRows)
            flush();
    }
    void flush()
    {
        // Without rows the statement would end after VALUES and be invalid; this also lets callers
        // flush at any time.
        if (m_rows == 0)
            return;
        const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QStringList rows(m_rows, row);
        m_database.run(QStringLiteral("INSERT INTO po_details (po_id, line_no, item_id, item_spec, uom_id, qty,"
                                      " unit_price, delv_date, remarks) VALUES ")
                + rows.join(QStringLiteral(", ")),
            m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    Database& m_database;
    QVariantList m_values;
    int m_rows = 0;
};

class OrderKind final : public MasterKind {
public:
    // Lists the columns in the order exportTo() writes them: order, the head, line, the body.
    // Required means here that the header must have the column; which records may leave it blank
    // is settled in import().
    std::vector<ImportColumn> columns() const override
    {
        // As the columns are declared.
        const std::map<std::string_view, int> lengths { { "order", 30 }, { "currency", 10 }, { "type", 20 },
            { "quote", 30 }, { "remarks", 100 }, { "line_remarks", 100 } };
        const auto limit = [&lengths](const char* column) {
            const auto found = lengths.find(column);
            return found == lengths.end() ? 0 : found->second;
        };
        std::vector<ImportColumn> all { { "order", true, limit("order") } };
        // The comparisons are between pointers, not texts. They work because the loop runs over
        // the same array that Date, Vendor and Status index; the loop over the body does the same.
        for (const char* column : kHeadColumns)
            all.push_back({ column,
                column == kHeadColumns[Date] || column == kHeadColumns[Vendor] || column == kHeadColumns[Status],
                limit(column) });
        all.push_back({ "line", true });
        for (const char* column : kBodyColumns)
            all.push_back(
                { column, column == kBodyColumns[Item] || column == kBodyColumns[Qty] || column == kBodyColumns[Price],
                    limit(column) });
        return all;
    }

    ImportCounts import(
        Database& database, ImportFile& file, ImportProblems& problems, const ProgressReport& progress) override;
    void exportTo(Database& database, QIODevice& out) override;
};

// The query must give the code first and the id second. Loading the table once spares a query per
// record. If a code came twice the later row would win; the query for locations avoids that by
// grouping on the name and taking the lowest id.
QHash<QString, qint64> codes(Database& database, const char* select)
{
    QHash<QString, qint64> ids;
    auto rows = database.run(QString::fromLatin1(select));
    while (rows.next())
        ids.insert(rows.text(0), rows.integer(1));
    return ids;
}

// Works in three stages: read and check the records, compare them with what is stored, then write.
// No statement that changes data runs before both checks have passed, and the counts stay zero if
// they do not. Added, changed and unchanged count orders; only removed counts lines.
ImportCounts OrderKind::import(
    Database& database, ImportFile& file, ImportProblems& problems, const ProgressReport& progress)
{
    const QHash<QString, qint64> vendors = codes(database, "SELECT partner_code, vendor_id FROM vendors");
    const QHash<QString, qint64> projects = codes(database, "SELECT cc_prj_no, cc_prj_id FROM projects");
    const QHash<QString, qint64> locations
        = codes(database, "SELECT loc_name, MIN(loc_id) FROM locations GROUP BY loc_name");
    const QHash<QString, qint64> units = codes(database, "SELECT uom_name, uom_id FROM uoms");
    // Not const like the others, because currencyId() adds the codes it creates.
    QHash<QString, qint64> currencies = codes(database, "SELECT curr_code, curr_id FROM currencies");
    // Leads from the item code to the item's id and its own unit, which a line takes when it names
    // none.
    QHash<QString, std::pair<qint64, qint64>> items;
    {
        auto rows = database.run(u"SELECT item_code, item_id, uom_id FROM items");
        while (rows.next())
            items.insert(rows.text(0), { rows.integer(1), rows.integer(2) });
    }

    // Which columns exist is the same for the whole file, so it is worked out once and copied into
    // each order and line.
    std::vector<bool> headPresent, bodyPresent;
    for (const char* column : kHeadColumns)
        headPresent.push_back(file.hasColumn(column));
    for (const char* column : kBodyColumns)
        bodyPresent.push_back(file.hasColumn(column));

    // Orders stay in the order of their first record. orderIndex finds an order's position by its
    // number, and orderNumbers runs in parallel, so entry o of both lists belongs to the same
    // order.
    std::vector<FileOrder> orders;
    QHash<QString, std::size_t> orderIndex;
    QStringList orderNumbers;
    int records = 0;
    while (file.next()) {
        const QString number = file.required("order");
        QStringList head(HeadCount);
        // Gives the id for a code, as text. Blank and unknown codes both give an empty string, but
        // only the unknown one is reported; where blank is not allowed is checked later.
        const auto reference = [&file](const char* column, const QHash<QString, qint64>& known, const char* what) {
            const QString code = file.text(column);
            if (code.isEmpty())
                return QString();
            const auto id = known.constFind(code);
            if (id == known.cend()) {
                file.problem(column, QStringLiteral("no %1 \"%2\"").arg(QLatin1String(what), code));
                return QString();
            }
            return QString::number(*id);
        };
        // Not marked mandatory, because the date may be blank after the order's first line; that
        // first line is checked further down.
        if (const auto date = file.date("date"))
            head[Date] = core::wire::formatDate(*date);
        head[Vendor] = reference("vendor", vendors, "vendor");
        head[Project] = reference("project", projects, "project");
        head[Location] = reference("location", locations, "location");
        if (const auto date = file.date("delivery_date"))
            head[DelvDate] = core::wire::formatDate(*date);
        head[Currency] = file.text("currency");
        // toString() brings the rate into one form, so 1.5 and 1.50 on two lines of an order do
        // not count as different.
        if (const auto rate = file.decimal("exchange_rate")) {
            if (rate->units() <= 0)
                file.problem("exchange_rate", QStringLiteral("must be above 0"));
            head[Rate] = rate->toString();
        }
        head[Type] = file.text("type");
        if (const QString status = file.text("status"); !status.isEmpty()) {
            bool known = false;
            for (const auto& [name, value] : kStatuses)
                if (status.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    head[Status] = QString::number(value);
                    known = true;
                }
            if (!known)
                file.problem(
                    "status", QStringLiteral("\"%1\" is not one of Open, Released, Approved, Rejected").arg(status));
        }
        head[Quote] = file.text("quote");
        head[Remarks] = file.text("remarks");

        FileLine line;
        line.fileLine = file.line();
        // A number that is missing or below 1 becomes 0, which keeps the line out of the search
        // for duplicates.
        line.number = file.whole("line", 1, true).value_or(0);
        const QString itemCode = file.required("item");
        const auto item = items.constFind(itemCode);
        // An empty code has been reported by required() already, so only a code that was given can
        // be reported as unknown.
        if (!itemCode.isEmpty() && item == items.cend())
            file.problem("item", QStringLiteral("no item \"%1\"").arg(itemCode));
        line.body = QStringList(BodyCount);
        if (item != items.cend()) {
            line.body[Item] = QString::number(item->first);
            line.body[Unit] = QString::number(item->second);
        }
        if (const QString unit = reference("unit", units, "unit"); !unit.isEmpty())
            line.body[Unit] = unit;
        line.body[Description] = file.text("description");
        // A quantity of zero is a problem, while a price of zero further down is allowed.
        if (const auto qty = file.decimal("qty", true)) {
            if (qty->units() <= 0)
                file.problem("qty", QStringLiteral("must be above 0"));
            line.body[Qty] = qty->toString();
        }
        if (const auto price = file.decimal("unit_price", true)) {
            if (price->units() < 0)
                file.problem("unit_price", QStringLiteral("must not be below 0"));
            line.body[Price] = QString::number(price->units());
        }
        if (const auto date = file.date("line_delivery_date"))
            line.body[LineDate] = core::wire::formatDate(*date);
        line.body[LineRemarks] = file.text("line_remarks");
        line.present = bodyPresent;
        // The unit has a value even if the file lacks the column, so it always counts as present.
        // A file without units therefore sets a stored line back to its item's own unit when the
        // two differ.
        line.present[Unit] = true;

        // A record without an order number belongs to no order, but its other values have been
        // checked by now, so their problems are listed too.
        if (!number.isEmpty()) {
            auto found = orderIndex.constFind(number);
            if (found == orderIndex.cend()) {
                FileOrder order;
                order.firstLine = file.line();
                order.head = head;
                order.present = headPresent;
                order.headLine = std::vector<int>(HeadCount, file.line());
                // The size before push_back() is the position the new order will get.
                found = orderIndex.insert(number, orders.size());
                orders.push_back(std::move(order));
                orderNumbers.append(number);
                // Tests the file's text and not head, so an unknown vendor or an unreadable date
                // is not reported a second time as missing.
                for (const char* column : { "date", "vendor", "status" })
                    if (file.text(column).isEmpty())
                        file.problem(column, QStringLiteral("required on the first line of order %1").arg(number));
            } else {
                FileOrder& order = orders[*found];
                for (int i = 0; i < HeadCount; ++i) {
                    // On a later line, blank means the same as before.
                    if (head[i].isEmpty() || head[i] == order.head[i])
                        continue;
                    if (order.head[i].isEmpty() && order.headLine[i] == order.firstLine && i != Date && i != Vendor
                        && i != Status) {
                        order.head[i] = head[i];
                        order.headLine[i] = file.line();
                    } else {
                        file.problem(kHeadColumns[i],
                            QStringLiteral("differs from line %1 of order %2").arg(order.headLine[i]).arg(number));
                    }
                }
            }
            // Taken only after push_back(), which may move the orders in memory and would leave an
            // earlier reference dangling.
            FileOrder& order = orders[*found];
            if (line.number > 0) {
                const auto earlier = order.lineOf.constFind(line.number);
                if (earlier != order.lineOf.cend())
                    file.problem("line",
                        QStringLiteral("line %1 of order %2 is on line %3 already")
                            .arg(line.number)
                            .arg(number)
                            .arg(*earlier));
                else
                    order.lineOf.insert(line.number, file.line());
            }
            order.lines.push_back(std::move(line));
        }
        // Reading makes up the first 40 percent of the progress and writing the rest.
        if (++records % 4096 == 0)
            progress(file.progress() * 0.4);
    }
    ImportCounts counts;
    // With problems present the lists may be empty where an id or a number belongs, so the later
    // stages must not see them.
    if (problems.any())
        return counts;

    // What is stored of the orders the file names, and what their lines received.
    QHash<QString, StoredOrder> stored;
    {
        // From column 2 on the SELECT follows Head, so column 2 + i is head[i]. The currency is
        // read as its code and not its id, because that is what the file holds.
        auto rows
            = database.run(u"SELECT po_no, po_id, @date(po_date), vendor_id, cc_prj_id, delv_loc_id,"
                           u" @date(delv_date), (SELECT curr_code FROM currencies c WHERE c.curr_id = po.curr_id),"
                           u" ex_rate, po_type, data_status, vdr_quote_no, remarks FROM purchase_orders po");
        while (rows.next()) {
            // The query reads all orders; those the file does not name are dropped here and stay
            // untouched.
            if (!orderIndex.contains(rows.text(0)))
                continue;
            StoredOrder order;
            order.poId = rows.integer(1);
            order.head = QStringList(HeadCount);
            for (int i = 0; i < HeadCount; ++i)
                order.head[i] = i == Rate ? rateText(rows.value(2 + i)) : rows.text(2 + i);
            stored.insert(rows.text(0), order);
        }
    }
    // Pointers into stored hold only as long as no order is added to it, so it is filled
    // completely beforehand.
    QHash<qint64, StoredOrder*> byId;
    for (StoredOrder& order : stored)
        byId.insert(order.poId, &order);
    {
        auto rows = database.run(u"SELECT po_id, COALESCE(line_no, po_det_id + 1000000), po_det_id, item_id, uom_id,"
                                 u" item_spec, qty, unit_price, @date(delv_date), remarks FROM po_details");
        while (rows.next()) {
            StoredOrder* order = byId.value(rows.integer(0));
            if (!order)
                continue;
            StoredLine line;
            line.poDetId = rows.integer(2);
            line.body = QStringList(BodyCount);
            for (int i = 0; i < BodyCount; ++i)
                line.body[i] = i == Qty ? quantityText(rows.value(3 + i)) : rows.text(3 + i);
            order->lines.emplace(static_cast<int>(rows.integer(1)), line);
        }
    }
    // What live notes received per order line; a line only deleted or rejected notes name
    // is kept as well, since those notes still show it.
    QHash<qint64, core::Quantity> received;
    {
        // The join gives an entry to a line as soon as a note names it, but the sum takes in live
        // notes only. So an entry of zero means deleted or rejected notes alone, and no entry
        // means no note at all; the check below depends on that difference.
        auto rows = database.run(u"SELECT gd.po_det_id, CAST(SUM(CASE WHEN g.is_del = FALSE AND g.data_status <> 7"
                                 u" THEN gd.qty_received ELSE 0 END) AS BIGINT) FROM grn_det gd"
                                 u" JOIN grn g ON g.grn_id = gd.grn_id GROUP BY gd.po_det_id");
        while (rows.next())
            received.insert(rows.integer(0), core::Quantity::fromUnits(rows.integer(1)));
    }
    // Only orders already stored can have lines named by notes, so new ones are passed over.
    for (qsizetype o = 0; o < orderNumbers.size(); ++o) {
        const auto found = stored.constFind(orderNumbers[o]);
        if (found == stored.cend())
            continue;
        const FileOrder& order = orders[static_cast<std::size_t>(o)];
        for (const auto& [number, line] : found->lines) {
            const auto got = received.constFind(line.poDetId);
            if (got == received.cend())
                continue;
            const auto kept = order.lineOf.constFind(number);
            // The file leaves this line out, which would delete it. The problem is placed on the
            // order's first file line, as the missing line has none of its own.
            if (kept == order.lineOf.cend()) {
                problems.add(order.firstLine, QStringLiteral("line"),
                    got->isZero()
                        ? QStringLiteral("line %1 of order %2 is on deleted or rejected notes, so it cannot be removed")
                              .arg(number)
                              .arg(orderNumbers[o])
                        : QStringLiteral("line %1 of order %2 has %3 received (of %4 ordered), so it cannot be removed")
                              .arg(number)
                              .arg(orderNumbers[o], got->toString(), line.body[Qty]));
                continue;
            }
            // With 40 received, a quantity of 40 or more passes and 39 is a problem.
            for (const FileLine& fileLine : order.lines)
                if (fileLine.number == number && parseDecimal(fileLine.body[Qty]).value_or(core::Quantity()) < *got)
                    problems.add(fileLine.fileLine, QStringLiteral("qty"),
                        QStringLiteral("line %1 of order %2 has %3 received, so it cannot be lowered from %4 to %5")
                            .arg(number)
                            .arg(orderNumbers[o], got->toString(), line.body[Qty], fileLine.body[Qty]));
        }
    }
    // The last gate: nothing after it reports a problem, and the writing begins.
    if (problems.any())
        return counts;

    // Gives the id for a currency code and creates the currency when the code is unknown, using
    // the code as its name too. The new id is remembered, so a second order with the same code
    // does not insert it again. It is called only for heads that are being written.
    const auto currencyId = [&database, &currencies](const QString& code) -> QVariant {
        if (code.isEmpty())
            return {};
        auto id = currencies.constFind(code);
        if (id == currencies.cend()) {
            auto added = database.run(
                u"INSERT INTO currencies (curr_code, curr_name) VALUES (?, ?) RETURNING curr_id", { code, code });
            added.next();
            id = currencies.insert(code, added.integer(0));
        }
        return *id;
    };
    // The values follow the column order that the INSERT and the UPDATE on purchase_orders share,
    // which is not the order of Head. The insert puts the order number in front; the update
    // appends the order id for its WHERE.
    const auto headValues = [&](const QStringList& head) {
        return QVariantList { head[Date], head[Type].isEmpty() ? QVariant() : QVariant(head[Type]),
            idOrNull(head[Vendor]), idOrNull(head[Project]), idOrNull(head[Location]), orNull(head[DelvDate]),
            currencyId(head[Currency]), head[Rate].isEmpty() ? QVariant(1.0) : rateOrNull(head[Rate]),
            orNull(head[Quote]), head[Status].toInt(), orNull(head[Remarks]) };
    };
    // The same for po_details, where the description stands before the unit although Unit comes
    // first in Body.
    const auto bodyValues = [](const QStringList& body) {
        return QVariantList { idOrNull(body[Item]), orNull(body[Description]), idOrNull(body[Unit]),
            quantityOrNull(body[Qty]), body[Price].toLongLong(), orNull(body[LineDate]), orNull(body[LineRemarks]) };
    };

    LineBatch newLines(database);
    std::size_t linesDone = 0;
    std::size_t linesInAll = 0;
    for (const FileOrder& order : orders)
        linesInAll += order.lines.size();
    for (qsizetype o = 0; o < orderNumbers.size(); ++o) {
        const FileOrder& order = orders[static_cast<std::size_t>(o)];
        auto found = stored.find(orderNumbers[o]);
        qint64 poId = 0;
        if (found == stored.end()) {
            QStringList head = order.head;
            if (head[Rate].isEmpty())
                head[Rate] = QStringLiteral("1");
            QVariantList values = headValues(head);
            values.prepend(orderNumbers[o]);
            auto added = database.run(
                u"INSERT INTO purchase_orders (po_no, po_date, po_type, vendor_id, cc_prj_id, delv_loc_id, delv_date,"
                u" curr_id, ex_rate, vdr_quote_no, data_status, remarks, po_rev, tr_code)"
                u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'PO') RETURNING po_id",
                values);
            // The id the database gave the order is needed for its lines.
            added.next();
            poId = added.integer(0);
            ++counts.added;
        } else {
            poId = found->poId;
            // Starts from what is stored and lays the file's columns over it. A blank remarks
            // column clears the stored remarks; a file without that column leaves them alone.
            QStringList head = found->head;
            for (int i = 0; i < HeadCount; ++i)
                if (order.present[static_cast<std::size_t>(i)])
                    head[i] = order.head[i];
            // Done after the overlay, so a blank rate becomes 1 and not NULL. An order stored
            // without a rate therefore counts as changed.
            if (head[Rate].isEmpty())
                head[Rate] = QStringLiteral("1");
            // Serves only the counts; the lines themselves are written further down. One removed,
            // added or differing line makes the order count as changed even when its head is the
            // same.
            bool lineChanged = false;
            for (const auto& [number, line] : found->lines)
                if (!order.lineOf.contains(number))
                    lineChanged = true;
            for (const FileLine& line : order.lines) {
                const auto storedLine = found->lines.find(line.number);
                if (storedLine == found->lines.end()) {
                    lineChanged = true;
                    continue;
                }
                for (int i = 0; i < BodyCount; ++i)
                    if (line.present[static_cast<std::size_t>(i)] && line.body[i] != storedLine->second.body[i])
                        lineChanged = true;
            }
            if (head != found->head) {
                QVariantList values = headValues(head);
                values.append(poId);
                database.run(u"UPDATE purchase_orders SET po_date = ?, po_type = ?, vendor_id = ?, cc_prj_id = ?,"
                             u" delv_loc_id = ?, delv_date = ?, curr_id = ?, ex_rate = ?, vdr_quote_no = ?,"
                             u" data_status = ?, remarks = ? WHERE po_id = ?",
                    values);
            }
            if (head != found->head || lineChanged)
                ++counts.changed;
            else
                ++counts.unchanged;
        }
        for (const FileLine& line : order.lines) {
            const StoredLine* storedLine = nullptr;
            if (found != stored.end()) {
                const auto it = found->lines.find(line.number);
                if (it != found->lines.end())
                    storedLine = &it->second;
            }
            // New lines wait in the batch, while a changed line is updated at once.
            if (!storedLine) {
                QVariantList values = bodyValues(line.body);
                values.prepend(line.number);
                values.prepend(poId);
                newLines.add(values);
            } else {
                QStringList body = storedLine->body;
                for (int i = 0; i < BodyCount; ++i)
                    if (line.present[static_cast<std::size_t>(i)])
                        body[i] = line.body[i];
                // A line equal to the stored one runs no statement, so importing the same lines
                // again writes none of them.
                if (body != storedLine->body) {
                    QVariantList values = bodyValues(body);
                    // The number is written as well, so a changed line that was stored without one
                    // now keeps the number it was matched by.
                    values.append(line.number);
                    values.append(storedLine->poDetId);
                    database.run(u"UPDATE po_details SET item_id = ?, item_spec = ?, uom_id = ?, qty = ?,"
                                 u" unit_price = ?, delv_date = ?, remarks = ?, line_no = ? WHERE po_det_id = ?",
                        values);
                }
            }
            // After 4096 of 8192 lines this reports 0.4 + 0.6 * 0.5 = 0.7.
            if (++linesDone % 4096 == 0)
                progress(0.4 + 0.6 * static_cast<double>(linesDone) / static_cast<double>(linesInAll));
        }
        if (found != stored.end())
            for (const auto& [number, line] : found->lines)
                if (!order.lineOf.contains(number)) {
                    // Sends the waiting lines first, so the order's new lines are stored before
                    // its old ones go. For further removals of the same order the batch is empty
                    // and this does nothing.
                    newLines.flush();
                    database.run(u"DELETE FROM po_details WHERE po_det_id = ?", { line.poDetId });
                    ++counts.removed;
                }
    }
    // Without this the lines of the last, partly filled batch would not be written.
    newLines.flush();
    return counts;
}

// Takes the header from columns(), so import() finds the names it knows. The SELECT must match
// that list by position: the order number, 11 head columns, the line number and 7 body columns, 20
// in all. The order's columns repeat on each of its lines, and an order without lines gives no
// record.
void OrderKind::exportTo(Database& database, QIODevice& out)
{
    csv::Writer csv(out);
    QStringList header;
    for (const ImportColumn& column : columns())
        header.append(QLatin1String(column.name));
    csv.write(header);
    auto rows = database.run(
        u"SELECT po.po_no, @date(po.po_date), v.partner_code, p.cc_prj_no, l.loc_name, @date(po.delv_date), "
        u"c.curr_code,"
        u" po.ex_rate, po.po_type, po.data_status, po.vdr_quote_no, po.remarks,"
        u" COALESCE(d.line_no, d.po_det_id + 1000000), i.item_code, u.uom_name, d.item_spec, d.qty, d.unit_price,"
        u" @date(d.delv_date), d.remarks"
        u" FROM purchase_orders po JOIN po_details d ON d.po_id = po.po_id"
        u" JOIN vendors v ON v.vendor_id = po.vendor_id LEFT JOIN projects p ON p.cc_prj_id = po.cc_prj_id"
        u" LEFT JOIN locations l ON l.loc_id = po.delv_loc_id LEFT JOIN currencies c ON c.curr_id = po.curr_id"
        u" JOIN items i ON i.item_id = d.item_id JOIN uoms u ON u.uom_id = d.uom_id"
        u" ORDER BY po.po_no, COALESCE(d.line_no, d.po_det_id + 1000000)");
    while (rows.next()) {
        QStringList fields;
        // The positions handled apart are the rate (7), the status (9), the quantity (16) and the
        // price (17), whose stored form is not what a file holds. A column added to the SELECT
        // ahead of them shifts these numbers and the 20.
        for (int i = 0; i < 20; ++i) {
            if (i == 7)
                fields.append(rateText(rows.value(i)));
            else if (i == 16)
                fields.append(quantityText(rows.value(i)));
            else if (i == 9)
                fields.append(statusName(static_cast<int>(rows.integer(i))));
            else if (i == 17)
                fields.append(core::Currency::fromUnits(rows.integer(i)).toString());
            else
                fields.append(rows.text(i));
        }
        csv.write(fields);
    }
}

} // namespace

std::unique_ptr<MasterKind> orderKind()
{
    return std::make_unique<OrderKind>();
}

} // namespace backend
