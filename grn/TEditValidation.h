#pragma once
// TEditValidation: the input check of one editor. The validator runs when the user leaves
// the editor after changing what it shows, and whenever ValidateEdit is called (a pre-save
// check). A failed check marks the editor (tinted, the error text as its tool tip, shown
// at once when the user has just left it); a passed one clears the mark.

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class TEditValidation : public QObject {
    Q_OBJECT

public:
    /// Sender is the editor; DisplayValue its shown text; the validator sets Error and ErrorText.
    using TValidateProc = std::function<void(QObject* Sender, QVariant& DisplayValue, QString& ErrorText, bool& Error)>;

    /// Parented to the editor.
    TEditValidation(QWidget* editor, TValidateProc validate);

    /// Runs the validator now; true when the input passed.
    bool ValidateEdit();
    /// Forgets the last result and takes the mark off, as for a note just opened.
    void Reset();
    bool HasError() const { return m_error; }
    QString ErrorText() const { return m_errorText; }
    QWidget* Editor() const { return m_editor; }

    /// The text an editor shows, whatever its kind.
    static QString ShownText(const QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Run(bool tellUser);
    void Mark();

    QPointer<QWidget> m_editor;
    TValidateProc m_validate;
    QString m_textOnEntry;
    bool m_error = false;
    QString m_errorText;
    QPalette m_palette;
    QString m_toolTip;
};
