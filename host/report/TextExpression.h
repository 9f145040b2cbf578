#pragma once
// The text of a report cell: literal text mixed with bracketed expressions, parsed once
// when the template loads.
//
//   [ds."field"]                  a field of the current row of data set ds
//   [Line]                        running number of the row within its data band (1, 2, ...)
//   [Page]                        number of the sheet being printed
//   [SUM(<ds."field">,Band)]      sum of the field over the rows the data band Band printed
//   [SUM(<ds."field">,Band,2)]    flags: 2 = running total that never restarts (1 accepted, no effect)
//   [name]                        a value the report shell sets (BandEngine::setVariable)
//
// The angle brackets around the summed field are optional. "[[" prints a "[".

#include "host/LirkExport.h"

#include <QString>
#include <optional>
#include <vector>

namespace lirk::report {

struct LIRK_EXPORT ExpressionPart {
    enum class Kind : unsigned char { Literal, Field, Line, Page, Sum, Variable };
    Kind kind = Kind::Literal;
    QString text; // Literal: the text; Variable: the name
    QString dataSet; // Field, Sum
    QString field; // Field, Sum
    QString band; // Sum
    int flags = 0; // Sum
};

struct LIRK_EXPORT TextExpression {
    std::vector<ExpressionPart> parts;
    bool isLiteral() const;
    /// The text as written in the template.
    QString source;
    /// Parses text; on a syntax error gives nothing and says what is wrong in *error.
    static std::optional<TextExpression> parse(const QString& text, QString* error);
};

} // namespace lirk::report
