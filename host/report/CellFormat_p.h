#pragma once
// How a value prints in a text cell under its display format (reports/README.md).

#include <QLocale>
#include <QString>
#include <QVariant>

namespace lirk::report {

struct NumberFormat {
    int decimals = -1; // -1: no number format
    bool grouped = false;
};

/// "%2.2n" gives 2 decimals, grouped; "%W.Df" ungrouped; anything else no number format.
NumberFormat ParseNumberFormat(const QString& format);
bool IsNumber(const QVariant& value);
QString FormatCellValue(
    const QVariant& value, const QString& format, const NumberFormat& number, const QLocale& locale);
/// The QDate pattern a date or date-time value prints with under format.
QString DatePattern(const QVariant& value, const QString& format);
QString FormatNumberValue(double value, const NumberFormat& number, const QLocale& locale);

} // namespace lirk::report
