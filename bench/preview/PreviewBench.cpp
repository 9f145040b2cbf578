// What the preview holds per line and how soon it shows its first sheet: a note of 1k, 10k
// and 100k lines laid out by TReportRun (sheets packed) against the band engine keeping the
// same sheets unpacked, in the same run.
#include "host/data/TRecordSet.h"
#include "host/report/BandEngine.h"
#include "host/report/DataSets.h"
#include "host/report/RecordSetDataSource.h"
#include "host/report/TemplateLoader.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportDataSet.h"
#include "host/reportshell/TReportRun.h"
#include "host/reportshell/TSignatureSlots.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>

using namespace lirk;

namespace {

// The folder comes from a macro set by the build, so the template is read from that path at run
// time.
const QString kTemplate = QDir(QStringLiteral(LIRK_REPORTS_DIR)).filePath(QStringLiteral("grn.fr3"));

// One goods-receipt note with everything the template reads. The report data sets are given the
// addresses of the record sets beside them, so a Note has to stay where it was built.
struct Note {
    TRecordSet header, lines, sign, company;
    TReportComponent component;
    std::unique_ptr<TReportDataSet> fdsData, fdsDet, fdsSign, fdsHeader;

    explicit Note(int rows)
    {
        for (const char* field : { "grn_no", "po_no", "cc_prj_no", "vendor_name", "vdr_quote_no", "vendor_addr",
                 "vendor_contact_name", "vendor_contact_email", "vendor_contact_phone" })
            header.AddField(QLatin1String(field), TFieldType::Memo);
        header.AddField(QStringLiteral("grn_date"), TFieldType::Date);
        header.AddField(QStringLiteral("vat_value"), TFieldType::Float);
        header.AddField(QStringLiteral("grand_total"), TFieldType::Float);
        header.Open();
        // One JSON object fills the single header record. Fields declared above but absent here,
        // such as vendor_addr, get no value from it.
        header.FillFromJson(R"({"grn_no":"GRN-2025-00011","po_no":"PO-2501-001","vendor_name":"Northwind Steel Supply",
            "grn_date":"2025-03-14","vat_value":11,"grand_total":111})");
        for (const char* field : { "item_code", "item_name", "uom_name", "prod_no" })
            lines.AddField(QLatin1String(field), TFieldType::Memo);
        for (const char* field : { "qty_received", "qty_rejected", "qty_accepted", "unit_price", "total" })
            lines.AddField(QLatin1String(field), TFieldType::Float);
        lines.AddField(QStringLiteral("expiry_date"), TFieldType::Date);
        lines.Open();
        QByteArray json = "[";
        for (int i = 0; i < rows; ++i)
            json += (i ? "," : "")
                + QStringLiteral(R"({"item_code":"IT-%1","item_name":"Steel plate %1 mm, hot rolled","uom_name":"pcs",)"
                                 R"("prod_no":"LOT-%1","qty_received":%1,"qty_rejected":0,"qty_accepted":%1,)"
                                 R"("unit_price":2.5,"total":%2,"expiry_date":"2028-01-01"})")
                      .arg(i + 1)
                      .arg((i + 1) * 2.5)
                      .toUtf8();
        lines.FillFromJson(json + "]");
        // The signature and company sets are opened with their fields but given no rows by this
        // bench.
        TSignatureSlots::DeclareFields(sign);
        sign.Open();
        company.AddField(QStringLiteral("cust_logo"), TFieldType::Memo);
        company.Open();
        fdsData = std::make_unique<TReportDataSet>(QStringLiteral("fdsData"), &header);
        fdsDet = std::make_unique<TReportDataSet>(QStringLiteral("fdsDet"), &lines);
        fdsSign = std::make_unique<TReportDataSet>(QStringLiteral("fdsSign"), &sign);
        fdsHeader = std::make_unique<TReportDataSet>(QStringLiteral("fdsHeader"), &company);
        for (TReportDataSet* dataSet : { fdsData.get(), fdsDet.get(), fdsSign.get(), fdsHeader.get() })
            component.AddDataSet(dataSet);
    }
};

// Builds the note for a size on first use and keeps it until the program ends. The library may
// call a benchmark function several times to settle its iteration count, and 100,000 lines should
// not be generated each time.
Note& NoteOf(int rows)
{
    static std::map<int, std::unique_ptr<Note>> notes;
    auto& note = notes[rows];
    if (!note)
        note = std::make_unique<Note>(rows);
    return *note;
}

// A run that cannot be created aborts the program with the reason, so the callers can use the
// result without checking it.
std::unique_ptr<TReportRun> NewRun(Note& note)
{
    QString error;
    auto run = TReportRun::Create(kTemplate, note.component, &error);
    if (!run) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return run;
}

qint64 HeapInUse()
{
    // Small blocks are counted in uordblks and large ones that malloc maps separately in hblkhd;
    // both are needed, or big buffers would be missing from the growth.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Filled from two sides: the benchmark functions store the bytes per line, and Collector adds the
// times once the runs are reported.
struct Figures {
    double firstSheetNs = 0, packedNs = 0, unpackedNs = 0, packedBytes = 0, unpackedBytes = 0;
};
std::map<int, Figures> g_figures;

void BM_PreviewFirstSheet(benchmark::State& state)
{
    Note& note = NoteOf(int(state.range(0)));
    for (auto _ : state) {
        // Creating the run is part of the measured time here and in the whole layout, since
        // opening the preview has to pay for it too.
        auto run = NewRun(note);
        // Lays out step by step and stops at the first finished sheet, or when LayOutMore says
        // nothing is left, so that a note without sheets cannot loop forever.
        while (run->SheetCount() == 0 && run->LayOutMore()) { }
        benchmark::DoNotOptimize(run->SheetCount());
    }
}

void BM_PreviewWholeLayoutPacked(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Note& note = NoteOf(rows);
    qint64 bytes = 0;
    for (auto _ : state) {
        auto run = NewRun(note);
        run->LayOutAll();
        // Read while the run is still alive; it is destroyed at the end of the iteration together
        // with its sheets.
        bytes = run->BytesHeld();
    }
    g_figures[rows].packedBytes = double(bytes) / rows;
    state.counters["bytes_per_line"] = double(bytes) / rows;
}

void BM_BaselineEngineKeepsSheets(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Note& note = NoteOf(rows);

    report::TemplateError error;
    // The template and the data sources are prepared once, ahead of the loop, so the baseline
    // times the layout alone.
    const auto loaded = report::TemplateLoader::loadFile(kTemplate, &error);
    report::DataSets data;
    for (TReportDataSet* dataSet : note.component.DataSets())
        data.add(dataSet->objectName(), std::make_shared<report::RecordSetDataSource>(*dataSet->DataSet()));
    qint64 grown = 0;
    for (auto _ : state) {
        // Taken anew in each iteration. The second reading comes while the list still exists, so
        // the difference is what the laid-out sheets keep, not what the layout used and freed on
        // the way.
        const qint64 before = HeapInUse();
        QString layoutError;
        auto list = report::BandEngine::layout(*loaded, data, {}, &layoutError);
        grown = HeapInUse() - before;
        benchmark::DoNotOptimize(list->sheets.size());
    }
    g_figures[rows].unpackedBytes = double(grown) / rows;
    state.counters["bytes_per_line"] = double(grown) / rows;
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Prints the usual table first, then picks the times out of the same runs for the summary.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            // The number after the first slash is the line count:
            // "BM_PreviewWholeLayoutPacked/1000/iterations:1" gives 1000, as stoi stops at the
            // next slash. A benchmark registered without an argument would make stoi throw.
            const int rows = std::stoi(name.substr(name.find('/') + 1));
            // The value comes in the unit the benchmark was registered with. All three use
            // milliseconds and the summary prints only ratios of them, so their units must stay
            // equal.
            const double ns = run.GetAdjustedRealTime();
            Figures& f = g_figures[rows];
            if (name.rfind("BM_PreviewFirstSheet", 0) == 0)
                f.firstSheetNs = ns;
            else if (name.rfind("BM_PreviewWholeLayoutPacked", 0) == 0)
                f.packedNs = ns;
            else if (name.rfind("BM_BaselineEngineKeepsSheets", 0) == 0)
                f.unpackedNs = ns;
        }
    }
};

} // namespace

// The library chooses the iteration count here, while the two whole layouts below are fixed at one
// pass per size.
BENCHMARK(BM_PreviewFirstSheet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewWholeLayoutPacked)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BaselineEngineKeepsSheets)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    // Has to be set before QApplication is created, which is when Qt picks its platform plugin.
    // The bench then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nlines    first sheet / whole layout   packed / unpacked time   bytes per line packed  unpacked  ratio\n");
    // A size appears only if both whole layouts were timed, so a run filtered to one benchmark
    // divides nothing by zero. In the first column 0.01 means the first sheet was ready after a
    // hundredth of the whole layout time.
    for (const auto& [rows, f] : g_figures)
        if (f.packedNs > 0 && f.unpackedNs > 0)
            std::printf("%7d  %26.4f  %23.2f  %21.0f  %8.0f  %5.3f\n", rows, f.firstSheetNs / f.packedNs,
                f.packedNs / f.unpackedNs, f.packedBytes, f.unpackedBytes,
                f.unpackedBytes > 0 ? f.packedBytes / f.unpackedBytes : 0.0);
    benchmark::Shutdown();
    return 0;
}
