/*
 * Reads JSON into rows of objects and serves their members as typed values. fromJson() does all
 * the checking of shape and builds the list of fields from every row, so a source either comes
 * back complete or not at all. Values are converted at each read, not on loading. A field index is
 * a position in the shared field list, so it holds for every row, even one that lacks the member.
 */
#include "host/report/JsonDataSource.h"

#include "core/JsonParse.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <vector>

namespace lirk::report {

// The index maps a lower-case name to its place in fields, which keeps the spelling first met; the
// two must grow together.
struct JsonDataSource::Private {
    std::vector<QJsonObject> rows;
    QStringList fields; // as first met
    QHash<QString, int> indexOfLower;
};

namespace {

// Wire dates and date-times are texts; printed they should read as dates.
QVariant fromText(const QString& text)
{
    // The length is tested first, so the fixed positions exist when read. "2027-03-01" becomes a
    // date; "2027-13-01" has the shape but is no valid date and stays text.
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return date;
    }
    // Only the 19 characters of a form like "2027-03-01T14:30:00" match; with a zone or fractions
    // of a second the value stays text.
    if (text.size() == 19 && text[10] == u'T') {
        const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
        if (stamp.isValid())
            return stamp;
    }
    return text;
}

QVariant cellValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has one number type, so 5.0 is turned into the integer 5 and prints without
        // decimals, while 5.5 stays a double. The limit lies below 2^53, up to which a double
        // holds every whole number exactly.
        if (std::trunc(number) == number && std::abs(number) < 9e15)
            return qlonglong(number);
        return number;
    }
    case QJsonValue::String:
        return fromText(value.toString());
    // Null, arrays and objects all give an invalid value, which prints as nothing.
    default:
        return {};
    }
}

} // namespace

JsonDataSource::JsonDataSource()
    : d(std::make_unique<Private>())
{
}

JsonDataSource::~JsonDataSource() = default;

std::unique_ptr<JsonDataSource> JsonDataSource::fromJson(
    const QByteArray& json, const QString& member, QString* error, int* errorLine)
{
    // Set to a line only when parsing fails; errors about the shape of the data leave it at 0.
    if (errorLine)
        *errorLine = 0;
    auto fail = [&](const QString& what) -> std::unique_ptr<JsonDataSource> {
        if (error)
            *error = what;
        return nullptr;
    };
    core::json::Failure failure;
    const std::optional<QJsonValue> document = core::json::parse(json, &failure);
    if (!document) {
        if (errorLine)
            *errorLine = failure.line;
        return fail(QStringLiteral("not JSON: column %1: %2").arg(failure.column).arg(failure.reason));
    }
    QJsonValue rows;
    if (document->isArray()) {
        if (!member.isEmpty())
            return fail(QStringLiteral("the file holds an array, not an object with \"%1\"").arg(member));
        rows = *document;
    } else if (!document->isObject()) {
        return fail(QStringLiteral("the file holds neither an object nor an array"));
    } else {
        const QJsonObject root = document->toObject();
        // A named member must exist. Without a name, "data" is tried before "master", and an
        // object with neither is itself the single row.
        if (!member.isEmpty()) {
            if (!root.contains(member))
                return fail(QStringLiteral("the object has no member \"%1\"").arg(member));
            rows = root.value(member);
        } else if (root.contains(u"data")) {
            rows = root.value(u"data");
        } else if (root.contains(u"master")) {
            rows = root.value(u"master");
        } else {
            rows = root;
        }
    }
    auto source = std::unique_ptr<JsonDataSource>(new JsonDataSource);
    auto addRow = [&](const QJsonObject& row) {
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QString lower = it.key().toLower();
            // Rows with "Name" and "name" share one field, and a member first met in a later row
            // still gets its own.
            if (!source->d->indexOfLower.contains(lower)) {
                source->d->indexOfLower.insert(lower, int(source->d->fields.size()));
                source->d->fields << it.key();
            }
        }
        source->d->rows.push_back(row);
    };
    if (rows.isObject()) {
        addRow(rows.toObject());
    } else if (rows.isArray()) {
        const QJsonArray array = rows.toArray();
        source->d->rows.reserve(size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject())
                return fail(QStringLiteral("row %1 is not an object").arg(i + 1));
            addRow(array.at(i).toObject());
        }
    } else if (!rows.isNull()) {
        // Null rows do not come here: they give a source with no rows, as an empty array does.
        return fail(QStringLiteral("the rows are neither an array of objects nor one object"));
    }
    return source;
}

int JsonDataSource::rowCount() const
{
    return int(d->rows.size());
}

bool JsonDataSource::hasField(QStringView field) const
{
    // Without rows no field is known, so any name is accepted here, though fieldIndex() still
    // gives -1 and value() then returns null.
    return d->rows.empty() || fieldIndex(field) >= 0;
}

int JsonDataSource::fieldIndex(QStringView field) const
{
    return d->indexOfLower.value(field.toString().toLower(), -1);
}

QVariant JsonDataSource::value(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return {};
    const QJsonObject& object = d->rows[size_t(row)];
    // The exact spelling is tried first; the scan over the members runs only when this row lacks
    // it.
    auto it = object.constFind(d->fields[fieldIndex]);
    if (it == object.constEnd()) {
        // a later row may spell the member in other letters
        for (it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key().compare(d->fields[fieldIndex], Qt::CaseInsensitive) == 0)
                break;
        }
        if (it == object.constEnd())
            return {};
    }
    return cellValue(it.value());
}

} // namespace lirk::report
