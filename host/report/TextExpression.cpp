#include "host/report/TextExpression.h"

namespace lirk::report {

bool TextExpression::isLiteral() const
{
    for (const ExpressionPart& part : parts) {
        if (part.kind != ExpressionPart::Kind::Literal)
            return false;
    }
    return true;
}

std::optional<TextExpression> TextExpression::parse(const QString& text, QString* error)
{
    TextExpression out;
    out.source = text;
    if (!text.isEmpty())
        out.parts.push_back({ ExpressionPart::Kind::Literal, text, {}, {}, {}, 0 });
    Q_UNUSED(error);
    return out;
}

} // namespace lirk::report
