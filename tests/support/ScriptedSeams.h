#pragma once
// ScriptedSeams: the test stand-ins of one test, installed for its lifetime. The process's
// REST transport becomes a scripted transport and its dialog provider scripted dialogs;
// a request, box or browse dialog the script does not expect fails the test where it
// happens. When the guard goes (at the end of the test), answers left unused fail the
// test, and the process gets the Qt transport back and fresh scripted dialogs that still
// fail any test showing an unscripted box.
//
// Hold it as a member of the fixture; a fixture that deletes its screen in TearDown does so
// before the guard checks.

#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TScriptedDialogs.h"

#include <memory>

namespace lirk::test {

class ScriptedSeams {
public:
    ScriptedSeams();
    ~ScriptedSeams();
    ScriptedSeams(const ScriptedSeams&) = delete;
    ScriptedSeams& operator=(const ScriptedSeams&) = delete;

    /// Replaces the scripted transport with another (null: the Qt transport), for tests
    /// that talk to a real server; Net() is null from then on.
    void UseTransport(std::unique_ptr<TRestTransport> transport);

    TScriptedRestTransport* Net() const { return m_net; }
    TScriptedDialogs* Boxes() const { return m_boxes; }

    /// Scripted dialogs whose problems fail the running test.
    static std::unique_ptr<TScriptedDialogs> FailingDialogs();

private:
    TScriptedRestTransport* m_net = nullptr;
    TScriptedDialogs* m_boxes = nullptr;
};

/// Queues the answer to the next approval prompt of boxes: its title kept in title (when
/// given), the comment typed, OK pressed.
void AnswerApprovalOk(TScriptedDialogs& boxes, const QString& comment, QString* title = nullptr);

} // namespace lirk::test
