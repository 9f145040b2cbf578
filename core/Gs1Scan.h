#pragma once
// What a barcode scanner types, read: a GTIN (8, 12, 13 or 14 digits with its check
// digit), a GS1 element string (GS1-128, GS1 DataMatrix, GS1 QR or DataBar as a
// keyboard-wedge scanner types it: with a symbology prefix such as "]C1" or "]d2" or
// none, elements ended by GS (0x1D), or the human-readable form with the application
// identifiers in parentheses), or any other text, which the caller matches as an item
// code. The client reads scans with it; the backend checks stored barcodes with
// `isValidGtin`, and labels build their element string with `humanReadable`.

#include "core/Quantity.h"

#include <QDate>
#include <QString>
#include <optional>

namespace core::gs1 {

/// The group separator that ends a variable-length element.
inline constexpr char16_t kGroupSeparator = 0x1D;

enum class ScanKind {
    Text, ///< neither a GTIN nor an element string: an item code, perhaps
    Gtin, ///< a bare GTIN-8/12/13/14
    ElementString, ///< GS1 application identifiers with their values
};

enum class ScanError {
    None,
    Empty,
    BadCheckDigit, ///< of a GTIN or SSCC; `ai` names the element ("" for a bare GTIN)
    UnknownAi, ///< `ai` holds the digits that start no known identifier
    BadLength, ///< a value shorter than its fixed length, or longer than its maximum
    NotNumeric, ///< a numeric value with other characters (often a GS missing before the next identifier)
    BadDate, ///< not YYMMDD, or no such day
    BadCharacter, ///< a character no GS1 value may hold (a space inside, a control character)
    Repeated, ///< the same identifier twice with different values
};

struct Scan {
    ScanKind kind = ScanKind::Text;
    ScanError error = ScanError::None;
    QString ai; ///< the identifier the error is about
    QString text; ///< the scan as typed, trimmed and without its symbology prefix

    QString gtin; ///< 14 digits (AI 01 or 02, or a bare GTIN padded with zeros)
    bool gtinOfContents = false; ///< the GTIN came from AI 02 (the goods inside a logistic unit)
    QString lot; ///< AI 10
    QString serial; ///< AI 21
    std::optional<QDate> expiry; ///< AI 17; day 00 is the month's last day
    std::optional<Quantity> count; ///< AI 30 or 37
    std::optional<Quantity> netWeightKg; ///< AI 310n

    bool ok() const { return error == ScanError::None; }
};

/// Reads one scan. `today` places a two-digit year in its century (GS1's rule: up to
/// 49 years ahead, else the past).
Scan readScan(QStringView typed, QDate today = QDate::currentDate());

/// True for 8, 12, 13 or 14 digits whose last one is the GS1 check digit of the others.
bool isValidGtin(QStringView digits);

/// The GS1 mod-10 check digit of `digits` (the digits before it).
int checkDigit(QStringView digits);

/// A valid GTIN as 14 digits; empty for anything else.
QString gtin14(QStringView digits);

/// Elements to print in a GS1-128 barcode, in the order a label gives them.
struct LabelElements {
    QString gtin; ///< any GTIN length; left out when empty
    std::optional<QDate> expiry;
    QString lot;
    std::optional<qint64> count;
};

/// "(01)…(17)…(10)…(37)…": the human-readable form, which the report's GS1 barcode
/// encodes (fixed-length elements first, so only the lot needs a separator).
QString humanReadable(const LabelElements& elements);

} // namespace core::gs1
