/*
 * Turns a report template and its data sets into laid-out sheets or into a flow of cell values.
 * Preparing resolves the names the template uses and builds a tree of bands; advance() then walks
 * that tree with a stack of frames, giving one band print at a time and moving the current rows
 * and sums with it. For sheets each print is laid out and placed until one does not fit, and that
 * one waits for the next sheet; for the flow each print goes to a sink as cells. Both use the same
 * walk, so one engine can serve sheets or the flow, not both.
 */
#include "host/report/BandEngine.h"

#include "host/report/BarcodeSymbol.h"
#include "host/report/CellFormat_p.h"
#include "host/report/TextMeasure_p.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace lirk::report {

namespace {

// Slack in millimetres when heights are compared, so that rounding in a sum of band heights does
// not push a band that just fits onto the next sheet.
constexpr double kEpsilon = 1e-6;

// "Project / CC : [cc] - [name]": the literal just before a field names its column, unless
// it holds no word.
QString GroupFieldLabel(QString literal, const QString& field)
{
    // Cuts separators from the end only: "Project / CC : " becomes "Project / CC", and the slash
    // inside stays.
    while (!literal.isEmpty() && (literal.back().isSpace() || literal.back() == u':' || literal.back() == u'-'))
        literal.chop(1);
    literal = literal.trimmed();
    // In the example above the literal before the second field is " - ", of which nothing is left,
    // so that field goes by its own name.
    return std::any_of(literal.begin(), literal.end(), [](QChar c) { return c.isLetterOrNumber(); }) ? literal : field;
}
// Rows between two calls of the progress callback, and so the longest wait in rows before its
// cancel is heard.
constexpr qint64 kProgressEvery = 64;
// Band prints per call of the flow, so a caller hears of a cancel about as soon as with sheets.
constexpr int kFlowChunk = 256;

// A wider module scans no better and only spreads a short symbol over the label.
constexpr double kMaxModuleMm = 1.0;

// Scales the bars of the item's data into its box: as wide as the box allows with the quiet
// zones, centred, the human-readable line under them in the item's font.
void LayOutBarcode(const TemplateItem& item, DisplayItem& shown)
{
    const BarcodeSymbol symbol = EncodeBarcode(item.symbology, shown.text);
    // A text that cannot be encoded leaves barsMm empty; the item keeps its text.
    if (!symbol.ok())
        return;
    const QSizeF box = item.rectMm.size();
    // The quiet zones count as modules on both sides, so they shrink with the bars. Where the 1 mm
    // cap applies, a symbol of 20 modules in a 60 mm box starts at (60 - 20) / 2 = 20 mm.
    const double moduleMm = std::min(kMaxModuleMm, box.width() / (symbol.modules + 2 * kBarcodeQuietModules));
    const double left = (box.width() - symbol.modules * moduleMm) / 2;
    // Points to millimetres, with a quarter more for the line's height: 8 pt takes 8 * 25.4 / 72 *
    // 1.25 = 3.5 mm off the bars. A box lower than that gets bars of height 0.
    const double textMm = item.font.pointSize * 25.4 / 72.0 * 1.25;
    const double barsMm = std::max(0.0, box.height() - textMm);
    shown.barsMm.reserve(symbol.bars.size());
    for (const BarcodeSymbol::Bar& bar : symbol.bars)
        shown.barsMm.emplace_back(left + bar.start * moduleMm, 0.0, bar.width * moduleMm, barsMm);
}

// The printing order as a tree: the root runs once; a data node runs once per row of its
// data set, and its children (detail bands) inside every row.
struct Node {
    // Null in the root alone, which is how advance() knows a frame that has no data row to print.
    const Band* band = nullptr;
    // Printed once when the data band starts, and again at the head of each further sheet on which
    // it is still running.
    const Band* columnHeader = nullptr;
    std::vector<Node> children;
    // A master band's groups: a header before the first row of each, a footer after its last.
    const Band* groupHeader = nullptr;
    const Band* groupFooter = nullptr;
};

// Where a grouped master band is between two of its rows.
enum class GroupStep : unsigned char { None, FooterPrinted, RowDue };

// One level of the walk. A frame starts with row at -1 and child past the last child, so advance()
// moves it to row 0 before it visits any children.
struct Frame {
    const Node* node = nullptr;
    const DataSource* source = nullptr;
    int row = -1;
    // The default of one row is what makes the root run once.
    int rowCount = 1;
    size_t child = 0;
    GroupStep group = GroupStep::None;
    // After the last row the frame's position no longer changes, so without this flag the last
    // footer would be due again on every call.
    bool lastFooterPrinted = false;
};

// All that is needed to lay the band out again, which happens when it moves to another sheet.
struct BandPrint {
    const Band* band = nullptr;
    // Counted from 0. A group header carries its group's first row and a group footer its last; -1
    // for a print that belongs to no row.
    int dataRow = -1;
    bool columnHeader = false;
};

// A band print laid out at its own origin, waiting for its place on a sheet.
struct PreparedBand {
    // Kept because a band that did not fit is laid out afresh from it.
    BandPrint print;
    double heightMm = 0.0;
    std::vector<DisplayItem> items;
};

// The data set and field by pointer and index, so that no name is looked up for each cell.
struct FieldRef {
    const DataSource* source = nullptr;
    int field = -1;
};

// What an item's expression reads, found once when the engine is prepared: its number format,
// the text the report shell sets for it, and part by part the field or the sum it names.
struct PartRef {
    // For a sum this is the field that is added up.
    FieldRef field;
    int sum = -1;
};

struct ItemPlan {
    NumberFormat number;
    // Points into options.cellTexts, which therefore must not change once the engine is prepared.
    const QString* cellText = nullptr;
    std::vector<PartRef> parts;
    int flowColumn = -1; // its place among the band's texts, left to right; -1 when no text
    double leftMm = 0.0; // on the sheet
};

struct BandPlan {
    std::vector<ItemPlan> items; // as the band's items
    int flowTexts = 0;
};

// What a text cell's expression gives.
struct CellValue {
    QString text;
    // Set when the whole expression is one numeric part. "12 pcs" made of a field and a literal
    // stays text.
    std::optional<double> number;
    int decimals = -1;
    bool grouped = false;
    QDateTime date;
    bool dateHasTime = false;
    QString datePattern;
};

// A text as UTF-8 into out, whose room is kept from cell to cell.
void Utf8Into(const QString& text, QByteArray& out)
{
    const qsizetype size = text.size();
    // Pure ASCII takes one byte per character, so the size is known before copying.
    out.resize(size);
    char* to = out.data();
    const QChar* from = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        // The first character beyond ASCII ends the shortcut: the whole text is converted and
        // replaces what was copied so far.
        if (from[i].unicode() >= 0x80) {
            out = text.toUtf8();
            return;
        }
        to[i] = char(from[i].unicode());
    }
}

// The total of one sum part of one item. Two items that show the same sum each have a slot of
// their own.
struct SumSlot {
    // The data band whose rows are added up, not the band that shows the sum.
    const Band* band = nullptr;
    FieldRef value;
    // A running total is not set back when its band starts again or a new group begins.
    bool running = false;
    long double total = 0.0L;
    bool inGroup = false; // in a group header or footer: starts again with every group
};

// Takes an image, its encoded bytes, or a base64 string; other types give a null image.
QImage imageFrom(const QVariant& value)
{
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    QByteArray bytes;
    if (value.typeId() == QMetaType::QByteArray) {
        bytes = value.toByteArray();
    } else if (value.typeId() == QMetaType::QString) {
        QByteArray text = value.toString().toLatin1();
        const qsizetype comma = text.indexOf(',');
        // Of a data URI such as "data:image/png;base64,AAAA" only the part after the first comma
        // is base64.
        if (text.startsWith("data:") && comma > 0)
            text = text.mid(comma + 1);
        bytes = QByteArray::fromBase64(text);
    }
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

} // namespace

struct BandEngine::Private {
    Private(const ReportTemplate& r, const DataSets& s, ReportOptions o)
        : report(r)
        , data(s)
        , options(std::move(o))
        , formatter(options.locale)
    {
    }

    // Template and data are held by reference and must outlive the engine. Bands and items are
    // also remembered by address, so the template must stay unchanged meanwhile.
    const ReportTemplate& report;
    const DataSets& data;
    ReportOptions options;
    // Declared after options because members are initialised in this order and the formatter is
    // built from options.locale.
    CellFormatter formatter;
    std::vector<BandPlan> plans; // as report.bands
    QString error;
    bool prepared = false;
    bool finished = false;
    bool cancelled = false;
    bool flowStarted = false;

    // The frames on the stack point into this tree, so it must not change once the walk has begun.
    Node root;
    std::vector<const Band*> pageHeaders;
    std::vector<const Band*> pageFooters;
    double footerHeightMm = 0.0;
    // The report opens with a band that heads the first sheet, so the page headers there come
    // below it.
    bool titleFirst = false;

    std::vector<SumSlot> sums;
    QHash<const Band*, const DataSource*> sourceOf;
    QHash<const Band*, FieldRef> groupKeyOf; // master band -> the field its groups are made by
    // Kept by data set, not by band: bands that read the same set see the same current row.
    QHash<const DataSource*, int> currentRow;
    // The last picture of each item with the row it came from.
    QHash<const TemplateItem*, std::pair<int, QImage>> pictures;
    TextMeasure& measure = TextMeasure::ofThisThread();

    std::vector<Frame> stack;
    // A print already taken from advance() but not yet on a sheet. The walk cannot step back, so
    // losing it would lose the band.
    std::optional<PreparedBand> pending;
    qint64 rowsDone = 0;
    qint64 rowsTotal = 0;

    Sheet sheet;
    // Zero until the first sheet or the flow begins; nextCells() reads it to tell whether sheets
    // have been started.
    int sheetNumber = 0;
    double cursorMm = 0.0;
    double bodyLimitMm = 0.0;
    // While false, place() must accept whatever comes, as a fresh sheet would offer no more room.
    bool sheetHasBody = false;
    bool pageHeaderDue = false;
    // Runs on over the sheets, so the items of one print share a number no other print has.
    int bandPrints = 0;

    // the band print the flow is giving, its room kept from band to band
    std::vector<FlowCell> flowCells;
    // The bytes behind the cells' text views when a text had to be formatted, one array per
    // column, so that filling one cell leaves the others' views valid.
    std::vector<QByteArray> flowTexts;
    std::vector<GroupField> flowGroupFields;
    CellValue flowValue;

    bool fail(int line, const QString& what)
    {
        error = line > 0 ? QStringLiteral("%1:%2: %3").arg(report.fileName).arg(line).arg(what)
                         : QStringLiteral("%1: %2").arg(report.fileName, what);
        return false;
    }

    QString givenSets() const
    {
        const QStringList names = data.names();
        return names.isEmpty() ? QStringLiteral("none was given")
                               : QStringLiteral("given: %1").arg(names.join(QStringLiteral(", ")));
    }

    // Run while preparing, so a misspelt data set or field stops the report before its first sheet
    // instead of printing blanks.
    bool resolveField(int line, const QString& setName, const QString& field, FieldRef& out)
    {
        out.source = data.find(setName);
        if (!out.source)
            return fail(line, QStringLiteral("no data set \"%1\" (%2)").arg(setName, givenSets()));
        if (!out.source->hasField(field))
            return fail(line, QStringLiteral("data set \"%1\" has no field \"%2\"").arg(setName, field));
        out.field = out.source->fieldIndex(field);
        return true;
    }

    void buildTree()
    {
        const Band* header = nullptr;
        const Band* groupHeader = nullptr;
        // An index, not a pointer, since adding to root.children can move the nodes.
        int lastMaster = -1;
        for (const Band& band : report.bands) {
            const BandKindTraits& traits = BandTraitsOf(band.kind);
            switch (traits.tree) {
            case BandTreePlace::Sheet:
                if (traits.sheet == SheetPlace::Top) {
                    pageHeaders.push_back(&band);
                } else {
                    pageFooters.push_back(&band);
                    // The sum is taken off every sheet's body, whatever that sheet holds.
                    footerHeightMm += band.heightMm;
                }
                break;
            case BandTreePlace::DataHeader:
                header = &band;
                break;
            case BandTreePlace::GroupHeader:
                groupHeader = &band;
                break;
            case BandTreePlace::Master:
                // A header waits until the data band after it arrives; std::exchange hands it over
                // and clears it, so it is not given to a second band.
                root.children.push_back(
                    { &band, std::exchange(header, nullptr), {}, std::exchange(groupHeader, nullptr), nullptr });
                lastMaster = int(root.children.size()) - 1;
                break;
            case BandTreePlace::MasterRow:
                // Details join the latest master, so the template has to list them after it. A
                // column header waiting here goes to the detail.
                root.children[size_t(lastMaster)].children.push_back({ &band, std::exchange(header, nullptr), {} });
                break;
            case BandTreePlace::GroupFooter:
                root.children[size_t(lastMaster)].groupFooter = &band;
                break;
            case BandTreePlace::Report:
                root.children.push_back({ &band, nullptr, {} });
                if (traits.endsMaster)
                    lastMaster = -1;
                break;
            }
        }
        titleFirst = !root.children.empty() && BandTraitsOf(root.children.front().band->kind).headsFirstSheet;
    }

    bool prepare()
    {
        buildTree();
        for (const Band& band : report.bands) {
            if (IsDataBand(band.kind)) {
                const DataSource* source = data.find(band.dataSet);
                if (!source)
                    return fail(
                        band.sourceLine, QStringLiteral("no data set \"%1\" (%2)").arg(band.dataSet, givenSets()));
                sourceOf.insert(&band, source);
            }
            if (BandTraitsOf(band.kind).tree == BandTreePlace::GroupHeader) {
                FieldRef key;
                if (!resolveField(band.sourceLine, band.conditionDataSet, band.conditionField, key))
                    return false;
                // The bands lie side by side in report.bands, so stepping the pointer reaches the
                // master this group header belongs to. The template must have one further down.
                const Band* master = &band + 1;
                while (BandTraitsOf(master->kind).tree != BandTreePlace::Master)
                    ++master;
                groupKeyOf.insert(master, key);
            }
            // One plan per band in the template's order; planOf() depends on the equal indexes.
            BandPlan& bandPlan = plans.emplace_back();
            bandPlan.items.resize(band.items.size());
            for (size_t i = 0; i < band.items.size(); ++i) {
                const TemplateItem& item = band.items[i];
                ItemPlan& plan = bandPlan.items[i];
                plan.number = ParseNumberFormat(item.format);
                // The same left offset put() applies, so the flow reports the place a sheet would
                // print at.
                plan.leftMm = report.page.marginsMm.left() + item.rectMm.left();
                if (!item.name.isEmpty()) {
                    // A text set by the caller takes the place of the item's expression, but the
                    // expression is still resolved below and can still fail.
                    const auto it = options.cellTexts.constFind(item.name);
                    if (it != options.cellTexts.constEnd())
                        plan.cellText = &*it;
                }
                // Looked up just to report a wrong name now; picture() finds the field itself when
                // it prints.
                if (item.kind == ItemKind::Picture) {
                    FieldRef ref;
                    if (!resolveField(item.sourceLine, item.pictureDataSet, item.pictureField, ref))
                        return false;
                    continue;
                }
                plan.parts.resize(item.text.parts.size());
                for (size_t k = 0; k < item.text.parts.size(); ++k) {
                    const ExpressionPart& part = item.text.parts[k];
                    if (part.kind == ExpressionPart::Kind::Field || part.kind == ExpressionPart::Kind::Sum) {
                        FieldRef& ref = plan.parts[k].field;
                        if (!resolveField(item.sourceLine, part.dataSet, part.field, ref))
                            return false;
                        if (part.kind == ExpressionPart::Kind::Sum) {
                            plan.parts[k].sum = int(sums.size());
                            const BandTreePlace tree = BandTraitsOf(band.kind).tree;
                            const bool inGroup
                                = tree == BandTreePlace::GroupHeader || tree == BandTreePlace::GroupFooter;
                            // The slot's place in sums was noted just before, so it has to be
                            // added right here.
                            sums.push_back({ report.findBand(part.band), ref, (part.flags & 2) != 0, 0.0L, inGroup });
                        }
                    } else if (part.kind == ExpressionPart::Kind::Variable && !options.variables.contains(part.text)) {
                        // Checked here so that fillText() can take the variable's value without
                        // asking whether it exists.
                        return fail(item.sourceLine,
                            QStringLiteral("[%1] names no field and no value set for the report").arg(part.text));
                    }
                }
            }
            // the flow gives a band's texts in the order an export reads them, left to right
            std::vector<size_t> texts;
            for (size_t i = 0; i < band.items.size(); ++i) {
                if (band.items[i].kind == ItemKind::Text || band.items[i].kind == ItemKind::Barcode)
                    texts.push_back(i);
            }
            // Stable, so items with the same left edge keep the template's order: left edges of
            // 40, 5 and 40 mm get columns 1, 0 and 2.
            std::stable_sort(texts.begin(), texts.end(),
                [&](size_t a, size_t b) { return band.items[a].rectMm.left() < band.items[b].rectMm.left(); });
            for (size_t c = 0; c < texts.size(); ++c)
                bandPlan.items[texts[c]].flowColumn = int(c);
            bandPlan.flowTexts = int(texts.size());
        }
        size_t widest = 0;
        for (const BandPlan& plan : plans)
            widest = std::max(widest, size_t(plan.flowTexts));
        // Sized once for the widest band, so giving a band never has to resize these arrays.
        flowCells.resize(widest);
        flowTexts.resize(widest);
        rowsTotal = 0;
        for (const Node& master : root.children) {
            if (!IsDataBand(master.band->kind))
                continue;
            const qint64 rows = sourceOf.value(master.band)->rowCount();
            qint64 inner = 0;
            for (const Node& detail : master.children)
                inner += sourceOf.value(detail.band)->rowCount();
            // Each detail runs through its set for every master row: 10 master rows with details
            // of 3 and 4 rows count 10 * (1 + 7) = 80.
            rowsTotal += rows * (1 + inner);
        }
        // The root's frame stands before its one row with no child due, so the first call of
        // advance() steps to row 0 and then to the first child.
        stack.push_back({ &root, nullptr, -1, 1, root.children.size() });
        prepared = true;
        return true;
    }

    // The next band to print, in printing order; moves the data sets' current rows.
    std::optional<BandPrint> advance()
    {
        // Each pass does one step of the top frame: its next child, a group band, its next row, or
        // leaving it. The stack keeps the place between calls.
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.row >= 0 && top.child < top.node->children.size()) {
                // The child counter moves on before the child runs, so coming back to this frame
                // continues with the one after.
                const Node& child = top.node->children[top.child++];
                if (!IsDataBand(child.band->kind))
                    return BandPrint { child.band, -1, false };
                const DataSource* source = sourceOf.value(child.band);
                // This can move the frames, so top must not be used from here on. child lies in
                // the tree and stays valid.
                stack.push_back({ &child, source, -1, source->rowCount(), child.children.size() });
                // A sum starts again with each run of its band: a detail's total begins at zero
                // for every master row.
                for (SumSlot& slot : sums) {
                    if (slot.band == child.band && !slot.running)
                        slot.total = 0.0L;
                }
                // Returned before the first row is read, and also when the data set has no rows.
                if (child.columnHeader)
                    return BandPrint { child.columnHeader, -1, true };
                continue;
            }
            if (top.node->groupHeader) {
                if (auto print = groupBand(top))
                    return print;
            }
            if (top.row + 1 < top.rowCount) {
                // The row that the group header announced is being taken, so the next boundary is
                // judged afresh.
                top.group = GroupStep::None;
                ++top.row;
                top.child = 0;
                if (!top.node->band)
                    continue;
                // Must come before the sums, which read through currentRow. A band that prints
                // this row thus already sees it in its totals.
                currentRow.insert(top.source, top.row);
                for (SumSlot& slot : sums) {
                    if (slot.band == top.node->band)
                        slot.total += number(slot.value);
                }
                ++rowsDone;
                if (options.progress && (rowsDone % kProgressEvery == 0 || rowsDone == rowsTotal)
                    && !options.progress(rowsDone, rowsTotal)) {
                    // An empty result means the end of the report as well, so callers have to look
                    // at cancelled first.
                    cancelled = true;
                    return std::nullopt;
                }
                return BandPrint { top.node->band, top.row, false };
            }
            // The frame is done. currentRow keeps the last row of its data set, so bands printed
            // later still read that one.
            stack.pop_back();
        }
        return std::nullopt;
    }

    // The group footer and header due before the frame's next row, or after its last.
    std::optional<BandPrint> groupBand(Frame& top)
    {
        const Node& node = *top.node;
        if (top.row + 1 >= top.rowCount) {
            // A data set without rows gets no footer, as it had no header either.
            if (top.rowCount == 0 || !node.groupFooter || top.lastFooterPrinted)
                return std::nullopt;
            top.lastFooterPrinted = true;
            return BandPrint { node.groupFooter, top.row, false };
        }
        // For rows with keys A, A, B the calls give header, row 0, row 1, footer, header, row 2,
        // and a footer at the end. RowDue lets the row through once its header is out.
        if (top.group == GroupStep::RowDue || !startsGroup(top))
            return std::nullopt;
        // The footer goes first, while currentRow is still on the old group's last row and the
        // sums still hold its totals. The first group has nothing to close.
        if (top.group == GroupStep::None && top.row >= 0 && node.groupFooter) {
            top.group = GroupStep::FooterPrinted;
            return BandPrint { node.groupFooter, top.row, false };
        }
        // The header shows the group's first row and its sums start again.
        top.group = GroupStep::RowDue;
        // Moved ahead of the frame so that the header can read the row it introduces; advance()
        // sets the same row again next.
        currentRow.insert(top.source, top.row + 1);
        for (SumSlot& slot : sums) {
            if (slot.inGroup && !slot.running)
                slot.total = 0.0L;
        }
        return BandPrint { node.groupHeader, top.row + 1, false };
    }

    bool startsGroup(const Frame& top) const
    {
        if (top.row < 0)
            return true;
        const FieldRef key = groupKeyOf.value(top.node->band);
        // Compares neighbouring rows only, so data has to come sorted by the key: A, B, A makes
        // three groups. The caller has made sure that a next row exists.
        return key.source->value(top.row, key.field) != key.source->value(top.row + 1, key.field);
    }

    // The current row of the field's data set; -1 past its end.
    int rowOf(const FieldRef& ref) const
    {
        if (!ref.source || ref.field < 0)
            return -1;
        // A data set that no band has reached yet is read at its first row; an empty one has no
        // row and gives -1.
        const int row = currentRow.value(ref.source, 0);
        return row < ref.source->rowCount() ? row : -1;
    }

    QVariant value(const FieldRef& ref) const
    {
        const int row = rowOf(ref);
        return row < 0 ? QVariant() : ref.source->value(row, ref.field);
    }

    // A value that is not a number adds nothing to a sum.
    long double number(const FieldRef& ref) const
    {
        const QVariant v = value(ref);
        return IsNumber(v) ? static_cast<long double>(v.toDouble()) : 0.0L;
    }

    int lineNumber(const BandPrint& print) const
    {
        // Rows count from 0 and printed lines from 1.
        if (print.dataRow >= 0)
            return print.dataRow + 1;
        // A print without a row takes the innermost row that is running. A detail's column header,
        // first printed under the third master row, gives 3.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->node->band && it->row >= 0)
                return it->row + 1;
        }
        return 0;
    }

    // The index comes from the band's address, so this works for bands inside report.bands and not
    // for copies.
    const BandPlan& planOf(const Band& band) const { return plans[size_t(&band - report.bands.data())]; }

    // The text and value of a text cell. With valueOnly a single number or date gives its value
    // alone, for a reader that writes it by value. A group header's fields go to *groupFields.
    void fillText(const TemplateItem& item, const ItemPlan& plan, const BandPrint& print, CellValue& out,
        std::vector<GroupField>* groupFields, bool valueOnly)
    {
        // A text set by the caller leaves number and date unset, so the cell counts as text.
        if (plan.cellText) {
            out.text = *plan.cellText;
            return;
        }
        const NumberFormat& numberFormat = plan.number;
        const bool single = item.text.parts.size() == 1;
        const bool textOfValue = !(valueOnly && single);
        QString literal; // the literal part just before
        for (size_t k = 0; k < item.text.parts.size(); ++k) {
            const ExpressionPart& part = item.text.parts[k];
            switch (part.kind) {
            case ExpressionPart::Kind::Literal:
                out.text += part.text;
                literal = part.text;
                break;
            case ExpressionPart::Kind::Field: {
                const QVariant v = value(plan.parts[k].field);
                // A value is kept only when the field is the whole expression; beside other parts
                // it is just text.
                if (single && IsNumber(v))
                    out.number = v.toDouble();
                else if (single)
                    keepDate(v, item.format, out);
                // Marks where this field's text begins, so that its group field gets that piece
                // and not the whole cell.
                const qsizetype before = out.text.size();
                // Even when only the value is wanted, a field that is neither number nor date
                // needs its text, or the cell would come out empty.
                if (textOfValue || (!out.number && !out.date.isValid()))
                    out.text += formatter.value(v, item.format, numberFormat);
                if (groupFields)
                    groupFields->push_back(
                        { GroupFieldLabel(literal, part.field), out.text.mid(before), v, item.format });
                break;
            }
            case ExpressionPart::Kind::Sum: {
                const double total = double(sums[size_t(plan.parts[k].sum)].total);
                if (textOfValue)
                    out.text += formatter.value(total, item.format, numberFormat);
                if (single)
                    out.number = total;
                break;
            }
            case ExpressionPart::Kind::Line: {
                const int line = lineNumber(print);
                // Outside any data row there is no line number, and the part prints nothing.
                if (line > 0) {
                    if (textOfValue)
                        out.text += QString::number(line);
                    if (single)
                        out.number = line;
                }
                break;
            }
            case ExpressionPart::Kind::Page:
                // In the flow, which has no sheets, this stays 1.
                out.text += QString::number(sheetNumber);
                break;
            case ExpressionPart::Kind::Variable:
                out.text += options.variables.value(part.text);
                break;
            }
            // A label serves just the field straight after it; a second field without a literal
            // between goes by its own name.
            if (part.kind != ExpressionPart::Kind::Literal)
                literal.clear();
        }
        if (out.number) {
            out.decimals = numberFormat.decimals;
            out.grouped = numberFormat.grouped;
        }
    }

    static void keepDate(const QVariant& v, const QString& format, CellValue& out)
    {
        const bool isDate = v.typeId() == QMetaType::QDate;
        // Leaves the cell without a date when the field holds some other type.
        if (!isDate && v.typeId() != QMetaType::QDateTime)
            return;
        // A date alone is kept at midnight UTC: the local zone would be asked (and /etc/localtime
        // read) for every cell, and a zone whose day starts at 01:00 would move it.
        out.date = isDate ? v.toDate().startOfDay(Qt::UTC) : v.toDateTime();
        out.dateHasTime = !isDate;
        out.datePattern = DatePattern(v, format);
    }

    void fillText(const TemplateItem& item, const ItemPlan& plan, const BandPrint& print, DisplayItem& out)
    {
        CellValue value;
        // Sheets show the formatted text even when the value is kept beside it, hence valueOnly is
        // false.
        fillText(
            item, plan, print, value, print.band->kind == BandKind::GroupHeader ? &out.groupFields : nullptr, false);
        out.text = std::move(value.text);
        out.number = value.number;
        out.decimals = value.decimals;
        out.grouped = value.grouped;
        out.date = std::move(value.date);
        out.dateHasTime = value.dateHasTime;
        out.datePattern = std::move(value.datePattern);
    }

    QImage picture(const TemplateItem& item)
    {
        FieldRef ref { data.find(item.pictureDataSet), -1 };
        if (ref.source)
            ref.field = ref.source->fieldIndex(item.pictureField);
        const int row = ref.source ? currentRow.value(ref.source, 0) : -1;
        auto it = pictures.find(&item);
        // While the row stays the same the decoded picture is used again, which spares a logo in a
        // page header from being decoded for every sheet. A new row replaces it.
        if (it != pictures.end() && it->first == row)
            return it->second;
        QImage image = imageFrom(value(ref));
        pictures.insert(&item, { row, image });
        return image;
    }

    PreparedBand prepareBand(const BandPrint& print)
    {
        const Band& band = *print.band;
        // Item boxes stay relative to the band here; put() moves them to their place on the sheet.
        PreparedBand out { print, band.heightMm, {} };
        out.items.reserve(band.items.size());
        double tallest = band.heightMm;
        const BandPlan& plan = planOf(band);
        for (size_t i = 0; i < band.items.size(); ++i) {
            const TemplateItem& item = band.items[i];
            DisplayItem shown;
            shown.kind = item.kind;
            shown.band = band.kind;
            shown.dataRow = print.dataRow;
            shown.rectMm = item.rectMm;
            shown.name = item.name;
            shown.frame = item.frame;
            shown.lineWidthMm = item.lineWidthMm;
            if (item.kind == ItemKind::Text) {
                fillText(item, plan.items[i], print, shown);
                shown.font = item.font;
                shown.alignment = item.alignment;
                shown.wordWrap = item.wordWrap;
                shown.paddingMm = item.paddingMm;
                if (band.stretches && item.grows) {
                    const QMarginsF& pad = item.paddingMm;
                    const double inner = item.rectMm.width() - pad.left() - pad.right();
                    // The height the band must have for this text: an item 1 mm down, with 0.5 mm
                    // padding above and below and 12 mm of text, needs 14 mm.
                    const double needed = item.rectMm.top() + pad.top() + pad.bottom()
                        + measure.heightMm(item.font, shown.text, inner, item.wordWrap);
                    tallest = std::max(tallest, needed);
                }
            } else if (item.kind == ItemKind::Picture) {
                shown.picture = picture(item);
                shown.keepAspect = item.keepAspect;
            } else if (item.kind == ItemKind::Barcode) {
                fillText(item, plan.items[i], print, shown);
                shown.number.reset(); // a code is text, though it holds only digits
                shown.date = {};
                shown.font = item.font;
                shown.alignment = Qt::AlignHCenter | Qt::AlignBottom;
                shown.wordWrap = false;
                LayOutBarcode(item, shown);
            }
            out.items.push_back(std::move(shown));
        }
        if (tallest > band.heightMm + kEpsilon) {
            // Each growing item gets the full extra height: a band of 8 mm that needs 14 adds 6 mm
            // to all of them, so their lower edges move together. out.items matches band.items
            // index for index.
            const double grow = tallest - band.heightMm;
            for (size_t i = 0; i < band.items.size(); ++i) {
                if (band.items[i].kind == ItemKind::Text && band.items[i].grows)
                    out.items[i].rectMm.setHeight(out.items[i].rectMm.height() + grow);
            }
            out.heightMm = tallest;
        }
        return out;
    }

    // Puts a prepared band at the cursor; false when it does not fit the rest of the sheet.
    // A band taller than an empty sheet is cut at the sheet's foot rather than never printed.
    bool place(PreparedBand& band, double keepWithNextMm = 0.0)
    {
        const double room = std::max(0.0, bodyLimitMm - cursorMm);
        // A 6 mm band kept with a 5 mm row needs 11 mm, so with 8 mm left it moves on although it
        // would fit by itself.
        if (band.heightMm + keepWithNextMm > room + kEpsilon) {
            // Only a sheet that already has body content may refuse. On one without it the next
            // sheet would be no better, and the report would never get past this band.
            if (sheetHasBody)
                return false;
            // The room wanted for the next band does not cut this one; only its own height does.
            if (band.heightMm > room) {
                band.heightMm = room;
                for (DisplayItem& item : band.items) {
                    // Boxes are shortened to the room but not above their own top edge; lines keep
                    // their geometry.
                    if (item.kind != ItemKind::Line && item.rectMm.bottom() > room)
                        item.rectMm.setBottom(std::max(item.rectMm.top(), room));
                }
            }
        }
        put(band, cursorMm);
        cursorMm += band.heightMm;
        return true;
    }

    void put(PreparedBand& band, double topMm)
    {
        const QPointF offset(report.page.marginsMm.left(), report.page.marginsMm.top() + topMm);
        for (DisplayItem& item : band.items) {
            item.rectMm.translate(offset);
            item.sheet = sheetNumber;
            item.bandPrint = bandPrints;
            // Moves the items out, so afterwards only the band's height may be used.
            sheet.items.push_back(std::move(item));
        }
        ++bandPrints;
    }

    void placePageHeaders()
    {
        for (const Band* header : pageHeaders) {
            PreparedBand band = prepareBand({ header, -1, false });
            place(band);
        }
    }

    void openSheet()
    {
        ++sheetNumber;
        sheet = Sheet { sheetNumber, report.page.paperMm, {} };
        cursorMm = 0.0;
        // Room for the page footers is held back from the start, as closeSheet() adds them after
        // the body.
        bodyLimitMm = report.page.printableMm().height() - footerHeightMm;
        sheetHasBody = false;
        pageHeaderDue = sheetNumber == 1 && titleFirst;
        if (!pageHeaderDue)
            placePageHeaders();
        // the column headers of the data bands still running, outermost first
        for (const Frame& frame : stack) {
            // The stack holds the data bands in progress, so their headers return on a new sheet
            // without advance() giving them again.
            if (frame.node->columnHeader) {
                PreparedBand band = prepareBand({ frame.node->columnHeader, -1, true });
                place(band);
            }
        }
        // If the waiting print is itself a column header, its frame is already on the stack and
        // the loop above has just printed it. Placing it too would show it twice.
        if (pending && pending->print.columnHeader)
            pending.reset();
    }

    bool placePrint(PreparedBand& band)
    {
        const BandKindTraits& traits = BandTraitsOf(band.print.band->kind);
        double keep = 0.0;
        // The frame on top is the data band whose row comes next. Its template height is reserved,
        // without any stretching; with no rows there is nothing to stay with.
        if (traits.keptWithNext && !stack.empty() && stack.back().rowCount > 0)
            keep = stack.back().node->band->heightMm;
        if (!place(band, keep))
            return false;
        // Column headers do not count as body. A sheet with nothing else still takes a row that is
        // too tall and cuts it, instead of passing it on for ever.
        if (!band.print.columnHeader)
            sheetHasBody = true;
        // The page headers that openSheet() held back follow the band that heads the first sheet.
        if (traits.headsFirstSheet && pageHeaderDue) {
            pageHeaderDue = false;
            placePageHeaders();
        }
        return true;
    }

    // A text or barcode of a band print as the flow gives it: a data band's number or date as
    // its value alone, everything else with its text.
    void flowCell(const TemplateItem& item, const ItemPlan& plan, const BandPrint& print, FlowCell& cell,
        QByteArray& text, std::vector<GroupField>* groupFields)
    {
        // what a cell of another kind left stays: a reader reads a cell by its kind
        cell.kind = FlowCell::Kind::Text;
        // The old view may point at bytes that are about to be overwritten.
        cell.text = {};
        cell.leftMm = plan.leftMm;
        cell.widthMm = item.rectMm.width();
        const bool barcode = item.kind == ItemKind::Barcode;
        const bool valueOnly = IsDataBand(print.band->kind) && !barcode;
        // a single text field goes from the source's bytes to the writer's
        if (valueOnly && !plan.cellText && plan.parts.size() == 1
            && item.text.parts.front().kind == ExpressionPart::Kind::Field) {
            const FieldRef& ref = plan.parts.front().field;
            const int row = rowOf(ref);
            // When the source can give the bytes, the cell is finished as text; otherwise the
            // value is formatted below.
            if (row >= 0 && ref.source->utf8(row, ref.field, &cell.text))
                return;
        }
        CellValue& value = flowValue;
        // fillText() adds to the text and tests number and date, so what the last cell left in
        // this shared value has to go first.
        value.text = QString();
        value.number.reset();
        if (value.date.isValid())
            value.date = QDateTime();
        fillText(item, plan, print, value, groupFields, valueOnly);
        if (barcode) { // a code is text, though it holds only digits
            value.number.reset();
            value.date = {};
        }
        cell.takeValue(value);
        if (!value.text.isEmpty()) {
            Utf8Into(value.text, text);
            // A view into this column's array, good until the column is filled for another band.
            cell.text = text;
        }
    }

    bool giveBand(const BandPrint& print, BandCellSink& sink)
    {
        const Band& band = *print.band;
        const BandPlan& plan = planOf(band);
        // A band without texts is passed over and counts as given, so the flow goes on.
        if (plan.flowTexts == 0)
            return true;
        std::vector<GroupField>* groupFields = band.kind == BandKind::GroupHeader ? &flowGroupFields : nullptr;
        // Emptied for every band, since the sink is handed this list whatever the band's kind.
        flowGroupFields.clear();
        for (size_t i = 0; i < band.items.size(); ++i) {
            const size_t column = size_t(plan.items[i].flowColumn);
            // Pictures and other items without a column have -1 and are skipped; column is not
            // used before this test.
            if (plan.items[i].flowColumn >= 0)
                flowCell(band.items[i], plan.items[i], print, flowCells[column], flowTexts[column], groupFields);
        }
        QString why;
        // The span ends at this band's own texts; cells beyond it belong to wider bands given
        // earlier.
        if (sink.addBand({ band.kind, std::span(flowCells.data(), size_t(plan.flowTexts)), flowGroupFields }, &why))
            return true;
        error = why;
        return false;
    }

    bool givePageHeaders(BandCellSink& sink)
    {
        for (const Band* header : pageHeaders) {
            if (!giveBand({ header, -1, false }, sink))
                return false;
        }
        return true;
    }

    // The next run of band prints of the flow, in the order the sheets would print them.
    bool nextFlow(BandCellSink& sink)
    {
        // Done on the first call only. Page headers are given once for the whole flow, here or
        // after the band that opens the report, and page footers are not given.
        if (!flowStarted) {
            flowStarted = true;
            sheetNumber = 1;
            pageHeaderDue = titleFirst;
            if (!pageHeaderDue && !givePageHeaders(sink))
                return false;
        }
        // After a full run this returns true with more to come; the stack keeps the place for the
        // next call.
        for (int given = 0; given < kFlowChunk; ++given) {
            auto print = advance();
            if (cancelled) {
                error = QStringLiteral("%1: cancelled").arg(report.fileName);
                return false;
            }
            if (!print) {
                // The end is reported as success too, so a caller has to ask atEnd() to know when
                // to stop.
                finished = true;
                return true;
            }
            if (!giveBand(*print, sink))
                return false;
            if (BandTraitsOf(print->band->kind).headsFirstSheet && pageHeaderDue) {
                pageHeaderDue = false;
                if (!givePageHeaders(sink))
                    return false;
            }
        }
        return true;
    }

    void closeSheet(Sheet& out)
    {
        // Footers start where the body's room ends, even on a sheet that is half empty. They are
        // laid out now, so they show the sums as they stand at this point.
        double top = bodyLimitMm;
        for (const Band* footer : pageFooters) {
            PreparedBand band = prepareBand({ footer, -1, false });
            put(band, top);
            top += band.heightMm;
        }
        out = std::move(sheet);
        sheet = {};
    }
};

BandEngine::BandEngine(const ReportTemplate& report, const DataSets& data, ReportOptions options)
    : d(std::make_unique<Private>(report, data, std::move(options)))
{
}

BandEngine::~BandEngine() = default;

bool BandEngine::prepare()
{
    if (d->prepared)
        return true;
    // A failed preparation is not tried again: the tree and the plans are partly filled, and a
    // second run would add to them.
    if (!d->error.isEmpty())
        return false;
    return d->prepare();
}

bool BandEngine::nextSheet(Sheet& out)
{
    // False covers the normal end as well as a failure; errorString() tells them apart. Once the
    // flow has begun, the shared walk has moved on and sheets are refused.
    if (d->finished || d->cancelled || d->flowStarted || !prepare())
        return false;
    d->openSheet();
    // a band moved on from the last sheet is laid out again for this one ([Page])
    if (d->pending)
        d->pending = d->prepareBand(d->pending->print);
    for (;;) {
        if (!d->pending) {
            auto print = d->advance();
            // Has to come before the test for an empty print. The unfinished sheet is dropped and
            // out stays as it was.
            if (d->cancelled) {
                d->error = QStringLiteral("%1: cancelled").arg(d->report.fileName);
                return false;
            }
            if (!print) {
                // The last sheet is still handed over with true, and the next call gives false. A
                // report without any band prints gives one sheet.
                d->closeSheet(out);
                d->finished = true;
                return true;
            }
            d->pending = d->prepareBand(*print);
        }
        // The band stays in pending and opens the next sheet.
        if (!d->placePrint(*d->pending)) {
            d->closeSheet(out);
            return true;
        }
        d->pending.reset();
    }
}

bool BandEngine::nextCells(BandCellSink& sink)
{
    // A sink that failed leaves its message in error, which stops the flow here for good. A sheet
    // number without a started flow means that sheets were begun.
    if (d->finished || d->cancelled || !d->error.isEmpty() || (d->sheetNumber > 0 && !d->flowStarted) || !prepare())
        return false;
    return d->nextFlow(sink);
}

bool BandEngine::atEnd() const
{
    return d->finished;
}
bool BandEngine::cancelled() const
{
    return d->cancelled;
}

void BandEngine::cancel()
{
    // A report that is already complete stays so and gets no error.
    if (d->cancelled || d->finished)
        return;
    d->cancelled = true;
    d->error = QStringLiteral("%1: cancelled").arg(d->report.fileName);
}

QString BandEngine::errorString() const
{
    return d->error;
}
const PageSetup& BandEngine::page() const
{
    return d->report.page;
}
qint64 BandEngine::rowsDone() const
{
    return d->rowsDone;
}
qint64 BandEngine::rowsTotal() const
{
    return d->rowsTotal;
}

std::optional<DisplayList> BandEngine::layout(
    const ReportTemplate& report, const DataSets& data, ReportOptions options, QString* error)
{
    BandEngine engine(report, data, std::move(options));
    DisplayList list;
    list.page = report.page;
    Sheet sheet;
    // The loop ends alike on the last sheet and on a failure, so the error is looked at
    // afterwards. With one, the sheets made so far are thrown away.
    while (engine.nextSheet(sheet))
        list.sheets.push_back(std::move(sheet));
    if (!engine.errorString().isEmpty()) {
        if (error)
            *error = engine.errorString();
        return std::nullopt;
    }
    return list;
}

} // namespace lirk::report
