#pragma once
// Rows from the record-set JSON of the REST answers: an array of objects, one object (one
// row), or an answer object whose "data" (list) or "master"/"details" member holds them.
// Fields are the members met in any row.

#include "host/LirkExport.h"
#include "host/report/DataSource.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace lirk::report {

class LIRK_EXPORT JsonDataSource : public DataSource {
public:
    ~JsonDataSource() override;
    /// member: which member of an answer object to read ("data", "master", "details");
    /// empty picks "data", else "master", else the object itself. Gives nothing and sets
    /// *error (and *errorLine, the line of a syntax error, else 0) when the text is not such JSON.
    static std::unique_ptr<JsonDataSource> fromJson(
        const QByteArray& json, const QString& member, QString* error, int* errorLine = nullptr);

    int rowCount() const override;
    bool hasField(QStringView field) const override;
    int fieldIndex(QStringView field) const override;
    QVariant value(int row, int fieldIndex) const override;

private:
    JsonDataSource();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
