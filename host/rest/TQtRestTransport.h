#pragma once
// TQtRestTransport: HTTP through Qt Network. Each request runs in a local event loop (the
// windows repaint) with its own time limit; redirects are not followed, so the bearer
// token never travels to another address. The base address is read from RestBaseUrl() at
// every request. https:// is verified against the system's certificate authorities and the
// site's CA file (RestCaFile); a certificate that does not verify is never ignored. Plain
// http:// to a host other than loopback is refused unless RestAllowPlainHttp().

#include "host/LirkExport.h"
#include "host/rest/TRestTransport.h"

#include <QPointer>

class QNetworkAccessManager;

namespace lirk {

class LIRK_EXPORT TQtRestTransport : public TRestTransport {
public:
    TQtRestTransport();
    ~TQtRestTransport() override;

    TRestReply Send(const TRestRequest& request) override;

private:
    // Owned by the application object as well, so that it goes before the application does
    // even when this transport lives on in a static.
    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace lirk
