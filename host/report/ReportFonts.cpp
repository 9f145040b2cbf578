/*
 * Turns a template's font style into a QFont, swapping the family through a small table first so
 * that layout and painting use the same face.
 */
#include "host/report/ReportFonts.h"

namespace lirk::report {

QString ResolveFontFamily(const QString& family)
{
    static const struct {
        const char* named;
        const char* installed;
    } map[] = {
        { "Arial", "Liberation Sans" },
        { "Helvetica", "Liberation Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
    };
    for (const auto& entry : map) {
        // Whole names are compared, ignoring case: "arial" is mapped, while "Arial Narrow" falls
        // through and is returned unchanged.
        if (family.compare(QLatin1String(entry.named), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.installed);
    }
    return family;
}

QFont ToQFont(const FontStyle& style)
{
    QFont font(ResolveFontFamily(style.family));
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setKerning(false); // the same advance on every device keeps wrapping identical
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace lirk::report
