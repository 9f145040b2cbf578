// One scan taken into a note of 20, 200 and 2,000 lines through the screen's own handler,
// against the clerk typing one line's quantity into the same note, in the same run.
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TRecordSet.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace lirk;

namespace {

// The barcode of a line, counted from 1; Note stores it and BM_Scan types it.
QString Gtin(int line)
{
    // 401234 followed by the line number, and the check digit of the twelve.
    const QString digits = QStringLiteral("401234%1").arg(line, 6, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits[digits.size() - 1 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

// A screen with a filled note. The pointers belong to children of the screen, which must be
// declared first because members are initialised in order.
struct Note {
    std::unique_ptr<TGoodsRecNotesFrm> screen = std::make_unique<TGoodsRecNotesFrm>();
    TRecordSet* lines = screen->findChild<TRecordSet*>(QStringLiteral("tblDet"));
    QLineEdit* scan = screen->findChild<QLineEdit*>(QStringLiteral("edtScan"));
    int rows;

    explicit Note(int lineCount)
        : rows(lineCount)
    {
        screen->AddMode();
        auto* header = screen->findChild<TRecordSet*>(QStringLiteral("tblData"));
        header->SetValue(u"po_id", 501);
        header->SetValue(u"po_no", QStringLiteral("PO-501"));
        header->SetValue(u"ex_rate", 1.0);
        QByteArray json = "[";
        // Ids and barcodes run from 1. The allowed quantity of 1,000,000 leaves room for many
        // added units.
        for (int i = 0; i < rows; ++i)
            json += (i ? "," : "")
                + QStringLiteral(R"({"po_det_id":%1,"item_id":%1,"item_code":"IT-%1","item_name":"Item %1",)"
                                 R"("uom_id":1,"uom_name":"pcs","unit_price":2.5,"qty_received":1,"qty_rejected":0,)"
                                 R"("qty_ordered":1000000,"qty_before":0,"qty_allowed":1000000,"barcode":"%2"})")
                      .arg(i + 1)
                      .arg(Gtin(i + 1))
                      .toUtf8();
        lines->FillFromJson(json + "]");
        screen->CalculateData();
    }
};

std::map<int, std::unique_ptr<Note>>& Notes()
{
    static std::map<int, std::unique_ptr<Note>> notes;
    return notes;
}

// Scan and typing cases of one size share a note, so quantities carry over from one to the other.
Note& NoteOf(int rows)
{
    auto& note = Notes()[rows];
    if (!note)
        note = std::make_unique<Note>(rows);
    return *note;
}

std::map<std::pair<std::string, int>, double> g_nsPerOp;

void BM_Scan(benchmark::State& state)
{
    Note& note = NoteOf(static_cast<int>(state.range(0)));
    int line = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Lines from all over the note, so the search is not always short.
        line = (line + 7919) % note.rows;
        note.scan->setText(Gtin(line + 1));
        note.screen->edtScanReturnPressed();
    }
    const auto spent = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // The library may call the function several times with growing iteration counts; each call
    // overwrites the entry, so the last one stays.
    g_nsPerOp[{ "scan", static_cast<int>(state.range(0)) }] = spent / static_cast<double>(state.iterations());
}

void BM_TypedQuantity(benchmark::State& state)
{
    Note& note = NoteOf(static_cast<int>(state.range(0)));
    int line = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The same walk as in BM_Scan. 7919 shares no factor with 20, 200 or 2000, so each line
        // comes up once before any repeats; with 20 lines the order is 19, 18, 17 and so on.
        line = (line + 7919) % note.rows;
        note.lines->SetRecNo(line);
        note.lines->Edit();
        // 10000 units are 1.0000. plus gives an empty optional on overflow, and the quantity would
        // then become zero.
        note.lines->SetCurrency(u"qty_received",
            note.lines->AsCurrency(u"qty_received").plus(core::Currency::fromUnits(10000)).value_or(core::Currency()));
        note.lines->Post();
    }
    const auto spent = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_nsPerOp[{ "typed", static_cast<int>(state.range(0)) }] = spent / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Scan)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedQuantity)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOne scan (find the line, add a unit, post, totals and remaining recomputed):\n");
    for (int rows : { 20, 200, 2000 }) {
        const double scan = g_nsPerOp[{ "scan", rows }];
        const double typed = g_nsPerOp[{ "typed", rows }];
        std::printf("  %5d lines: scan %8.1f us, typed quantity %8.1f us, scan / typed %.2f%s\n", rows, scan / 1000,
            typed / 1000, typed > 0 ? scan / typed : 0.0,
            rows == 200 ? (scan < 5e6 ? "  (goal < 5 ms: met)" : "  (goal < 5 ms: MISSED)") : "");
    }
    // The static map would outlive app, and widgets must be destroyed while the QApplication still
    // exists.
    Notes().clear();
    return 0;
}
