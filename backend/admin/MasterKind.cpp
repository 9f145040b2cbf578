/*
 * Lists the kinds of master data and makes the one asked for; a name other than orders or chains,
 * unknown ones included, is left to simpleMasterKind().
 */
#include "backend/admin/MasterKind.h"

namespace backend {

QStringList MasterKind::names()
{
    return { QStringLiteral("vendors"), QStringLiteral("items"), QStringLiteral("units"), QStringLiteral("projects"),
        QStringLiteral("locations"), QStringLiteral("employees"), QStringLiteral("orders"), QStringLiteral("chains") };
}

std::unique_ptr<MasterKind> MasterKind::named(const QString& kind)
{
    if (kind == u"orders")
        return orderKind();
    if (kind == u"chains")
        return chainKind();
    return simpleMasterKind(kind);
}

} // namespace backend
