#pragma once
// Typed reads and sums of a record set's stored cells (not API): what AsLargeInt, AsFloat,
// AsBoolean, AsCurrency, Sum and SumCurrency give for each field type. A read of no cell
// or a null one gives the type's zero.

#include "core/Currency.h"
#include "host/data/TFieldColumn_p.h"

#include <QtGlobal>
#include <functional>
#include <optional>

namespace lirk::cells {

/// A cell to read: a column of the stored rows or of the edit buffer, and its row. No
/// column means no cell.
struct CellRef {
    const TFieldColumn* column = nullptr;
    qsizetype row = 0;
};

qint64 ReadLargeInt(CellRef cell);
double ReadFloat(CellRef cell);
bool ReadBoolean(CellRef cell);
core::Currency ReadCurrency(CellRef cell);

/// The cell of one field in a row, as the record set reads it (edit buffer included).
using CellOfRow = std::function<CellRef(int row)>;
/// Sum over rows of a Float, Currency or integer field (nulls count as 0).
double SumAsFloat(TFieldType type, int rows, const CellOfRow& cellOf);
/// Exact sum of a Currency or Float field; empty when it overflows or the type is another.
std::optional<core::Currency> SumAsCurrency(TFieldType type, int rows, const CellOfRow& cellOf);

} // namespace lirk::cells
