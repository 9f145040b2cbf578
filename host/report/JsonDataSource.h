#pragma once
// Rows from the record-set JSON of the REST answers: an array of objects, one object (one
// row), or an answer object whose "data" (list) or "master"/"details" member holds them.
// Fields are the members met in any row. The rows are read into a compact store of their
// values as the text is read (no tree of it is built), and a file is read through a mapping
// let go of behind the reading, so a long data set takes about what its values take.

#include "host/LirkExport.h"
#include "host/report/DataSource.h"

#include <QByteArray>
#include <QString>
#include <functional>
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
    /// The same from a file; *error names what could not be read.
    static std::unique_ptr<JsonDataSource> fromFile(
        const QString& path, const QString& member, QString* error, int* errorLine = nullptr);

    int rowCount() const override;
    bool hasField(QStringView field) const override;
    int fieldIndex(QStringView field) const override;
    QVariant value(int row, int fieldIndex) const override;
    bool utf8(int row, int fieldIndex, QByteArrayView* text) const override;

    struct Private;

private:
    JsonDataSource();
    static std::unique_ptr<JsonDataSource> read(QByteArrayView json, const QString& member, QString* error,
        int* errorLine, std::function<void(qsizetype)> passed);
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
