#pragma once
// Readable failure messages for Qt values in GoogleTest assertions.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <iosfwd>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QByteArray& value, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);
void PrintTo(const QDate& value, std::ostream* os);
void PrintTo(const QDateTime& value, std::ostream* os);
QT_END_NAMESPACE
