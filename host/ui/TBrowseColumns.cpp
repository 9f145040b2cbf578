/*
 * Collects column declarations in call order, the order TBrowseDlg later builds its fields and
 * grid columns in.
 */
#include "host/ui/TBrowseColumns.h"

namespace lirk {

void TBrowseColumns::AddColumn(const QString& fieldName, TFieldType fieldType, int fieldSize, bool shown,
    const QString& caption, int width, Qt::Alignment alignment, const QString& displayFormat)
{
    m_items.append({ fieldName, fieldType, fieldSize, shown, caption, width, alignment, displayFormat });
}

} // namespace lirk
