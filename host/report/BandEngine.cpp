#include "host/report/BandEngine.h"

namespace lirk::report {

struct BandEngine::Private {
    const ReportTemplate& report;
    const DataSets& data;
    ReportOptions options;
    QString error;
    bool cancelled = false;
};

BandEngine::BandEngine(const ReportTemplate& report, const DataSets& data, ReportOptions options)
    : d(std::make_unique<Private>(report, data, std::move(options)))
{
}
BandEngine::~BandEngine() = default;

bool BandEngine::prepare()
{
    return true;
}
bool BandEngine::nextSheet(Sheet&)
{
    return false;
}
bool BandEngine::atEnd() const
{
    return true;
}
bool BandEngine::cancelled() const
{
    return d->cancelled;
}
void BandEngine::cancel()
{
    d->cancelled = true;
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
    return 0;
}
qint64 BandEngine::rowsTotal() const
{
    return 0;
}

std::optional<DisplayList> BandEngine::layout(
    const ReportTemplate& report, const DataSets& data, ReportOptions options, QString* error)
{
    BandEngine engine(report, data, std::move(options));
    DisplayList list;
    list.page = report.page;
    Sheet sheet;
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
