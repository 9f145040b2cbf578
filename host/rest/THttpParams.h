#pragma once
// THttpParams: the named parameters of one request, in the order they were added. A
// parameter goes into the query string, into the "{name}" placeholder of the path, or into
// a request header of its name; its data type decides how its value is written (see
// TRequestTarget).

#include "host/LirkExport.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace lirk {

enum TParamDataType { pdtString, pdtInteger, pdtDate, pdtDateTime };
enum TParamType { ptQuery, ptPath, ptHeader };

struct LIRK_EXPORT THttpParam {
    QString Name;
    QVariant Value;
    TParamDataType DataType = pdtString;
    TParamType ParamType = ptQuery;
};

class LIRK_EXPORT THttpParams {
public:
    void AddParam(const QString& name, const QVariant& value, TParamDataType dataType, TParamType paramType);
    /// The data type follows the value: integers and booleans pdtInteger, QDate pdtDate,
    /// QDateTime pdtDateTime, anything else pdtString.
    void AddPathParam(const QString& name, const QVariant& value);
    void AddQueryStringParam(const QString& name, const QVariant& value);
    /// Sent as the request header `name: value` (printable ASCII only, or nothing is sent).
    void AddHeaderParam(const QString& name, const QString& value);

    const QList<THttpParam>& Params() const { return m_params; }
    qsizetype Count() const { return m_params.size(); }
    bool IsEmpty() const { return m_params.isEmpty(); }

    static TParamDataType DataTypeOf(const QVariant& value);

private:
    QList<THttpParam> m_params;
};

} // namespace lirk
