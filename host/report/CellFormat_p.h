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
/// The QDate pattern a date or date-time value prints with under format.
QString DatePattern(const QVariant& value, const QString& format);

/// Prints values under one locale. It keeps the locale with and without thousands separators,
/// since setting a locale's number options copies it, once per number of a long list.
class CellFormatter {
public:
    explicit CellFormatter(const QLocale& locale);
    QString number(double value, const NumberFormat& format) const;
    QString value(const QVariant& value, const QString& format, const NumberFormat& number) const;

private:
    QLocale m_grouped;
    QLocale m_plain;
};

} // namespace lirk::report
