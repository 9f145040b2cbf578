#pragma once
// Values as statements take them: nulls for empty optionals, dates and time stamps as
// their wire text (SQLite keeps that text; PostgreSQL reads it into DATE and TIMESTAMP).

#include "core/Currency.h"
#include "core/Quantity.h"
#include "core/WireFormat.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace backend::sql {

template <class T> QVariant nullable(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

inline QVariant date(const std::optional<QDate>& value)
{
    return value && value->isValid() ? QVariant(core::wire::formatDate(*value)) : QVariant();
}

inline QVariant stamp(const std::optional<QDateTime>& value)
{
    return value && value->isValid() ? QVariant(core::wire::formatLocalDateTime(*value)) : QVariant();
}

/// Money as stored: a count of ten-thousandths.
inline QVariant money(core::Currency amount)
{
    return QVariant(static_cast<qlonglong>(amount.units()));
}

/// A quantity as stored: a count of ten-thousandths, as money.
inline QVariant quantity(core::Quantity amount)
{
    return QVariant(static_cast<qlonglong>(amount.units()));
}

/// The present moment as stored: local time, whole seconds.
inline QDateTime now()
{
    const QDateTime moment = QDateTime::currentDateTime();
    return moment.addMSecs(-moment.time().msec());
}

} // namespace backend::sql
