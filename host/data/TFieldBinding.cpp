/*
 * Ties a record set, a field name and an editor widget together; without a parent of its own the
 * binding belongs to the editor.
 */
#include "host/data/TFieldBinding.h"

namespace lirk {

TFieldBinding::TFieldBinding(TRecordSet* recordSet, const QString& fieldName, QWidget* editor, QObject* parent)
    : QObject(parent ? parent : editor)
    , m_recordSet(recordSet)
    , m_fieldName(fieldName)
    , m_editor(editor)
{
}
void TFieldBinding::Refresh() {}
void TFieldBinding::ConnectEditor() {}
void TFieldBinding::Write(const QVariant&) {}
QVariant TFieldBinding::EditorValue() const { return {}; }

} // namespace lirk
