#pragma once
// TApprovalDlg: the modal prompt of one approval step. It names the step in its title,
// shows the document's reference and takes a comment; for a rejection the comment is the
// reason and OK stays disabled until it holds more than blanks. TApproval runs it through
// the dialog seam (TDialogProvider::ExecApproval), so tests answer it without a modal loop.

#include "host/LirkExport.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lirk {

class LIRK_EXPORT TApprovalDlg : public QDialog {
    Q_OBJECT
public:
    /// requireComment: a rejection, whose reason must not be empty.
    TApprovalDlg(const QString& title, const QString& reference, bool requireComment, QWidget* parent = nullptr);

    bool RequiresComment() const { return m_requireComment; }
    /// The comment as typed, trimmed.
    QString Comment() const;
    void SetComment(const QString& text);
    QString Reference() const;

    /// What OK does: closes with Accepted; false (and stays open) while OK is disabled.
    bool Accept();
    void Cancel() { reject(); }

    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPlainTextEdit* CommentEdit() const { return m_comment; }

private:
    void UpdateOk();

    bool m_requireComment;
    QLabel* m_reference = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace lirk
