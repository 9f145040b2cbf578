// The detail list (ten columns, title, headings, one row per received line, grand total)
// laid out and written to PDF at 1k, 10k and 100k rows, against a plain loop that draws the
// same cells with QPainter on QPdfWriter. Prints time per row, the ratios, how soon the first
// sheet is ready, and the bytes the report holds per row.
#include "host/data/TRecordSet.h"
#include "host/report/BandEngine.h"
#include "host/report/CsvSheetWriter.h"
#include "host/report/PdfSheetWriter.h"
#include "host/report/RecordSetDataSource.h"
#include "host/report/ReportFonts.h"
#include "host/report/SheetSink.h"
#include "host/report/SheetWriterKinds.h"
#include "host/report/TemplateLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <hpdf.h>
#include <malloc.h>
#include <map>
#include <memory>

using namespace lirk::report;

namespace {

// The ten widths add up to 277 mm, the 297 mm of landscape A4 less two 10 mm margins. The names in
// the brackets tie this text to code below: fdsDet is the name each DataSets entry is added under,
// and the quoted fields are those Rows() declares. PlainCells repeats the widths and the column
// order, so a changed column has to change there too or the floors draw another list.
const char kDetailList[] = R"(<?xml version="1.0"?>
<report version="1" title="Received goods">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="32">
    <text x="117" y="0" width="160" height="16" font-size="14" bold="true" align="right vcenter">GOODS RECEIPT NOTES DETAILS</text>
    <text name="memPeriods" x="117" y="16" width="160" height="8" font-size="12" bold="true" align="right">Period</text>
  </band>
  <band kind="page-header" height="7">
    <text x="0" y="0" width="9" height="7" frame="all" align="center">No.</text>
    <text x="9" y="0" width="19" height="7" frame="all" align="center">Date</text>
    <text x="28" y="0" width="24" height="7" frame="all" align="center">GRN Number</text>
    <text x="52" y="0" width="24" height="7" frame="all" align="center">PO Number</text>
    <text x="76" y="0" width="43" height="7" frame="all" align="center">Project Name</text>
    <text x="119" y="0" width="43" height="7" frame="all" align="center">Vendor Name</text>
    <text x="162" y="0" width="60" height="7" frame="all" align="center">Item Name</text>
    <text x="222" y="0" width="14" height="7" frame="all" align="center">Qty</text>
    <text x="236" y="0" width="17" height="7" frame="all" align="center">UoM</text>
    <text x="253" y="0" width="24" height="7" frame="all" align="center">Total Amount</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsDet" height="5" stretch="true">
    <text x="0" y="0" width="9" height="5" frame="all" align="hcenter">[Line]</text>
    <text x="9" y="0" width="19" height="5" frame="all">[fdsDet."grn_date"]</text>
    <text x="28" y="0" width="24" height="5" frame="all">[fdsDet."grn_no"]</text>
    <text x="52" y="0" width="24" height="5" frame="all">[fdsDet."po_no"]</text>
    <text x="76" y="0" width="43" height="5" frame="all">[fdsDet."project_name"]</text>
    <text x="119" y="0" width="43" height="5" frame="all">[fdsDet."vendor_name"]</text>
    <text x="162" y="0" width="60" height="5" frame="all">[fdsDet."item_name"]</text>
    <text x="222" y="0" width="14" height="5" frame="all" align="hcenter">[fdsDet."qty"]</text>
    <text x="236" y="0" width="17" height="5" frame="all" align="hcenter">[fdsDet."uom_name"]</text>
    <text x="253" y="0" width="24" height="5" frame="all" align="right" format="%2.2n">[fdsDet."total"]</text>
  </band>
  <band kind="summary" height="5">
    <text x="0" y="0" width="253" height="5" frame="all" bold="true" align="right">Grand Total</text>
    <text x="253" y="0" width="24" height="5" frame="all" bold="true" align="right" format="%2.2n">[SUM(&lt;fdsDet."total"&gt;,MasterData1,2)]</text>
  </band>
</report>
)";

// Parsed on the first call and kept for the rest of the process, so later calls hand out the same
// object and the cost of parsing is paid once.
const ReportTemplate& Template()
{
    static const ReportTemplate report = [] {
        TemplateError error;
        auto loaded = TemplateLoader::parse(kDetailList, QStringLiteral("detail.fr3"), &error);
        // A template that does not parse leaves nothing to measure, so the run ends here with the
        // parser's message.
        if (!loaded) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            std::abort();
        }
        return std::move(*loaded);
    }();
    return report;
}

// The report screen's detail record set, filled as the REST answer fills it.
std::unique_ptr<lirk::TRecordSet> Rows(int n)
{
    using lirk::TFieldType;
    // cc_prj_no and cust_name are filled although no band prints them, so the set holds more than
    // the list shows. The names must equal the JSON keys written below.
    auto set = std::make_unique<lirk::TRecordSet>();
    set->AddField("grn_date", TFieldType::Date);
    set->AddField("grn_no", TFieldType::String, 255);
    set->AddField("po_no", TFieldType::String, 30);
    set->AddField("cc_prj_no", TFieldType::String, 30);
    set->AddField("project_name", TFieldType::Memo);
    set->AddField("cust_name", TFieldType::Memo);
    set->AddField("vendor_name", TFieldType::String, 150);
    set->AddField("item_name", TFieldType::String, 255);
    set->AddField("uom_name", TFieldType::String, 50);
    set->AddField("qty", TFieldType::Float);
    set->AddField("total", TFieldType::Float);
    set->Open();
    static const char* const vendors[] = { "PT Sumber Makmur Abadi", "CV Jaya Teknik", "PT Baja Prima Utama" };
    static const char* const items[] = { "Hex bolt M8 x 40 galvanised", "Cable NYY 4 x 16 mm2",
        "Steel plate 6 mm, cut to size, with mill certificate and delivery note attached" };
    QByteArray json = "[";
    char row[1024];
    for (int i = 0; i < n; ++i) {
        // Everything follows from i, so each run gets the same data. For i = 29: the date is
        // 2025-03-02 (1 + 29 % 28), the order PO/2025/00009, the phase 4, the quantity 30 and the
        // total 1029.29. Days stay within 1 to 28, three rows share an order number, and every
        // third row has the long steel plate text in a 60 mm cell of a stretching band.
        std::snprintf(row, sizeof row,
            "%s{\"grn_date\":\"2025-03-%02d\",\"grn_no\":\"GRN/2025/03/%05d\",\"po_no\":\"PO/2025/%05d\","
            "\"cc_prj_no\":\"PRJ-%04d\",\"project_name\":\"Warehouse extension phase %d\",\"cust_name\":\"PT "
            "Pelanggan\","
            "\"vendor_name\":\"%s\",\"item_name\":\"%s\",\"uom_name\":\"PCS\",\"qty\":%d,\"total\":%d.%02d}",
            i ? "," : "", 1 + i % 28, i, i / 3, i % 97, i % 5, vendors[i % 3], items[i % 3], 1 + i % 50, 1000 + i,
            i % 100);
        json += row;
    }
    json += "]";
    if (!set->FillFromJson(json)) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(set->LastError()));
        std::abort();
    }
    return set;
}

// One set per row count, built on first request and kept to the end of the process. The sets sit
// behind pointers in a static map, so a returned reference stays good while others are added; the
// data sources and PlainCells rely on that.
const lirk::TRecordSet& RowsOf(int n)
{
    static std::map<int, std::unique_ptr<lirk::TRecordSet>> cache;
    // Looking up a new count inserts an empty pointer, and the reference lets the lines below fill
    // that very entry.
    auto& set = cache[n];
    if (!set)
        set = Rows(n);
    return *set;
}

QString OutPath(const char* name)
{
    return QDir::temp().filePath(QString::fromLatin1(name));
}

// The locale is fixed so that the printed texts do not change with the machine's settings.
// PlainCells uses the same one, which keeps its amounts comparable with the report's.
ReportOptions Options()
{
    ReportOptions options;
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return options;
}

void BM_ReportToPdf(benchmark::State& state)
{
    const int n = int(state.range(0));
    DataSets data;
    // Wrapped once, outside the timed loop; each iteration's new engine reads through the same
    // source.
    data.add("fdsDet", std::make_shared<RecordSetDataSource>(RowsOf(n)));
    qint64 bytes = 0;
    for (auto _ : state) {
        // Engine and writer are made anew in each iteration, so the time covers layout and PDF
        // writing together. BM_LayoutOnly runs the same engine without a writer, and the
        // difference between the two is the writer's share.
        BandEngine engine(Template(), data, Options());
        PdfSheetWriter pdf(OutPath("report_bench.pdf"));
        QString error;
        if (!WriteReport(engine, pdf, &error))
            state.SkipWithError(qPrintable(error));
        bytes = QFileInfo(OutPath("report_bench.pdf")).size();
    }
    // kIsRate divides the rows handled by the seconds spent, and kInvert turns that into seconds
    // per row: 1000 rows in 10 iterations taking 0.2 s give 50,000 rows a second, so 0.00002 s,
    // shown as 20u. The rate is on CPU time, as no case asks for real time, while SummaryReporter
    // works from real time; the two figures can differ.
    state.counters["per_row_us"] = benchmark::Counter(double(n) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    // The size is that of the file the last iteration wrote, as each one writes to the same path.
    state.counters["pdf_bytes_per_row"] = double(bytes) / n;
}

void BM_LayoutOnly(benchmark::State& state)
{
    const int n = int(state.range(0));
    DataSets data;
    data.add("fdsDet", std::make_shared<RecordSetDataSource>(RowsOf(n)));
    for (auto _ : state) {
        BandEngine engine(Template(), data, Options());
        Sheet sheet;
        // One Sheet object is handed in again and again until nextSheet returns false.
        // DoNotOptimize makes its items count as used, so the compiler cannot drop the work as
        // having no result.
        while (engine.nextSheet(sheet))
            benchmark::DoNotOptimize(sheet.items.data());
    }
}

// Each kind's file of its own: the floor reads the CSV of the data form back.
QString ExportPath(const SheetWriterKind& kind)
{
    return QDir::temp().filePath(QStringLiteral("report_bench_") + kind.name + kind.suffix);
}

// The spreadsheet and CSV exports of the same list, through the table of output kinds: each
// kind by its name, so a form added to the table is measured by naming it here.
void BM_ReportExport(benchmark::State& state, const char* kindName)
{
    const int n = int(state.range(0));
    DataSets data;
    data.add("fdsDet", std::make_shared<RecordSetDataSource>(RowsOf(n)));
    const SheetWriterKind* kind = nullptr;
    for (const SheetWriterKind& k : SheetWriterKinds())
        if (k.name == QLatin1String(kindName))
            kind = &k;
    // SkipWithError only marks the run as failed and does not leave the function; without the
    // return the loop below would dereference a null kind.
    if (!kind) {
        state.SkipWithError("no such output kind");
        return;
    }
    for (auto _ : state) {
        BandEngine engine(Template(), data, Options());
        // The sink is created inside the loop, so making it is timed along with layout and
        // writing.
        const auto sink = kind->create(ExportPath(*kind), {});
        QString error;
        if (!WriteReport(engine, *sink, &error))
            state.SkipWithError(qPrintable(error));
    }
}

// The ten cells a row of the list prints, as the floors draw them: the widths in mm and the
// text of each cell, made from the record set the way the template formats it.
class PlainCells {
public:
    static constexpr int kColumns = 10;
    // Same order as the template's master band; both floors step x by these values, and text()
    // picks its format by the same column index.
    static constexpr double kWidthsMm[kColumns] = { 9, 19, 24, 24, 43, 43, 60, 14, 17, 24 };

    explicit PlainCells(const lirk::TRecordSet& rows)
        : m_rows(rows)
    {
        // The names are resolved to indexes once here, so text(), called for each cell, needs no
        // lookup by name. Column 0 has no field: it gets -1, which is never used because text()
        // answers the row number first.
        static const char* const fields[kColumns] = { nullptr, "grn_date", "grn_no", "po_no", "project_name",
            "vendor_name", "item_name", "qty", "uom_name", "total" };
        for (int c = 0; c < kColumns; ++c)
            m_fields[c] = fields[c] ? rows.FieldIndex(QString::fromLatin1(fields[c])) : -1;
    }

    // Row is counted from 0 and printed from 1. For row 29 of the test data, column 0 gives "30",
    // the date gives "02/03/2025" and the last column "1,029.29", with the group separator of the
    // fixed locale.
    QString text(int row, int column) const
    {
        if (column == 0)
            return QString::number(row + 1);
        const QVariant v = m_rows.ValueAt(row, m_fields[column]);
        if (column == kColumns - 1)
            return m_locale.toString(v.toDouble(), 'f', 2);
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }

private:
    // Held by reference and not owned: the set must outlive this object, which the cache in RowsOf
    // ensures.
    const lirk::TRecordSet& m_rows;
    int m_fields[kColumns] = {};
    QLocale m_locale { QLocale::English, QLocale::UnitedStates };
};

// The floor: the same ten framed cells a row, texts made from the same record set, drawn
// straight onto QPdfWriter; a new page every 36 rows. No measuring, no wrapping.
void BM_PlainPainterPdf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const PlainCells cells(RowsOf(n));
    for (auto _ : state) {
        QPdfWriter writer(OutPath("report_bench_plain.pdf"));
        writer.setResolution(1200);
        // Zero margins put the origin at the paper's edge, so the 10 mm offsets below act as the
        // margins. The layout is set before the painter starts, because a page already begun keeps
        // the one it has.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        // Declared after the writer and therefore destroyed before it, which ends the painting
        // while the device still exists. Both go at the end of the iteration, so finishing the
        // file is part of the time.
        QPainter painter(&writer);
        // Device units per millimetre: 1200 / 25.4 is about 47.24, so a row of 5 mm is about 236
        // units high.
        const double mm = writer.resolution() / 25.4;
        QFont font = ToQFont(FontStyle {});
        painter.setFont(font);
        for (int r = 0; r < n; ++r) {
            // Row 0 is left out because starting the painter has already opened the first page; a
            // call there would leave a blank sheet in front. The 36 rows are what fits under the
            // template's headings: 190 mm less 7 mm leaves 183 mm, or 36 whole rows of 5 mm.
            if (r > 0 && r % 36 == 0)
                writer.newPage();
            // Row 37 is the second on its page and starts at 15 mm; the last of a page starts at
            // 185 mm and ends at 190 mm of the 210 mm height.
            const double y = (10 + (r % 36) * 5) * mm;
            double x = 10 * mm;
            for (int c = 0; c < PlainCells::kColumns; ++c) {
                const QRectF cell(x, y, PlainCells::kWidthsMm[c] * mm, 5 * mm);
                painter.drawRect(cell);
                // The text rectangle is the cell less 1 mm at each side and 0.5 mm at top and
                // bottom, so the 9 mm number column leaves 7 by 4 mm.
                painter.drawText(
                    cell.adjusted(mm, 0.5 * mm, -mm, -0.5 * mm), Qt::AlignLeft | Qt::AlignTop, cells.text(r, c));
                x += PlainCells::kWidthsMm[c] * mm;
            }
        }
    }
    state.counters["per_row_us"] = benchmark::Counter(double(n) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// The lower bound of a PDF of the list: libharu drawing the same ten framed cells a row in
// a base font (nothing embedded, no shaping), compressed as ours is; a new page every 36 rows.
void BM_LibharuPdf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const PlainCells cells(RowsOf(n));
    // PDF points per millimetre, about 2.835; the layout below is worked out in mm and multiplied
    // by this.
    constexpr double pt = 72.0 / 25.4;
    for (auto _ : state) {
        HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
        HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", nullptr);
        HPDF_Page page = nullptr;
        double pageHeight = 0;
        for (int r = 0; r < n; ++r) {
            // Unlike QPdfWriter, a new libharu document has no page, so row 0 has to add one as
            // well.
            if (r % 36 == 0) {
                page = HPDF_AddPage(pdf);
                HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE);
                // Line width belongs to the page's own graphics state and starts over with each
                // page, so it is set again here.
                HPDF_Page_SetLineWidth(page, 0.2 * pt);
                // Read after SetSize, which changes it: landscape A4 is about 595.28 points high.
                pageHeight = HPDF_Page_GetHeight(page);
            }
            const double top = (10 + (r % 36) * 5) * pt;
            double x = 10 * pt;
            for (int c = 0; c < PlainCells::kColumns; ++c) {
                const double w = PlainCells::kWidthsMm[c] * pt;
                // PDF measures y upwards from the bottom edge and a rectangle is given by its
                // lower left corner, so both the distance from the top and the cell's height are
                // subtracted. For the first row that is 595.28 - 28.35 - 14.17, about 552.76.
                HPDF_Page_Rectangle(
                    page, HPDF_REAL(x), HPDF_REAL(pageHeight - top - 5 * pt), HPDF_REAL(w), HPDF_REAL(5 * pt));
                // The path must be stroked before the text begins, as libharu refuses a text
                // object while a path is open.
                HPDF_Page_Stroke(page);
                HPDF_Page_BeginText(page);
                HPDF_Page_SetFontAndSize(page, font, 10);
                // The y given is the baseline, 3.8 mm below the cell's top, which leaves 1.2 mm
                // for descenders. The Latin-1 bytes are a temporary that lasts until this call
                // returns.
                HPDF_Page_TextOut(page, HPDF_REAL(x + pt), HPDF_REAL(pageHeight - top - 3.8 * pt),
                    cells.text(r, c).toLatin1().constData());
                HPDF_Page_EndText(page);
                x += w;
            }
        }
        HPDF_SaveToFile(pdf, OutPath("report_bench_libharu.pdf").toLocal8Bit().constData());
        // Frees the document with its pages and fonts, so it can only come after the save, and no
        // handle may be used past it.
        HPDF_Free(pdf);
    }
    state.counters["per_row_us"] = benchmark::Counter(double(n) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Iterations are fixed, fewer as the row count grows, so the library does not search for a count
// of its own. main() reads the results by function name and argument, such as
// "BM_ReportToPdf/1000"; a case renamed or removed here shows up there as 0.
BENCHMARK(BM_ReportToPdf)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportToPdf)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportToPdf)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutOnly)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutOnly)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportExport, xlsx, "xlsx")->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
// The label xlsx_data becomes part of the benchmark's name and is what main() looks up; the string
// "xlsx-data" is what BM_ReportExport compares with the kinds' names.
BENCHMARK_CAPTURE(BM_ReportExport, xlsx_data, "xlsx-data")->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
// The file this case leaves in the temp directory is the input of PythonCsvFloorMs.
BENCHMARK_CAPTURE(BM_ReportExport, csv, "csv")->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportExport, csv_printed, "csv-printed")
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPainterPdf)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPainterPdf)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibharuPdf)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Passes the runs on to the console table and also keeps real milliseconds per row under a
// shortened name, from which main() forms its ratios once all cases are done.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> msPerRow;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The adjusted time is per iteration in the run's own unit. Dividing by that unit's
            // count per second and multiplying by 1000 gives milliseconds whatever the unit: 250
            // ms is 250 / 1000 * 1000, and 250000 us is 250000 / 1e6 * 1000.
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
            const std::string name = run.benchmark_name();
            // "BM_X/1000/iterations:10" or, for a captured case, "BM_X/name/1000/..."
            auto slash = name.find('/');
            // Moves on to the first slash followed by a digit. In
            // "BM_ReportExport/csv/100000/iterations:1" the first slash precedes a letter, so the
            // second is taken. The cast matters because isdigit is undefined for negative char
            // values.
            while (slash != std::string::npos && !std::isdigit(static_cast<unsigned char>(name[slash + 1])))
                slash = name.find('/', slash + 1);
            if (slash == std::string::npos)
                continue;
            // Takes the digits between this slash and the next, or up to the end when there is
            // none, since substr cuts an oversized length short.
            const double rows = std::stod(name.substr(slash + 1, name.find('/', slash + 1) - slash - 1));
            // The key ends before the next slash, so "/iterations:1" is dropped and
            // "BM_ReportExport/csv/100000" remains.
            msPerRow[name.substr(0, name.find('/', slash + 1))] = ms / rows;
        }
    }
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Heap the report holds per row: all sheets kept (as a preview keeps them), and streamed
// to PDF (one sheet at a time), with the time the first sheet takes against the whole.
void MeasureHeldBytes(int n)
{
    // Fetched before any baseline is taken, so the record set itself is not counted as memory of
    // the report.
    const lirk::TRecordSet& rows = RowsOf(n);
    DataSets data;
    data.add("fdsDet", std::make_shared<RecordSetDataSource>(rows));
    malloc_trim(0);
    const size_t before = HeapInUse();
    {
        QString error;
        auto list = BandEngine::layout(Template(), data, Options(), &error);
        // Read while the list is still alive. The enclosing block then frees it before the
        // streaming baseline is taken.
        const size_t kept = HeapInUse() - before;
        std::printf(
            "kept display list, %d rows: %zu sheets, %.0f bytes per row\n", n, list->sheets.size(), double(kept) / n);
    }
    malloc_trim(0);
    const size_t streamBefore = HeapInUse();
    size_t peak = 0;
    const auto start = std::chrono::steady_clock::now();
    double firstSheetMs = 0;
    {
        BandEngine engine(Template(), data, Options());
        PdfSheetWriter pdf(OutPath("report_bench.pdf"));
        QString error;
        // The steps are spelled out here, begin, then addSheet for each sheet, then finish, so
        // that the heap and the clock can be read between sheets.
        pdf.begin(Template().page, &error);
        Sheet sheet;
        while (engine.nextSheet(sheet)) {
            // Zero means no sheet has come yet. The time is taken before addSheet, so it covers
            // setting up, begin and laying out the first sheet, but not writing it.
            if (firstSheetMs == 0)
                firstSheetMs
                    = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            pdf.addSheet(sheet, &error);
            // Sampled once the sheet is written, while both the sheet and whatever the writer has
            // kept are in memory.
            peak = std::max(peak, HeapInUse() - streamBefore);
        }
        pdf.finish(&error);
    }
    // Taken after the block, so finish and the destruction of writer and engine are included.
    const double allMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("streamed to PDF, %d rows: peak heap growth %.0f bytes per row (%.1f MB); first sheet after %.1f ms "
                "of %.0f ms (%.4f of the whole)\n",
        n, double(peak) / n, double(peak) / 1e6, firstSheetMs, allMs, firstSheetMs / allMs);
    // the data form of CSV reads the engine's flow of cells, a run of bands at a time
    malloc_trim(0);
    const size_t csvBefore = HeapInUse();
    size_t csvPeak = 0;
    {
        BandEngine engine(Template(), data, Options());
        CsvSheetWriter csv(OutPath("report_bench_held.csv"), SheetForm::Data);
        QString error;
        csv.begin(Template().page, &error);
        while (engine.nextCells(*csv.cellSink())) {
            const size_t inUse = HeapInUse();
            // The sizes are unsigned: a reading below the baseline would wrap to a huge number and
            // stay as the peak, so it counts as 0.
            csvPeak = std::max(csvPeak, inUse > csvBefore ? inUse - csvBefore : 0);
        }
        csv.finish(&error);
    }
    std::printf("streamed to CSV (data), %d rows: peak heap growth %.0f bytes per row (%.2f MB)\n", n,
        double(csvPeak) / n, double(csvPeak) / 1e6);
}

// The floor of a CSV export: Python's csv module writing the same cells (read back from the
// export first, untimed) to a file. Milliseconds, or a negative value without python3.
double PythonCsvFloorMs(const QString& csv)
{
    // With -c, argv[1] and argv[2] are the first two arguments after the script. The rows are read
    // into a list before the clock starts, and the best of three writes is printed in
    // milliseconds.
    static const char kScript[] = R"(
import csv, sys, time
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))
best = None
for _ in range(3):
    start = time.perf_counter()
    with open(sys.argv[2], 'w', newline='', encoding='utf-8') as out:
        csv.writer(out).writerows(rows)
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(best * 1000.0)
)";
    QProcess python;
    python.start(QStringLiteral("python3"),
        { QStringLiteral("-c"), QString::fromLatin1(kScript), csv, OutPath("report_bench_floor.csv") });
    // A missing python3, a run over two minutes and a script that fails, for instance because the
    // export is not there, all end in the negative value.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return -1.0;
    bool ok = false;
    const double ms = python.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    // Lets the bench run without a display, yet keeps a platform the caller has chosen. It must
    // come before the application object, which loads the platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A run of chosen cases (--benchmark_filter) leaves out the summary's own measurements.
    bool filtered = false;
    // 18 is the length of "--benchmark_filter", so the form with "=value" matches too. The scan
    // comes before Initialize, which takes the flags it knows out of argv.
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    benchmark::Initialize(&argc, argv);
    // Builds the sets up front, so that no case has to make its rows.
    for (int n : { 1000, 10000, 100000 })
        RowsOf(n);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a case that did not run, which is why the ratios below are guarded
    // by tests for more than 0.
    auto& r = reporter.msPerRow;
    const double pdf1k = r["BM_ReportToPdf/1000"], pdf10k = r["BM_ReportToPdf/10000"],
                 pdf100k = r["BM_ReportToPdf/100000"];
    const double plain1k = r["BM_PlainPainterPdf/1000"], plain100k = r["BM_PlainPainterPdf/100000"];
    std::printf("\nper row (us): report to PDF 1k %.1f, 10k %.1f, 100k %.1f; plain painter 1k %.1f, 100k %.1f\n",
        pdf1k * 1000, pdf10k * 1000, pdf100k * 1000, plain1k * 1000, plain100k * 1000);
    if (pdf1k > 0)
        std::printf("linearity: per-row time 100k / 1k = %.2f (goal <= 1.2)\n", pdf100k / pdf1k);
    // Plain time over report time, so higher is better: 0.33 means the report takes about three
    // times as long as the plain loop. The libharu ratio below is the other way round, and lower
    // is better.
    if (pdf100k > 0)
        std::printf("rate against the plain loop at 100k: %.2f (goal >= 0.33); at 1k: %.2f\n", plain100k / pdf100k,
            plain1k / pdf1k);
    if (const double haru = r["BM_LibharuPdf/100000"]; haru > 0 && pdf100k > 0)
        std::printf(
            "report to PDF at 100k / libharu drawing the same framed cells: %.2f (goal <= 4)\n", pdf100k / haru);
    std::printf("layout alone per row (us): 1k %.1f, 100k %.1f\n", r["BM_LayoutOnly/1000"] * 1000,
        r["BM_LayoutOnly/100000"] * 1000);
    std::printf(
        "export per row at 100k (us): xlsx as printed %.1f, xlsx data %.1f, csv (data) %.1f, csv as printed %.1f\n",
        r["BM_ReportExport/xlsx/100000"] * 1000, r["BM_ReportExport/xlsx_data/100000"] * 1000,
        r["BM_ReportExport/csv/100000"] * 1000, r["BM_ReportExport/csv_printed/100000"] * 1000);
    // Back from time per row to the whole export, the quantity the Python script reports.
    const double csvMs = r["BM_ReportExport/csv/100000"] * 100000;
    // Spells out the path ExportPath gives the csv kind, so the two must change together.
    const double floorMs
        = csvMs > 0 ? PythonCsvFloorMs(QDir::temp().filePath(QStringLiteral("report_bench_csv.csv"))) : -1;
    if (floorMs > 0)
        std::printf("csv (data) at 100k: %.0f ms; Python's csv module writing the same cells %.0f ms: %.2f of it "
                    "(goal <= 1)\n",
            csvMs, floorMs, csvMs / floorMs);
    if (!filtered)
        MeasureHeldBytes(100000);
    benchmark::Shutdown();
    return 0;
}
