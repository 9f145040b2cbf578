#pragma once
// The one object that announces a change of the user's language (Langresu::SetLanguage).

#include "host/LirkExport.h"

#include <QObject>

namespace lirk {

class LIRK_EXPORT TLanguageNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void languageChanged();
};

} // namespace lirk
