#pragma once
// The host's small image list: the 16×16 pictures of toolbar buttons, menu items and page
// bars, found by the index the screens name (1 add, 2 edit, 3 delete, 4 first, 5 last,
// 6 next, 7 previous/back, 8 save, 9 cancel, ...). An index without a picture gives an
// empty icon, so a button then simply shows its text.

#include "host/LirkExport.h"

#include <QIcon>

class QAbstractButton;
class QAction;

namespace lirk {

class LIRK_EXPORT TImageList {
public:
    /// The list every screen shares; built on first use, after the application exists.
    static const TImageList& Small();

    QIcon Icon(int index) const;
    int Count() const { return static_cast<int>(m_icons.size()); }

private:
    TImageList();
    QList<QIcon> m_icons;
};

/// Gives the action or button the picture at index and keeps the index as its
/// "imageIndex" property.
LIRK_EXPORT void SetImageIndex(QAction* action, int index);
LIRK_EXPORT void SetImageIndex(QAbstractButton* button, int index);

} // namespace lirk
