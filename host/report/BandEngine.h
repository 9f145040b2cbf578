#pragma once
// Lays a template's bands onto sheets of its paper, one sheet at a time, and gives each as
// display-list items. Widget-free.
//
// The template's growing page is laid out as one continuous column and cut onto sheets: the
// title once at the start, the page header at the top of every sheet, a column header again
// on every sheet its data band continues on, the summary once after the last row, a page
// footer at the bottom of every sheet; a band is never split across sheets. Sheets come out
// as soon as they are full, so a preview can show the first sheet of a long list before the
// last is laid out; nothing of a sheet already handed out is kept.
//
// An export that reads only the cells' values and their order (a data table) reads the flow
// instead (nextCells): the same bands in the same order, each as its cells' values straight
// from the template, without display items, measuring or sheets; the page headers once at
// the start, no page footers, every cell on sheet 1.

#include "host/LirkExport.h"
#include "host/report/BandCells.h"
#include "host/report/DataSets.h"
#include "host/report/DisplayList.h"
#include "host/report/ReportTemplate.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>

namespace lirk::report {

struct LIRK_EXPORT ReportOptions {
    QLocale locale; // numbers ("%2.2n") and dates; the user's locale by default
    QHash<QString, QString> variables; // read by [name]
    QHash<QString, QString> cellTexts; // replaces the text of the named text cell (memPeriods)
    /// Called after every laid-out row with the rows done and the rows there are; false cancels.
    std::function<bool(qint64 done, qint64 total)> progress;
};

class LIRK_EXPORT BandEngine {
public:
    /// The template and the data sets must outlive the engine.
    BandEngine(const ReportTemplate& report, const DataSets& data, ReportOptions options = {});
    ~BandEngine();
    BandEngine(const BandEngine&) = delete;
    BandEngine& operator=(const BandEngine&) = delete;

    /// Checks that every data set and field the template names is there. Called by the
    /// first nextSheet() when not called before. The error names the template's file and line.
    bool prepare();
    /// Lays out the next sheet into out. False when there is none left, on error and
    /// after a cancel (errorString() tells which).
    bool nextSheet(Sheet& out);
    /// The flow instead of sheets: gives the next run of band prints to sink, band by band.
    /// False when none is left, on error, after a cancel and when sink refuses a band (its
    /// error is then errorString()). An engine gives sheets or the flow, whichever is asked first.
    bool nextCells(BandCellSink& sink);
    bool atEnd() const;
    bool cancelled() const;
    void cancel();
    QString errorString() const;

    const PageSetup& page() const;
    qint64 rowsDone() const;
    qint64 rowsTotal() const;

    /// Runs to the end and keeps every sheet; nothing on error or cancel.
    static std::optional<DisplayList> layout(
        const ReportTemplate& report, const DataSets& data, ReportOptions options, QString* error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
