#pragma once
// What a transport hands back for one request: either an HTTP answer (any status) or a
// failure to get one.

#include "host/LirkExport.h"
#include "host/rest/TRestRequest.h"

#include <QByteArray>
#include <QString>

namespace lirk {

enum class TTransportFailure {
    None, // an HTTP answer arrived; see StatusCode
    ConnectionRefused, // nothing listens at the address
    HostNotFound, // the server's name does not resolve
    Timeout, // no complete answer within the request's time limit
    InvalidAddress, // no usable server address is set
    Cancelled, // given up before the answer came (the application is closing)
    Network, // any other failure of the connection
    Certificate, // the server's TLS certificate did not verify; nothing was sent
    PlainHttpRefused, // plain http:// to a host other than loopback, not allowed; nothing was sent
};

struct LIRK_EXPORT TRestReply {
    TTransportFailure Failure = TTransportFailure::None;
    QString FailureText; // technical detail for the log
    int StatusCode = 0;
    QByteArray ReasonPhrase;
    TRawHeaders Headers;
    QByteArray Body;

    static TRestReply Answer(int status, QByteArray body, TRawHeaders headers = {})
    {
        TRestReply reply;
        reply.StatusCode = status;
        reply.Body = std::move(body);
        reply.Headers = std::move(headers);
        return reply;
    }
    static TRestReply Failed(TTransportFailure failure, QString text = {})
    {
        TRestReply reply;
        reply.Failure = failure;
        reply.FailureText = std::move(text);
        return reply;
    }
};

} // namespace lirk
