/*
 * Collects request parameters in the order added, each with the data type and place that decide
 * how and where it is written. The short forms go through AddParam, which appends without looking
 * for the name, so a repeated name is kept twice.
 */
#include "host/rest/THttpParams.h"

namespace lirk {

void THttpParams::AddParam(const QString& name, const QVariant& value, TParamDataType dataType, TParamType paramType)
{
    m_params.append(THttpParam { name, value, dataType, paramType });
}

void THttpParams::AddPathParam(const QString& name, const QVariant& value)
{
    AddParam(name, value, DataTypeOf(value), ptPath);
}

void THttpParams::AddQueryStringParam(const QString& name, const QVariant& value)
{
    AddParam(name, value, DataTypeOf(value), ptQuery);
}

// A double falls to pdtString and so skips the 32-bit check; AddParam with pdtInteger applies it.
TParamDataType THttpParams::DataTypeOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return pdtInteger;
    case QMetaType::QDate:
        return pdtDate;
    case QMetaType::QDateTime:
        return pdtDateTime;
    default:
        return pdtString;
    }
}

void THttpParams::AddHeaderParam(const QString& name, const QString& value)
{
    AddParam(name, value, pdtString, ptHeader);
}

} // namespace lirk
