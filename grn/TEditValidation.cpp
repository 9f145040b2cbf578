/*
 * Watches one editor through an event filter, runs the caller's validator over the text it shows
 * and puts the verdict on the editor. Focus-in records the text; focus-out compares it and queues
 * Run, while ValidateEdit calls Run directly and shows no pop-up. Run and Reset set the error
 * state first, because Mark draws from it.
 */
#include "grn/TEditValidation.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>

namespace {

const QColor kErrorTint(0xfd, 0xe2, 0xe2);

} // namespace

TEditValidation::TEditValidation(QWidget* editor, TValidateProc validate)
    : QObject(editor)
    , m_editor(editor)
    , m_validate(std::move(validate))
{
    if (editor) {
        // Taken once: a palette or tool tip given to the editor later is replaced by these at the
        // next Mark.
        m_palette = editor->palette();
        m_toolTip = editor->toolTip();
        editor->installEventFilter(this);
    }
}

QString TEditValidation::ShownText(const QWidget* editor)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(editor))
        return plain->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (const auto* dateTime = qobject_cast<const QDateTimeEdit*>(editor))
        return dateTime->text();
    // An editor of another kind reads as empty on entry and exit alike, so leaving it never starts
    // a check.
    return {};
}

bool TEditValidation::ValidateEdit()
{
    return Run(false);
}

bool TEditValidation::Run(bool tellUser)
{
    // Counts as passed when the editor is gone or no validator was given, so a pre-save check is
    // not held up.
    if (!m_editor || !m_validate)
        return true;
    QVariant displayValue = ShownText(m_editor);
    QString errorText;
    bool error = false;
    m_validate(m_editor, displayValue, errorText, error);
    m_error = error;
    m_errorText = error ? errorText : QString();
    Mark();
    if (error && tellUser && m_editor->isVisible())
        QToolTip::showText(m_editor->mapToGlobal(QPoint(0, m_editor->height())), m_errorText, m_editor);
    return !error;
}

void TEditValidation::Reset()
{
    m_error = false;
    m_errorText.clear();
    if (m_editor)
        Mark();
}

void TEditValidation::Mark()
{
    if (!m_error) {
        m_editor->setPalette(m_palette);
        m_editor->setToolTip(m_toolTip);
        return;
    }
    // Starts from the saved palette, not the current one, so repeated failures give the same tint.
    QPalette tinted = m_palette;
    tinted.setColor(QPalette::Base, kErrorTint);
    m_editor->setPalette(tinted);
    m_editor->setToolTip(m_errorText);
}

bool TEditValidation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn) {
            m_textOnEntry = ShownText(m_editor);
        } else if (event->type() == QEvent::FocusOut) {
            // Opening the editor's own drop-down or calendar is not leaving it.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && ShownText(m_editor) != m_textOnEntry) {
                // Moves the baseline on, so leaving again with the same text queues no second run.
                m_textOnEntry = ShownText(m_editor);
                // After the focus has settled, so a validator may move it.
                QTimer::singleShot(0, this, [this] { Run(true); });
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
