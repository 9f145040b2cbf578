#pragma once
// One request as a transport receives it: method, encoded path, the query pairs in order
// with their declared types, headers and body. The server's base address is the
// transport's business; the path here always starts with "/".

#include "host/LirkExport.h"
#include "host/rest/TQueryItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <functional>

namespace lirk {

using TRawHeaders = QList<QPair<QByteArray, QByteArray>>;

struct LIRK_EXPORT TRestRequest {
    QByteArray Method;
    QByteArray Path;
    QList<TQueryItem> Query;
    TRawHeaders Headers;
    QByteArray Body;
    int TimeoutMs = 30000;
    /// Told how much of the body has gone (sent, total) while it is sent; may be empty.
    std::function<void(qint64 sent, qint64 total)> UploadProgress;

    /// Path plus "?" and the encoded query when there is one.
    QByteArray Target() const;
    /// Header names compare case-insensitively; empty when absent.
    QByteArray Header(QByteArrayView name) const;
};

/// First value of the header called name (case-insensitive), empty when absent.
LIRK_EXPORT QByteArray FindRawHeader(const TRawHeaders& headers, QByteArrayView name);

} // namespace lirk
