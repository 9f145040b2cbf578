/*
 * Fills the placeholders of a path template in one pass from left to right, encoding the path
 * piece by piece, then gathers the query pairs. Pairs stay plain text in m_query until EncodeQuery
 * writes them out, so they must not come in already encoded. The first problem found sets the
 * error text and gives nothing back, so a half-built target never gets out. Header parameters are
 * passed over here; TRestCall puts them on the request.
 */
#include "host/rest/TRequestTarget.h"

#include "host/rest/ParamText.h"

#include <QSet>

namespace lirk {

namespace {

// Only letters, digits, "-", ".", "_" and "~" stay as they are: "a/b c" becomes "a%2Fb%20c".
QByteArray encodeComponent(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

// The literal parts of a template are ours, not the user's: keep their "/" as separators.
QByteArray encodeLiteralPath(const QString& text)
{
    return text.toUtf8().toPercentEncoding("/");
}

void addLiteralPairs(const QString& text, QList<TQueryItem>& out)
{
    const QStringList pairs = text.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        // The first "=" divides the pair, so "a=b=c" gives the value "b=c". A bare "flag" gets an
        // empty value and goes out as "flag=".
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            out.append(TQueryItem { pair, QString(), pdtString });
        else
            out.append(TQueryItem { pair.left(eq), pair.mid(eq + 1), pdtString });
    }
}

// Gives the first match but counts them all, so that Build can refuse a name given twice. Names
// are compared with case.
const THttpParam* findPathParam(const THttpParams* params, const QString& name, int& count)
{
    count = 0;
    const THttpParam* found = nullptr;
    if (!params)
        return nullptr;
    for (const THttpParam& p : params->Params()) {
        if (p.ParamType == ptPath && p.Name == name) {
            if (!found)
                found = &p;
            ++count;
        }
    }
    return found;
}

} // namespace

std::optional<TRequestTarget> TRequestTarget::Build(
    const QString& pathTemplate, const QString& queryText, const THttpParams* params, QString& error)
{
    QString path = pathTemplate.trimmed();
    QString literalQuery;
    // The query is cut off before placeholders are looked for, so braces after the "?" remain
    // literal text.
    if (const qsizetype q = path.indexOf(QLatin1Char('?')); q >= 0) {
        literalQuery = path.mid(q + 1);
        path.truncate(q);
    }
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));

    TRequestTarget target;
    QSet<QString> placed;
    qsizetype pos = 0;
    while (pos < path.size()) {
        const qsizetype open = path.indexOf(QLatin1Char('{'), pos);
        const qsizetype strayClose = path.indexOf(QLatin1Char('}'), pos);
        // Checked before the missing "{" below, so that a "}" in the last literal part is found
        // too.
        if (strayClose >= 0 && (open < 0 || strayClose < open)) {
            error = QStringLiteral("The path \"%1\" has a \"}\" without \"{\". Nothing was sent to the server.")
                        .arg(pathTemplate);
            return std::nullopt;
        }
        if (open < 0) {
            target.m_path += encodeLiteralPath(path.mid(pos));
            break;
        }
        const qsizetype close = path.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            error = QStringLiteral("The path \"%1\" has a \"{\" without \"}\". Nothing was sent to the server.")
                        .arg(pathTemplate);
            return std::nullopt;
        }
        // With "/items/{id}/lines" and the value "7/a", open is 7 and close is 10: "/items/" and
        // "7%2Fa" are added, and pos moves to 11 for "/lines".
        target.m_path += encodeLiteralPath(path.mid(pos, open - pos));
        const QString name = path.mid(open + 1, close - open - 1);
        int count = 0;
        const THttpParam* param = findPathParam(params, name, count);
        if (!param) {
            error = QStringLiteral("The path \"%1\" needs a value for \"%2\", but none was given. "
                                   "Nothing was sent to the server.")
                        .arg(pathTemplate, name);
            return std::nullopt;
        }
        if (count > 1) {
            error = QStringLiteral("\"%1\" was given %2 times for the path \"%3\". Nothing was sent to the server.")
                        .arg(name)
                        .arg(count)
                        .arg(pathTemplate);
            return std::nullopt;
        }
        QString text;
        if (!ParamText(*param, text, error))
            return std::nullopt;
        // Encoding leaves dots alone, so "." and ".." would reach the address as path steps. A
        // longer value such as "..." passes.
        if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..")) {
            error = QStringLiteral("The value \"%1\" cannot stand for \"%2\" in the path \"%3\". "
                                   "Nothing was sent to the server.")
                        .arg(text, name, pathTemplate);
            return std::nullopt;
        }
        target.m_path += encodeComponent(text);
        // A placeholder may stand twice in a template; both places get the same value.
        placed.insert(name);
        pos = close + 1;
    }

    addLiteralPairs(literalQuery, target.m_query);
    addLiteralPairs(queryText.startsWith(QLatin1Char('?')) ? queryText.mid(1) : queryText, target.m_query);

    if (params) {
        // Whatever is neither a path nor a header parameter becomes a query pair, in the bag's
        // order.
        for (const THttpParam& p : params->Params()) {
            if (p.ParamType == ptPath) {
                if (!placed.contains(p.Name)) {
                    error = QStringLiteral("The path \"%1\" has no place for \"%2\". Nothing was sent to the server.")
                                .arg(pathTemplate, p.Name);
                    return std::nullopt;
                }
                continue;
            }
            if (p.ParamType == ptHeader)
                continue;
            QString text;
            if (!ParamText(p, text, error))
                return std::nullopt;
            target.m_query.append(TQueryItem { p.Name, text, p.DataType });
        }
    }
    return target;
}

QByteArray TRequestTarget::EncodeQuery(const QList<TQueryItem>& items)
{
    QByteArray out;
    for (const TQueryItem& item : items) {
        // Each written item holds at least its "=", so an empty result means the first item, even
        // when its name is empty.
        if (!out.isEmpty())
            out += '&';
        out += encodeComponent(item.Name);
        out += '=';
        out += encodeComponent(item.Value);
    }
    return out;
}

QByteArray TRequestTarget::EncodedQuery() const
{
    return EncodeQuery(m_query);
}

QByteArray TRequestTarget::Encoded() const
{
    const QByteArray query = EncodedQuery();
    return query.isEmpty() ? m_path : m_path + '?' + query;
}

} // namespace lirk
