#pragma once
// Langresu: the host's language texts, read by identifier at the moment of use.
//
// Every identifier has a text in every language of Languages(); the current language is
// process-wide and starts as English. Composite captions are built by the caller
// (for example Text(_sHeaderGRN) + "/" + Text(_sLabelAdd)).

#include "host/LirkExport.h"
#include "host/lang/TLanguageNotifier.h"

#include <QString>
#include <QStringList>

namespace lirk::Langresu {

enum TTextId {
    // headers
    _sHeaderGRN,
    // labels
    _sLabelAction,
    _sLabelAdd,
    _sLabelAddNewItem,
    _sLabelAuthorization,
    _sLabelBrowse,
    _sLabelCCProjectNo,
    _sLabelDeleteItem,
    _sLabelDeliveryLocation,
    _sLabelDetail,
    _sLabelEdit,
    _sLabelEmpName,
    _sLabelEmpNo,
    _sLabelFromDate,
    _sLabelItemCode,
    _sLabelItemDetails,
    _sLabelItemName,
    _sLabelItems,
    _sLabelNoteInspect,
    _sLabelPODate,
    _sLabelPONo,
    _sLabelPOStatus,
    _sLabelPrjName,
    _sLabelPrjNo,
    _sLabelQty,
    _sLabelReceivedBy,
    _sLabelReview,
    _sLabelStatus,
    _sLabelTo,
    _sLabelUoM,
    _sLabelVendorCode,
    _sLabelVendorName,
    _sLabelAll,
    _sLabelNotReceived,
    _sLabelPartlyReceived,
    _sLabelFullyReceived,
    _sLabelWaitingForMe,
    // the shell's session
    _sMsgWaitingForServer,
    _sMsgSessionEnded,
    _sLabelLogInAsAnother,
    _sMsgServerAddressInvalid,
    _sLabelWindowTitle, // "%1": the user, "%2": the server
    _sLabelLogIn,
    _sLabelServer,
    _sLabelUserName,
    _sLabelPassword,
    _sMsgLoginRefused,
    // messages
    _sErrEmpty,
    _sErrNoSuchOrder,
    _sMsgApproved,
    _sMsgCompleted,
    _sMsgInspect,
    _sMsgInspectConfirm,
    _sMsgReviewed,
    _sMsgChangedMeanwhile,
    _sMsgDiscardChanges,
    _sMsgSavedByEarlierAttempt,
    _sMsgSaveAgainIsSafe,
    _sMsgSaveStillRunning,
    _sMsgSavedBeforeChanges,
    _sMsgOverReceipt,
    _sMsgOverReceiptLine, // %1 item, %2 ordered, %3 on other notes, %4 on this note, %5 still allowed
    _sMsgSaveChangesFirst,
    _sMsgSaveAnswerUnreadable,
    // who may take a workflow step the user may not
    _sHintStepTakers, // "%1": who may, joined by _sHintOr
    _sHintClerkOrAdministrator,
    _sHintAdministrator,
    _sHintOr,
    // labels for received goods
    _sLabelLabels,
    _sLabelLabelPerLine,
    _sLabelLabelPerUnit,
    _sLabelLabelLot,
    _sLabelLabelExpiry,
    _sMsgNoLabels,
    _sMsgTooManyLabels, // %1 labels asked for, %2 the most one print takes
    // the host's own captions: CRUD actions, search, page bar, browse dialog
    _sLabelDelete,
    _sLabelSave,
    _sLabelCancel,
    _sLabelDiscard,
    _sLabelSearch,
    _sLabelSearchBy, // "%1": the searched fields, joined by ", "
    _sLabelPage,
    _sLabelRows,
    _sLabelPageOf, // "%1": the number of pages
    _sLabelTotalRecords, // "%1": the number of records
    _sLabelSelect,
    _sLabelAddItem,
    _sLabelAddAll,
    _sLabelClose,
    // the approval prompt
    _sLabelApprove,
    _sLabelReject,
    _sLabelApprovalComment,
    _sLabelRejectReason,
    _sLabelApprovalNote, // "%1": the note's reference
    _sMsgStepNotYours,
    _sMsgStepMovedOn,
    // the captions of the screens, the shell, message boxes and the preview window
    _sTitleGoodsReceive,
    _sLabelBack,
    _sLabelViewLogs,
    _sLabelOpen,
    _sLabelRelease,
    _sLabelCreateInspection,
    _sLabelInspectionComplete,
    _sLabelTrackStatus,
    _sLabelPrint,
    _sLabelTransaction,
    _sLabelMaterialInspection,
    _sLabelReload,
    _sLabelOpenNote,
    _sLabelCCProjectNoFilter,
    _sTipChooseCCProject,
    _sTipClear,
    _sTipChoosePO,
    _sTipChooseEmployee,
    _sLabelGRNDate,
    _sLabelVendor,
    _sLabelTotal,
    _sLabelUpdatedDate,
    _sLabelUpdatedBy,
    _sLabelDated,
    _sLabelSupplier,
    _sLabelDelvDate,
    _sLabelDelvNo,
    _sLabelNoted,
    _sLabelInspect,
    _sLabelCode,
    _sLabelSpecification,
    _sLabelQtyRejected,
    _sLabelQtyAccepted,
    _sLabelExpireDate,
    _sLabelHeatLotBatchNo,
    _sLabelUnitPrice,
    _sLabelInspectRemarks,
    _sLabelDate,
    _sLabelNote,
    _sLabelAuthType,
    _sLabelJobPosition,
    _sLabelAuthBy,
    _sLabelAuthDate,
    _sLabelComment,
    _sLabelType,
    _sLabelGRQty,
    _sLabelDeliveryDate,
    _sLabelRemarks,
    _sTitleGoodsReceiptReport,
    _sLabelSummaryByProject,
    _sLabelSummaryByVendor,
    _sLabelGRNDetails,
    _sLabelPeriodColon,
    _sLabelMonthPeriod,
    _sLabelYearPeriod,
    _sLabelFromColon,
    _sLabelToColon,
    _sLabelMonthColon,
    _sLabelYearColon,
    _sLabelProjectNoCCColon,
    _sLabelVendorColon,
    _sTipChooseProject,
    _sTipChooseVendor,
    _sTipClearProject,
    _sTipClearVendor,
    _sMenuInventory,
    _sMenuLanguage,
    _sMenuExit,
    _sMsgReady,
    _sLabelGoodsReceiptReport,
    _sMsgNoSuchScreen,
    _sTitleInformation,
    _sTitleError,
    _sTitleConfirmation,
    _sLabelYes,
    _sLabelNo,
    _sLabelOK,
    _sMsgDataSaved,
    _sMsgDataDeleted,
    _sMsgDataUpdated,
    _sMsgProcessDone,
    _sMsgDataOpened,
    _sMsgDataReleased,
    _sMsgDataSent,
    _sMsgNoDataFound,
    _sMsgConfirmSave,
    _sMsgConfirmDelete,
    _sMsgConfirmCancel,
    _sMsgConfirmClose,
    _sMsgConfirmRelease,
    _sMsgConfirmOpen,
    _sMsgConfirmProcess,
    _sLabelFind,
    _sLabelStop,
    _sLabelFitWidth,
    _sLabelFitPage,
    _sLabelPageNumber,
    _sMsgSheetOne,
    _sMsgSheets,
    _sMsgLayingOutSoFar,
    _sMsgLayoutStopped,
    _sMsgLayingOut,
    _sMsgNotFound,
    _sLabelOrdered,
    _sLabelReceived,
    _sLabelRemaining,
    _sLabelPrintDots,
    _sLabelPageSetup,
    _sLabelSaveAs,
    _sLabelFindDots,
    _sLabelCopy,
    _sLabelFirstPage,
    _sLabelPreviousPage,
    _sLabelNextPage,
    _sLabelLastPage,
    _sLabelZoomIn,
    _sLabelZoomOut,
    _sLabelExportPdf,
    _sLabelExportXlsx,
    _sLabelExportXlsxData,
    _sLabelExportCsv,
    _sLabelExportCsvPrinted,
    _sLabelSavePng,
    // the report screen's months ("Februay" is the English list's own spelling)
    _sMonthJanuary,
    _sMonthFebruary,
    _sMonthMarch,
    _sMonthApril,
    _sMonthMay,
    _sMonthJune,
    _sMonthJuly,
    _sMonthAugust,
    _sMonthSeptember,
    _sMonthOctober,
    _sMonthNovember,
    _sMonthDecember,
    // receiving at the dock: scanning, lots, the order line beside each line
    _sLabelScan,
    _sLabelSplitLine,
    _sLabelQtyOrdered,
    _sLabelQtyBefore,
    _sLabelQtyRemaining,
    _sMsgScanReceived, // %1 item, %2 the quantity added, %3 the line's quantity now
    _sMsgScanNotOnOrder, // %1 what was scanned, %2 the order number
    _sMsgScanBadCheckDigit, // %1 what was scanned
    _sMsgScanUnknownAi, // %1 the identifier
    _sMsgScanBadElement, // %1 the identifier
    _sMsgScanBadDate, // %1 the identifier
    _sMsgScanNoItem,
    _sMsgScanPastOrder, // %1 item, %2 asked, %3 still allowed
    _sMsgScanNoOrder,
    _sMsgScanRefused, // %1 why
    _sMsgScanOrderUnread,
    _sLabelCopyToNew,
    _sMsgCopyCut,
    _sLabelAttachments,
    _sLabelAddFile,
    _sLabelOpenFile,
    _sLabelRemoveFile,
    _sMsgAttachSaveFirst,
    _sMsgAttachHint,
    _sMsgAttachTooLarge, // %1 the file's name
    _sMsgAttachWrongType, // %1 the file's name

    TextIdCount // not a text: the number of identifiers
};

/// The text in the current language.
LIRK_EXPORT QString Text(TTextId id);
/// The text in the given language; empty for an unknown language or identifier.
LIRK_EXPORT QString TextIn(TTextId id, const QString& language);
/// The identifier as written in code ("_sHeaderGRN"), for logs and tests.
LIRK_EXPORT const char* Name(TTextId id);

/// Switches the language ("en" or "id"); false and no change for any other code. The
/// notifier's languageChanged is emitted only when the language really changes.
LIRK_EXPORT bool SetLanguage(const QString& code);
LIRK_EXPORT QString Language();
LIRK_EXPORT QStringList Languages();
/// The language's own name, as a language menu shows it ("English", "Bahasa Indonesia").
LIRK_EXPORT QString LanguageName(const QString& code);

LIRK_EXPORT TLanguageNotifier* Notifier();

} // namespace lirk::Langresu
