// The steps table the screen offers its actions by and the backend takes moves by: every
// status against every step, allowed (and where it leads) or refused.
#include "core/NoteSteps.h"

#include <gtest/gtest.h>

using namespace core::note;

namespace {

struct StatusCase {
    int status;
    // The status each step of kSteps leads to (Open, Release, Inspection, Complete, Review,
    // Approve, Reject); 0 when it is refused.
    int to[std::size(kSteps)];
    // The step approving takes; Reject when none is due (the table never gives Reject there).
    Step approval;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << "status " << c.status;
}

class NoteStepsByStatus : public ::testing::TestWithParam<StatusCase> { };

TEST_P(NoteStepsByStatus, EachStepIsAllowedOnlyWhereTheWorkflowLeadsOnAndGoesThere)
{
    const StatusCase& c = GetParam();
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        const std::optional<Status> to = stepTarget(c.status, kSteps[i]);
        EXPECT_EQ(to.value_or(Status(0)), c.to[i]);
        EXPECT_EQ(stepAllowed(c.status, kSteps[i]), c.to[i] != 0);
    }
    const std::optional<Step> approval = approvalStepIn(c.status);
    EXPECT_EQ(approval.value_or(Step::Reject), c.approval);
    if (approval) {
        EXPECT_EQ(*stepTarget(c.status, *approval), c.status + 1) << "an approval moves one status on";
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, NoteStepsByStatus,
    ::testing::Values( //              Open Rel  Insp Comp Rev  Appr Rej
        StatusCase { Open, { 0, 2, 0, 0, 0, 0, 0 }, Step::Reject },
        StatusCase { Released, { 1, 0, 3, 0, 0, 0, 0 }, Step::Reject },
        StatusCase { InInspection, { 0, 2, 0, 4, 0, 0, 7 }, Step::Complete },
        StatusCase { Inspected, { 0, 0, 0, 0, 5, 0, 7 }, Step::Review },
        StatusCase { Reviewed, { 0, 0, 0, 0, 0, 6, 7 }, Step::Approve },
        StatusCase { Approved, { 0, 0, 0, 0, 0, 0, 7 }, Step::Reject },
        StatusCase { Rejected, { 0, 0, 0, 0, 0, 0, 0 }, Step::Reject },
        // Statuses the workflow does not know allow nothing.
        StatusCase { 0, { 0, 0, 0, 0, 0, 0, 0 }, Step::Reject },
        StatusCase { 8, { 0, 0, 0, 0, 0, 0, 0 }, Step::Reject },
        StatusCase { -1, { 0, 0, 0, 0, 0, 0, 0 }, Step::Reject }));

} // namespace
