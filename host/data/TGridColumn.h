#pragma once
// One column of a grid over a record set: which field it shows and how. A QObject carrying
// its name (e.g. "tvDatagrn_id") so screens and tests find it with findChild.

#include "host/LirkExport.h"

#include <QObject>
#include <QString>
#include <Qt>

namespace lirk {

class LIRK_EXPORT TGridColumn : public QObject {
    Q_OBJECT
public:
    explicit TGridColumn(const QString& fieldName, QObject* parent = nullptr);

    const QString& FieldName() const { return m_fieldName; }
    /// The header text; the field's display label when empty.
    const QString& Caption() const { return m_caption; }
    bool Visible() const { return m_visible; }
    /// Pixels; -1 leaves the view's default.
    int Width() const { return m_width; }
    Qt::Alignment Alignment() const { return m_alignment; }
    /// Numbers: "0.0,0" = thousands separators and two decimals, "#,##0.00", "0.###" ...
    /// Dates: day/month/year patterns such as "dd/mm/yyyy" or "dd-mm-yyyy hh:nn".
    const QString& DisplayFormat() const { return m_displayFormat; }

    void SetCaption(const QString& caption);
    void SetVisible(bool visible);
    void SetWidth(int width);
    void SetAlignment(Qt::Alignment alignment);
    void SetDisplayFormat(const QString& format);

signals:
    void changed();

private:
    QString m_fieldName;
    QString m_caption;
    bool m_visible = true;
    int m_width = -1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_displayFormat;
};

} // namespace lirk
