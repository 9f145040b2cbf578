#pragma once
// The body of a note's status change (PATCH .../status), built in one place for every
// sender. It names exactly one move: the direct change, or an approval step.
//   direct change   {"auth_action":N,"auth_comment":"","from_status":N}
//   approval step   {"approval":"approve"|"reject","auth_comment":"...","tr_code":"...","from_status":N}
// Members in this order, compact text; tr_code and from_status only when given.

#include <QByteArray>
#include <QString>
#include <optional>

namespace core::note {

struct StatusChange {
    /// The new status of a direct change (1 open, 2 release).
    std::optional<int> authAction;
    /// An approval step: true approves, false rejects.
    std::optional<bool> approve;
    QString comment;
    std::optional<QString> trCode;
    /// The status the sender saw the note in, so a step sent twice is refused.
    std::optional<int> fromStatus;

    static StatusChange direct(int newStatus, std::optional<int> fromStatus = std::nullopt)
    {
        return StatusChange { newStatus, std::nullopt, {}, {}, fromStatus };
    }

    QByteArray toJson() const;
};

} // namespace core::note
