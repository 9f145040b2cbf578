#pragma once
// TBrowseColumns: the columns a browse dialog declares before it is shown. Each column is
// one field of the dialog's record set (filled from the JSON member of the same name) and,
// when shown, one column of its grid; a hidden column only carries its value in the row.

#include "host/LirkExport.h"
#include "host/data/TFieldType.h"

#include <QList>
#include <QString>
#include <Qt>

namespace lirk {

struct LIRK_EXPORT TBrowseColumn {
    QString FieldName;
    TFieldType FieldType = TFieldType::String;
    int FieldSize = 0;
    bool Shown = true;
    QString Caption;
    int Width = -1;
    Qt::Alignment Alignment = Qt::AlignLeft;
    QString DisplayFormat;
};

class LIRK_EXPORT TBrowseColumns {
public:
    /// A text field of size 0 is a memo (text of any length).
    void AddColumn(const QString& fieldName, TFieldType fieldType, int fieldSize, bool shown, const QString& caption,
        int width, Qt::Alignment alignment, const QString& displayFormat = {});

    const QList<TBrowseColumn>& Items() const { return m_items; }
    qsizetype Count() const { return m_items.size(); }

private:
    QList<TBrowseColumn> m_items;
};

} // namespace lirk
