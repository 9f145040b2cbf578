#pragma once
// Every text a user can read on a screen as it stands: labels, buttons and their tool
// tips, check boxes, placeholders, tabs, grid captions, fixed drop-down items, the items of
// the menus behind visible buttons, group captions and the window title. Each text is keyed
// by where it stands (object names from the screen down), so one walk can be laid over
// another of the same view in another language. What the user typed or the backend sent
// (editor contents, grid cells, lookup lists) is not a text of the screen and is left out.

#include "host/ui/TLookupComboBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace lirk::test {

using TTextMap = QMap<QString, QString>;

namespace visible_texts_detail {

inline QString PathOf(const QObject* object, const QObject* root)
{
    QStringList names;
    for (const QObject* o = object; o && o != root; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty()) {
            const QObject* parent = o->parent();
            const qsizetype at = parent ? parent->children().indexOf(const_cast<QObject*>(o)) : 0;
            name = QStringLiteral("%1#%2").arg(QLatin1String(o->metaObject()->className())).arg(at);
        }
        names.prepend(name);
    }
    return names.join(QLatin1Char('/'));
}

inline void Put(TTextMap& texts, const QString& key, const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    if (!shown.trimmed().isEmpty())
        texts.insert(key, shown.trimmed());
}

inline void PutMenu(TTextMap& texts, const QString& key, const QMenu* menu)
{
    if (!menu)
        return;
    Put(texts, key + QStringLiteral(":title"), menu->title());
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QAction* action = actions[i];
        if (action->isSeparator() || !action->isVisible() || action->text() == QLatin1String("-"))
            continue;
        const QString itemKey = key + QStringLiteral(":item%1").arg(i);
        Put(texts, itemKey, action->text());
        PutMenu(texts, itemKey, action->menu());
    }
}

} // namespace visible_texts_detail

/// The texts of root and every visible widget in it.
inline TTextMap VisibleTexts(const QWidget* root)
{
    using namespace visible_texts_detail;
    TTextMap texts;
    Put(texts, QStringLiteral(":window"), root->windowTitle());
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        const QString key = PathOf(w, root);
        Put(texts, key + QStringLiteral(":tip"), w->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(w))
            Put(texts, key, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            Put(texts, key, button->text());
        if (const auto* tool = qobject_cast<const QToolButton*>(w)) {
            if (tool->defaultAction())
                Put(texts, key + QStringLiteral(":tip"), tool->defaultAction()->toolTip());
            PutMenu(texts, key, tool->menu());
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            Put(texts, key + QStringLiteral(":placeholder"), edit->placeholderText());
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            Put(texts, key, group->title());
        if (const auto* bar = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    Put(texts, key + QStringLiteral(":tab%1").arg(i), bar->tabText(i));
        const auto* combo = qobject_cast<const QComboBox*>(w);
        if (combo && !qobject_cast<const TLookupComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                Put(texts, key + QStringLiteral(":item%1").arg(i), combo->itemText(i));
        if (const auto* table = qobject_cast<const QTableView*>(w); table && table->model()) {
            const QHeaderView* header = table->horizontalHeader();
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (header->isVisible() && !header->isSectionHidden(c))
                    Put(texts, key + QStringLiteral(":column%1").arg(c),
                        table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        }
        // A list of fixed choices (the report screen's reports) is a text of the screen.
        if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                Put(texts, key + QStringLiteral(":item%1").arg(i), list->item(i)->text());
    }
    return texts;
}

/// Words written alike in English and Indonesian, which a translated screen still shows
/// (three month names among them).
inline const QSet<QString>& WordsAlikeInBothLanguages()
{
    static const QSet<QString> words { QStringLiteral("status"), QStringLiteral("total"), QStringLiteral("no"),
        QStringLiteral("ok"), QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("csv"),
        QStringLiteral("xlsx"), QStringLiteral("lirk"), QStringLiteral("uom"), QStringLiteral("ppn"),
        QStringLiteral("april"), QStringLiteral("september"), QStringLiteral("november") };
    return words;
}

/// Whether a text may read the same in both languages: no word of it is one that needs
/// translating (numbers, single letters, codes in capitals such as "PO", "GRN", "CC", and
/// the words above).
inline bool AlikeInBothLanguages(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        const bool code = w.size() == 1 || (w.size() <= 4 && w == w.toUpper());
        if (!code && !WordsAlikeInBothLanguages().contains(w.toLower()))
            return false;
    }
    return true;
}

/// "where: text" for every text of translated that stands where english has the same
/// text, unless it may read the same in both languages.
inline QStringList LeftInEnglish(const TTextMap& english, const TTextMap& translated)
{
    QStringList left;
    for (auto it = translated.cbegin(); it != translated.cend(); ++it)
        if (english.value(it.key()) == it.value() && !AlikeInBothLanguages(it.value()))
            left << it.key() + QStringLiteral(": ") + it.value();
    return left;
}

} // namespace lirk::test
