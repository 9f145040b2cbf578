#pragma once
// What a report reads its rows from. Adaptors: RecordSetDataSource (a host record set) and
// JsonDataSource (the record-set JSON the REST answers carry).

#include "host/LirkExport.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace lirk::report {

class LIRK_EXPORT DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    /// Field names compare case-insensitively. A source that cannot know its fields (an
    /// empty JSON array) says true.
    virtual bool hasField(QStringView field) const = 0;
    /// Index for value(); -1 when there is no such field.
    virtual int fieldIndex(QStringView field) const = 0;
    /// Numbers as int/qlonglong/double, texts as QString, dates as QDate/QDateTime, images
    /// as QImage, QByteArray (encoded image) or base64 text; a null QVariant for null.
    virtual QVariant value(int row, int fieldIndex) const = 0;
    /// A text value's UTF-8 as the source keeps it, without a QString between, for a reader
    /// that writes it as it is; valid while the source is unchanged. False when the value is
    /// no text (or the source cannot say): value() reads it then.
    virtual bool utf8(int /*row*/, int /*fieldIndex*/, QByteArrayView* /*text*/) const { return false; }
};

} // namespace lirk::report
