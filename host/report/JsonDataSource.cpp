#include "host/report/JsonDataSource.h"

namespace lirk::report {

struct JsonDataSource::Private { };

JsonDataSource::JsonDataSource()
    : d(std::make_unique<Private>())
{
}
JsonDataSource::~JsonDataSource() = default;

std::unique_ptr<JsonDataSource> JsonDataSource::fromJson(const QByteArray&, const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("not built yet");
    return nullptr;
}

int JsonDataSource::rowCount() const
{
    return 0;
}
bool JsonDataSource::hasField(QStringView) const
{
    return false;
}
int JsonDataSource::fieldIndex(QStringView) const
{
    return -1;
}
QVariant JsonDataSource::value(int, int) const
{
    return {};
}

} // namespace lirk::report
