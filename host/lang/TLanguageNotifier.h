#pragma once
// The one object that announces a change of the user's language (Langresu::SetLanguage).

#include <QObject>

namespace lirk {

class TLanguageNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void languageChanged();
};

} // namespace lirk
