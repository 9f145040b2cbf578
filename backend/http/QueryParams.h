#pragma once
// Strict reading of query-string parameters. A parameter that is present must have
// exactly the expected shape ("12", "0"/"1", "2025-03-15"); anything else is recorded
// under the parameter's name and answered with 400. Absent parameters read as empty.

#include "backend/http/FieldErrors.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

class QueryParams {
public:
    using Map = std::multimap<std::string, std::string>;

    QueryParams() = default;
    explicit QueryParams(Map params);
    /// From a request target ("/path?a=1&q=x%3Dy"): each pair splits at its first '=',
    /// so a value may hold '='; '+' is a space and "%XX" is decoded (a plus is "%2B").
    static QueryParams fromTarget(std::string_view target);

    bool has(const char* name) const;
    /// The text as sent (empty when absent); too long a text, or one holding a NUL, is
    /// recorded as an error.
    QString text(const char* name, int maxLength, FieldErrors& errors) const;
    std::optional<qint64> integer(const char* name, qint64 min, qint64 max, FieldErrors& errors) const;
    /// "0" or "1".
    std::optional<bool> flag(const char* name, FieldErrors& errors) const;
    std::optional<QDate> date(const char* name, FieldErrors& errors) const;

private:
    const std::string* find(const char* name) const;

    Map m_params;
};

} // namespace backend
