/*
 * Drives laid-out content into a sink in a fixed order: begin, then the sheets or cells, then
 * finish. The first failure ends the run and its text goes to the caller, if it asked for one.
 */
#include "host/report/SheetSink.h"

#include "host/report/BandEngine.h"

namespace lirk::report {

bool SheetSink::begin(const PageSetup&, QString*)
{
    return true;
}

bool SheetSink::finish(QString*)
{
    return true;
}

bool WriteReport(BandEngine& engine, SheetSink& sink, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!engine.prepare())
        return fail(engine.errorString());
    QString sinkError;
    if (!sink.begin(engine.page(), &sinkError))
        return fail(sinkError);
    if (BandCellSink* cells = sink.cellSink()) {
        while (engine.nextCells(*cells)) { }
    } else {
        Sheet sheet;
        while (engine.nextSheet(sheet)) {
            if (!sink.addSheet(sheet, &sinkError))
                return fail(sinkError);
        }
    }
    // The loops above end alike after the last sheet and after an error, so only the engine's
    // error text tells which it was. It is read before finish, so a broken run is not completed.
    if (!engine.errorString().isEmpty())
        return fail(engine.errorString());
    if (!sink.finish(&sinkError))
        return fail(sinkError);
    return true;
}

bool WriteSheets(const DisplayList& list, SheetSink& sink, QString* error)
{
    QString sinkError;
    bool ok = sink.begin(list.page, &sinkError);
    for (auto it = list.sheets.begin(); ok && it != list.sheets.end(); ++it)
        ok = sink.addSheet(*it, &sinkError);
    ok = ok && sink.finish(&sinkError);
    if (!ok && error)
        *error = sinkError;
    return ok;
}

} // namespace lirk::report
