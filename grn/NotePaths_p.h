#pragma once
// The backend paths the goods receipt notes screen calls, in one place. Each is relative to
// the host's base address and starts with "/"; placeholders in braces are filled from the
// parameter bag's path parameters.

#include <QString>

namespace grn {

/// The note list (GET) and the creation of a note (POST).
inline const QString kNotesPath = QStringLiteral("/vek/v1/trans/grn");
/// One note: its document (GET), its update (PATCH) and its deletion (DELETE).
inline const QString kNotePath = QStringLiteral("/vek/v1/trans/grn/{grn_id}");
/// Every status change of a note: the direct change (Open, Release) and the approval steps.
inline const QString kNoteStatusPath = QStringLiteral("/vek/v1/trans/grn/{grn_id}/status");
/// The inspection request of a released note.
inline const QString kNoteInspectionPath = QStringLiteral("/vek/v1/trans/grn/{grn_id}/inspection");
inline const QString kLocationsPath = QStringLiteral("/dru/v1/master/locations");
inline const QString kProjectLookupPath = QStringLiteral("/zu/v1/lookup/project-cc");
inline const QString kEmployeesPath = QStringLiteral("/pon/v1/master/employees");
/// Approved purchase orders with something left to receive, and one order's lines.
inline const QString kOrderBrowsePath = QStringLiteral("/vek/v1/trans/grn/po/browse");
inline const QString kOrderItemsPath = QStringLiteral("/vek/v1/trans/grn/po/items");
/// A project's default authorization chain.
inline const QString kDefaultChainPath = QStringLiteral("/kel/v1/master/tr-auth/default");
/// What each purchase-order line has received so far.
inline const QString kReceiptStatusPath = QStringLiteral("/vek/v1/trans/grn/status/list");
/// A note's files (%1: the note's id); one file is this path, "/", its id.
inline const QString kNoteFilesPath = QStringLiteral("/vek/v1/trans/grn/%1/attachments");

} // namespace grn
