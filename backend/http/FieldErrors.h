#pragma once
// Collects what is wrong with the members of a request, by member, so that one answer
// names every problem at once instead of the first only.

#include <QJsonObject>
#include <QString>

namespace backend {

class FieldErrors {
public:
    void add(const QString& field, const QString& message);
    bool isEmpty() const { return m_fields.isEmpty(); }
    const QJsonObject& fields() const { return m_fields; }

    /// Throws a 400 naming every collected member; does nothing when there is none.
    void throwIfAny() const;

private:
    QJsonObject m_fields;
};

} // namespace backend
