#pragma once
// TSignatureSlots: how the report shell fills the five signature slots of a signature set
// from a note's authorization rows. The rows are taken in the order of their step number
// (seq_no; rows of equal number keep their order): the first step goes to slot 1, the last
// step to slot 4, and the steps between them, in order, to slots 2, 3 and 5. A chain of one
// step fills slot 1 only; steps beyond five are not printed. So a printed note shows the
// chain's first step on the left (slot 1) and its final approval on the right (slot 4).
//
// Per slot: auth_type_nameN the step's name, user_fullnameN who signed it (auth_by_name)
// or, while it is not signed, who is to sign it (emp_name), job_pos_nameN the job position,
// auth_dateN when it was signed. auth_urlN stays empty: the rows carry no signature image.

#include "host/LirkExport.h"

#include <QList>

namespace lirk {

class TRecordSet;

namespace TSignatureSlots {

inline constexpr int kSlotCount = 5;

/// Declares the 25 fields of a signature set in their order: auth_type_nameN,
/// user_fullnameN, job_pos_nameN, auth_urlN for N = 1..5, then auth_date1..auth_date5.
LIRK_EXPORT void DeclareFields(TRecordSet& signSet);

/// The slot (1..5) of each authorization row, by row index; 0 for a row not printed.
LIRK_EXPORT QList<int> SlotsOf(const TRecordSet& authSet);

/// Replaces the rows of signSet with one record holding the slots filled from authSet.
/// False, with the reason in signSet's LastError(), when signSet refuses the record.
LIRK_EXPORT bool Fill(const TRecordSet& authSet, TRecordSet& signSet);

} // namespace TSignatureSlots
} // namespace lirk
