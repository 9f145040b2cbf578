/*
 * Writes Qt values as text to the stream GoogleTest passes in when an assertion fails.
 */
#include "tests/support/PrintTo.h"

#include <ostream>

// Argument-dependent lookup finds these overloads only in the namespace of the Qt types.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    // A null QString prints as null(QString), an empty one as QString().
    if (value.isNull())
        *os << "null(" << value.typeName() << ')';
    else
        *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

void PrintTo(const QDate& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODate).toStdString();
}

void PrintTo(const QDateTime& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}
QT_END_NAMESPACE
