#pragma once
// Splits a top-level JSON object into its members' raw value texts without building a
// document, so that a caller can pick "data", "paging", "master", ... out of an answer and
// hand each value to TRecordSet::FillFromJson. The whole document is checked to be
// well-formed JSON; the values are views into the given bytes.

#include "host/LirkExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace lirk {

struct LIRK_EXPORT JsonMember {
    QByteArray name; // unescaped member name (UTF-8)
    QByteArrayView value; // the member's value exactly as written, without surrounding blanks
};

/// False (and a clear error) when doc is not one well-formed JSON object; out is then empty.
LIRK_EXPORT bool SplitJsonObject(QByteArrayView doc, QList<JsonMember>& out, QString* error = nullptr);

/// The value of the first member called name, if there is one.
LIRK_EXPORT std::optional<QByteArrayView> FindJsonMember(const QList<JsonMember>& members, QByteArrayView name);

} // namespace lirk
