#pragma once
// Reading the answers of the REST routines before anything is filled: the rows of a list
// (a bare array, or the "data" member beside an optional "paging" block), the members of a
// document ("master", "details", ...), and a trial fill that tells whether a record set
// would take a value, without touching it.

#include "host/LirkExport.h"
#include "host/rest/TPagingInfo.h"
#include "host/rest/TTableList.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace lirk {

class TRecordSet;

struct LIRK_EXPORT TListAnswer {
    QByteArrayView Rows;
    std::optional<TPagingInfo> Paging;
};

LIRK_EXPORT std::optional<TListAnswer> ReadListAnswer(QByteArrayView body, QString& error);
/// ReadListAnswer and the fill of `set` from its rows in one pass over the body, with the
/// same checks and errors; on a failure the set is left as it was.
LIRK_EXPORT std::optional<TListAnswer> FillFromListAnswer(TRecordSet& set, QByteArrayView body, QString& error);
LIRK_EXPORT std::optional<TPagingInfo> ReadPaging(QByteArrayView json, QString& error);
/// The value of every table's key, in the list's order: an object for ttMaster, an array
/// for ttDetail.
LIRK_EXPORT std::optional<QList<QByteArrayView>> ReadDocument(
    QByteArrayView body, const TTableList& tables, QString& error);
/// The rows of a list (an array, one object or null) with one more row in front.
LIRK_EXPORT QByteArray RowsWithLeadingRow(QByteArrayView rows, QByteArrayView row);
/// Fills a scratch record set with the fields of like; true when like would take json.
LIRK_EXPORT bool TrialFill(const TRecordSet& like, QByteArrayView json, QString& error);

} // namespace lirk
