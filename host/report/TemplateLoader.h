#pragma once
// Reads a report template from its XML text. The whole file is checked before anything is
// returned: a template either loads completely or not at all, and the error names the file,
// the line and what is wrong.

#include "host/LirkExport.h"
#include "host/report/ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirk::report {

struct LIRK_EXPORT TemplateError {
    QString fileName;
    int line = 0; // 0 when the file could not be read at all
    QString message;
    /// "file:line: message" (or "file: message" without a line).
    QString toString() const;
};

class LIRK_EXPORT TemplateLoader {
public:
    static std::optional<ReportTemplate> loadFile(const QString& path, TemplateError* error);
    /// fileName only names the source in errors.
    static std::optional<ReportTemplate> parse(const QByteArray& xml, const QString& fileName, TemplateError* error);
};

} // namespace lirk::report
