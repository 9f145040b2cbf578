#pragma once
// The data statuses of a goods receipt note and the steps of its authorization chain, as
// the backend stores them and the screen tests them.

namespace core::note {

enum Status {
    Open = 1,
    Released = 2,
    InInspection = 3,
    Inspected = 4,
    Reviewed = 5,
    Approved = 6,
    Rejected = 7,
};

/// Kinds of authorization step (auth_types): who inspects, reviews and approves.
enum AuthType {
    InspectionStep = 1,
    ReviewStep = 2,
    ApprovalStep = 3,
};

/// State of one authorization row.
enum AuthStatus {
    Waiting = 0,
    StepApproved = 1,
    StepRejected = 2,
};

/// The transaction code under which notes are numbered and listed.
inline constexpr const char* kTrCode = "GRN";

} // namespace core::note
