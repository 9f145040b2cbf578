/*
 * Answers both questions about a note's workflow from one table of moves, so a new move needs only
 * a new row.
 */
#include "core/NoteSteps.h"

namespace core::note {

namespace {

struct Move {
    Status from;
    Step step;
    Status to;
};

constexpr Move kMoves[] = {
    { Open, Step::Release, Released },
    { Released, Step::Open, Open },
    { Released, Step::Inspection, InInspection },
    { InInspection, Step::Release, Released },
    { InInspection, Step::Complete, Inspected },
    { InInspection, Step::Reject, Rejected },
    { Inspected, Step::Review, Reviewed },
    { Inspected, Step::Reject, Rejected },
    { Reviewed, Step::Approve, Approved },
    { Reviewed, Step::Reject, Rejected },
    { Approved, Step::Reject, Rejected },
};

} // namespace

std::optional<Status> stepTarget(int status, Step step)
{
    // The status is a plain int, so an unknown number simply matches no row.
    for (const Move& move : kMoves)
        if (move.from == status && move.step == step)
            return move.to;
    return std::nullopt;
}

std::optional<Step> approvalStepIn(int status)
{
    // No status allows two of these, so their order does not matter; Inspected, for one, gives
    // Review.
    for (const Step step : { Step::Complete, Step::Review, Step::Approve })
        if (stepAllowed(status, step))
            return step;
    return std::nullopt;
}

} // namespace core::note
