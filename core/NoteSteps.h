#pragma once
// Which step a note may take in which status, and where it leads: the one table the screen
// offers its workflow actions by and the backend refuses moves by.
//   open 1        release → 2
//   released 2    open again → 1, inspection → 3
//   inspection 3  release again → 2, inspection complete → 4, reject → 7
//   inspected 4   review → 5, reject → 7
//   reviewed 5    approve → 6, reject → 7
//   approved 6    reject → 7
//   rejected 7    none
// Any other status (one the backend does not know) allows no step.

#include "core/NoteStatus.h"

#include <optional>

namespace core::note {

enum class Step {
    Open, // back to open (direct change)
    Release, // release, or release again from inspection (direct change)
    Inspection, // the inspection request
    Complete, // inspection complete (approval step)
    Review, // review (approval step)
    Approve, // approve (approval step)
    Reject, // reject (approval step, from any status of the chain)
};

inline constexpr Step kSteps[]
    = { Step::Open, Step::Release, Step::Inspection, Step::Complete, Step::Review, Step::Approve, Step::Reject };

/// The status `step` leads to from `status`; empty when the step is not allowed there.
std::optional<Status> stepTarget(int status, Step step);

inline bool stepAllowed(int status, Step step)
{
    return stepTarget(status, step).has_value();
}

/// The one of Complete, Review and Approve that approving a note in `status` takes; empty
/// when no approval is due in that status.
std::optional<Step> approvalStepIn(int status);

} // namespace core::note
