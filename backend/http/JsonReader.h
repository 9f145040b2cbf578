#pragma once
// Strict reading of one JSON object of a request body. Every accessor checks the member's
// JSON type (a whole number for ids, a string of at most N characters and without a NUL
// for texts, "YYYY-MM-DD" for dates, ...) and records a readable message under the member's path
// ("details[2].qty_received") when it does not fit. Members not asked for are ignored.

#include "backend/http/FieldErrors.h"
#include "core/Quantity.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace backend {

/// A member as sent: absent, null, or a value of the expected type.
template <class T> struct Member {
    bool present = false;
    std::optional<T> value;

    bool isNull() const { return present && !value; }
    T valueOr(T fallback) const { return value ? *value : fallback; }
};

class JsonReader {
public:
    enum class Need { Optional, Required };

    JsonReader(const QJsonObject& object, QString pathPrefix, FieldErrors& errors);

    Member<qint32> int32(const QString& name, Need need = Need::Optional);
    Member<qint64> int64(const QString& name, Need need = Need::Optional);
    Member<double> number(const QString& name, Need need = Need::Optional);
    /// A quantity of goods, not negative, rounded to its four decimals (half to even).
    Member<core::Quantity> quantity(const QString& name, Need need = Need::Optional);
    Member<QString> text(const QString& name, int maxLength, Need need = Need::Optional);
    Member<QDate> date(const QString& name, Need need = Need::Optional);
    Member<QDateTime> stamp(const QString& name, Need need = Need::Optional);
    Member<bool> boolean(const QString& name, Need need = Need::Optional);
    Member<QJsonObject> object(const QString& name, Need need = Need::Optional);
    Member<QJsonArray> array(const QString& name, Need need = Need::Optional);

    QString path(const QString& name) const;

private:
    /// The member's value, or empty when absent or null (a required one is then reported).
    std::optional<QJsonValue> take(const QString& name, Need need, bool& present);
    void wrongType(const QString& name, const QString& expected);
    /// take, then convert (QJsonValue → std::optional<T>); a value that does not convert is
    /// reported as not being what expected says.
    template <class T, class Convert>
    Member<T> read(const QString& name, Need need, const char* expected, Convert convert);

    QJsonObject m_object;
    QString m_prefix;
    FieldErrors& m_errors;
};

} // namespace backend
