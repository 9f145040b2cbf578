#pragma once
// Keeps one editor on one field of a record set's current row. The editor shows the value
// whenever the row or the value changes; what the user changes is written back (the set
// enters Edit when it was browsing). A refused write (read-only set, value that does not
// fit) puts the stored value back into the editor.
//
// Editors: QLineEdit (max length follows text(N)), QPlainTextEdit, QDateEdit/QDateTimeEdit,
// QCheckBox, QSpinBox, QDoubleSpinBox, QComboBox (the field holds the item's data).

#include "host/LirkExport.h"
#include "host/data/TRecordSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace lirk {

class LIRK_EXPORT TFieldBinding : public QObject {
    Q_OBJECT
public:
    /// Parented to the editor by default, so it lives as long as the editor.
    TFieldBinding(TRecordSet* recordSet, const QString& fieldName, QWidget* editor, QObject* parent = nullptr);

    TRecordSet* RecordSet() const { return m_recordSet; }
    const QString& FieldName() const { return m_fieldName; }
    QWidget* Editor() const { return m_editor; }

    /// Shows the current row's value in the editor.
    void Refresh();

signals:
    /// A write of the user's edit was refused; the text is the record set's LastError.
    void writeRefused(const QString& error);

private:
    void ConnectEditor();
    void Write(const QVariant& value);

    QPointer<TRecordSet> m_recordSet;
    QString m_fieldName;
    QPointer<QWidget> m_editor;
    bool m_showing = false;
};

} // namespace lirk
