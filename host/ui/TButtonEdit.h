#pragma once
// TButtonEdit: a text box with buttons inside its right edge (a button editor). Buttons are
// numbered by index from 0, left to right, in the order they were added; a click on one
// emits buttonClicked(index). The default button also answers F4 and Alt+Down, the keys a
// clerk uses to open a drop-down. The box carries an integer tag (Qt property "tag"), which
// screens use to hold the id behind the shown text.

#include "host/LirkExport.h"

#include <QLineEdit>
#include <QList>

class QToolButton;

namespace lirk {

class LIRK_EXPORT TButtonEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int tag READ Tag WRITE SetTag)

public:
    enum TButtonKind {
        bkGlyph, // an icon (a search glyph unless one is given)
        bkEllipsis, // "..."
        bkText, // a short caption
    };

    explicit TButtonEdit(QWidget* parent = nullptr);

    /// Adds a button at the right end and gives its index.
    int AddButton(TButtonKind kind, const QString& caption = {}, bool isDefault = false);
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    QToolButton* Button(int index) const { return m_buttons.value(index); }
    /// -1 when no button is the default.
    int DefaultButton() const { return m_defaultButton; }

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void buttonClicked(int index);
    /// Every key pressed in the box, before the box handles it.
    void keyPressed(int key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceButtons();
    int ButtonsWidth() const;

    QList<QToolButton*> m_buttons;
    int m_defaultButton = -1;
    int m_tag = 0;
};

} // namespace lirk
