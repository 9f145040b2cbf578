#pragma once
// A JSON text written as it goes into one buffer, with no tree of values in between:
// the backend's answers are written straight from a statement's columns. The bytes are
// those QJsonDocument::toJson(Compact) makes of the same values (the client and the tests
// read answers made either way): strings in UTF-8 with the same escapes (a lone surrogate
// as \uXXXX), a double that is a whole number within ±2^53 as an integer, other numbers in
// Qt's shortest form, infinities and NaN as null. Qt writes an object's members ordered by
// name; a caller writing members itself gives them in that order.

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>
#include <string_view>

class QJsonArray;
class QJsonObject;

namespace core::json {

class Writer {
public:
    explicit Writer(QByteArray& out)
        : m_out(out)
    {
    }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    /// A member's name, plain ASCII needing no escape (the backend's own member names).
    void name(std::string_view ascii);
    void name(QStringView name);

    void string(QStringView text);
    /// UTF-8 text (as a database reads it), written as string() writes the same text.
    void stringUtf8(std::string_view utf8);
    void integer(qint64 value);
    /// A double as Qt's QJsonValue(double) holds and prints it.
    void number(double value);
    void boolean(bool value);
    void null();
    /// Any of Qt's JSON values, objects with their members in Qt's order.
    void value(const QJsonValue& value);
    void object(const QJsonObject& object);
    void array(const QJsonArray& array);
    /// One value already written by another writer.
    void written(QByteArrayView json)
    {
        separate();
        m_out.append(json);
    }

private:
    void open(char bracket)
    {
        separate();
        m_out.append(bracket);
        m_comma = false;
    }
    void close(char bracket)
    {
        m_out.append(bracket);
        m_comma = true;
    }
    void separate()
    {
        if (m_comma)
            m_out.append(',');
        m_comma = true;
    }
    void quoted(QStringView text);
    /// A double as Qt prints one it holds as a double.
    void stored(double value);

    QByteArray& m_out;
    /// Whether the next value or name follows another in the same container.
    bool m_comma = false;
};

/// The compact text of one object, as QJsonDocument(object).toJson(Compact) has it.
QByteArray compact(const QJsonObject& object);

} // namespace core::json
