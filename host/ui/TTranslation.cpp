/*
 * Puts the shared captions of the current language on actions and on a screen's search box. Texts
 * are looked up during each call, so a change of language shows only once the functions are called
 * again. A null action, item or edit is passed over.
 */
#include "host/ui/TTranslation.h"

#include "host/lang/Langresu.h"
#include "host/ui/TLayoutItem.h"

#include <QAction>
#include <QLineEdit>

namespace lirk::TTranslation {
namespace {

void SetCaption(QAction* action, Langresu::TTextId id)
{
    SetActionCaption(action, Langresu::Text(id));
}

} // namespace

void SetActionCaption(QAction* action, const QString& caption)
{
    if (!action)
        return;
    action->setText(caption);
    // The shortcut is read now, so one set later is missing from the tool tip until the caption is
    // set again.
    const QKeySequence shortcut = action->shortcut();
    action->setToolTip(shortcut.isEmpty()
            ? caption
            : QStringLiteral("%1 (%2)").arg(caption, shortcut.toString(QKeySequence::NativeText)));
}

void TranslateCrudActions(QAction* add, QAction* edit, QAction* del, QAction* save, QAction* cancel)
{
    SetCaption(add, Langresu::_sLabelAdd);
    SetCaption(edit, Langresu::_sLabelEdit);
    SetCaption(del, Langresu::_sLabelDelete);
    SetCaption(save, Langresu::_sLabelSave);
    SetCaption(cancel, Langresu::_sLabelCancel);
}

void TranslateSearch(TLayoutItem* searchItem, QLineEdit* searchEdit, const QStringList& searchedFields)
{
    const QString search = Langresu::Text(Langresu::_sLabelSearch);
    if (searchItem)
        searchItem->SetCaption(search);
    if (searchEdit) {
        searchEdit->setPlaceholderText(search);
        // Without fields the tool tip is emptied, which also removes one left by an earlier call.
        searchEdit->setToolTip(searchedFields.isEmpty()
                ? QString()
                : Langresu::Text(Langresu::_sLabelSearchBy).arg(searchedFields.join(QStringLiteral(", "))));
    }
}

} // namespace lirk::TTranslation
