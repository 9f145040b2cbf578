#pragma once
// Where laid-out sheets go: a PDF file, a printer, PNG files, a spreadsheet, CSV. Sheets
// arrive one by one, so a long report is written while it is laid out.

#include "host/LirkExport.h"
#include "host/report/BandCells.h"
#include "host/report/DisplayList.h"

#include <QString>

namespace lirk::report {

class BandEngine;

/// The two shapes a spreadsheet or CSV export takes: the report as printed, its cells on the
/// grid of their printed edges; or its data, one flat table (a heading, one line per data
/// row, the group's fields repeated on each, no titles or totals).
enum class SheetForm : unsigned char { AsPrinted, Data };

class LIRK_EXPORT SheetSink {
public:
    virtual ~SheetSink() = default;
    virtual bool begin(const PageSetup& page, QString* error);
    virtual bool addSheet(const Sheet& sheet, QString* error) = 0;
    virtual bool finish(QString* error);
    /// The sink's reader of band cells when it reads only the texts' values and their order,
    /// never their places on a sheet: WriteReport then gives it the engine's flow of cells
    /// (BandEngine::nextCells) instead of sheets.
    virtual BandCellSink* cellSink() { return nullptr; }
};

/// Lays out every sheet of engine into sink. False with *error on a layout or write
/// error, and when the engine's progress hook cancels.
LIRK_EXPORT bool WriteReport(BandEngine& engine, SheetSink& sink, QString* error);
/// Writes sheets already laid out (a preview's).
LIRK_EXPORT bool WriteSheets(const DisplayList& list, SheetSink& sink, QString* error);

} // namespace lirk::report
