#pragma once
// TLayoutGroup: a group of layout items laid out in a row or a column, optionally with a
// caption above them and a frame around them. Its objectName is the group's name
// ("lytDetLogs"); showing or hiding the group shows or hides everything in it.

#include "host/LirkExport.h"

#include <QFrame>
#include <QString>

class QBoxLayout;
class QLabel;

namespace lirk {

class LIRK_EXPORT TLayoutGroup : public QFrame {
    Q_OBJECT
public:
    explicit TLayoutGroup(const QString& name, Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetFramed(bool framed);
    bool Framed() const;

    /// The widget (an item, a control or another group) is reparented into the group.
    void AddItem(QWidget* item, int stretch = 0, Qt::Alignment alignment = {});
    void AddStretch(int stretch = 1);
    void AddSpacing(int size);
    QBoxLayout* ItemLayout() const { return m_items; }
    Qt::Orientation Orientation() const { return m_orientation; }

private:
    QLabel* m_caption = nullptr;
    QBoxLayout* m_items = nullptr;
    Qt::Orientation m_orientation;
};

} // namespace lirk
