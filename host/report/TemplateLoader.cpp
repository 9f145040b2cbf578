#include "host/report/TemplateLoader.h"

#include <QFile>

namespace lirk::report {

QString TemplateError::toString() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(fileName, message);
}

std::optional<ReportTemplate> TemplateLoader::loadFile(const QString& path, TemplateError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = { path, 0, file.errorString() };
        return std::nullopt;
    }
    return parse(file.readAll(), path, error);
}

std::optional<ReportTemplate> TemplateLoader::parse(const QByteArray&, const QString& fileName, TemplateError* error)
{
    if (error)
        *error = { fileName, 0, QStringLiteral("not built yet") };
    return std::nullopt;
}

} // namespace lirk::report
