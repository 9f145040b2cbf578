#pragma once
// A piece of a statement and the values of its '?' placeholders, in order. Pieces are
// joined text and values together, so however a statement is put together from parts
// made in different places, each placeholder keeps its own value. The text comes only
// from our own constant parts (string literals, or pieces made of them); there is no way
// to make one from a QString, so nothing a request sent can become statement text.

#include <QString>
#include <QVariantList>

namespace backend {

class SqlFragment {
public:
    SqlFragment() = default;
    /// Our own constant text and one value for each of its '?'. A count that differs is a
    /// fault of the statement's author: it throws std::logic_error, in every build, since a
    /// placeholder left without a value would be bound as NULL and silently find nothing.
    SqlFragment(const char* text, QVariantList values = {});

    const QString& text() const { return m_text; }
    const QVariantList& values() const { return m_values; }
    bool isEmpty() const { return m_text.isEmpty(); }

    SqlFragment& operator+=(const SqlFragment& tail);
    friend SqlFragment operator+(SqlFragment head, const SqlFragment& tail) { return head += tail; }

private:
    QString m_text;
    QVariantList m_values;
};

} // namespace backend
