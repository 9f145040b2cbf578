#pragma once
// TTranslation: the standard captions every screen shares, in the current language.

#include "host/LirkExport.h"

#include <QStringList>

class QAction;
class QLineEdit;

namespace lirk {
class TLayoutItem;
}

namespace lirk::TTranslation {

/// The action's caption; its tool tip is the caption with the action's shortcut, as the
/// keyboard user learns it ("Save (Ctrl+S)").
LIRK_EXPORT void SetActionCaption(QAction* action, const QString& caption);

/// "Add", "Edit", "Delete", "Save", "Cancel" (texts and tool tips); a null action is skipped.
LIRK_EXPORT void TranslateCrudActions(QAction* add, QAction* edit, QAction* del, QAction* save, QAction* cancel);

/// The search item's caption and the box's placeholder "Search"; with searched fields the
/// box's tool tip names them ("Search by PO No.").
LIRK_EXPORT void TranslateSearch(
    TLayoutItem* searchItem, QLineEdit* searchEdit, const QStringList& searchedFields = {});

} // namespace lirk::TTranslation
