#pragma once
// TLayoutItem: one captioned item of a layout row or column, a caption label beside one
// control. Its objectName is the item's name ("itmSearch") so screens and tests find it.
// The caption shows when it is not empty and not hidden with SetCaptionVisible(false).

#include "host/LirkExport.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace lirk {

class LIRK_EXPORT TLayoutItem : public QWidget {
    Q_OBJECT
public:
    /// The control is reparented into the item.
    explicit TLayoutItem(
        const QString& name, const QString& caption = {}, QWidget* control = nullptr, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetCaptionVisible(bool visible);
    bool CaptionVisible() const { return m_captionVisible; }
    void SetCaptionAlignment(Qt::Alignment alignment);
    /// A fixed width for the caption, so captions of a column line up; -1 sizes to the text.
    void SetCaptionWidth(int width);

    /// Replaces the control (the previous one is deleted).
    void SetControl(QWidget* control);
    QWidget* Control() const { return m_control; }
    QLabel* CaptionLabel() const { return m_caption; }

private:
    void UpdateCaption();

    QHBoxLayout* m_layout = nullptr;
    QLabel* m_caption = nullptr;
    QPointer<QWidget> m_control;
    bool m_captionVisible = true;
};

} // namespace lirk
