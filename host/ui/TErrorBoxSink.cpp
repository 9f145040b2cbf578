// The error box of a REST routine called without an error handler: the failure is told in
// the host's error message box. Installed as the REST client's default error sink when the
// application object is made, so every process of the host has it from its start.
#include "host/rest/TRestErrorSink.h"
#include "host/ui/Messages.h"

#include <QCoreApplication>

namespace lirk {

namespace {

class TErrorBoxSink final : public TRestErrorSink {
public:
    void ReportRequestError(const TRestError& error) override { MsgErr(error.Message()); }
};

void InstallErrorBoxSink()
{
    static TErrorBoxSink sink;
    SetRestDefaultErrorSink(&sink);
}

Q_COREAPP_STARTUP_FUNCTION(InstallErrorBoxSink)

} // namespace

} // namespace lirk
