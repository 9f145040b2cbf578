/*
 * Turns a text identifier into a caption in English or Indonesian, from a table compiled into the
 * program. A lookup takes the identifier as an index into the table, then picks the column by
 * language code and decodes it to a QString. That works without a search only because a
 * compile-time check ties the row order to the enumeration. The current language is one
 * process-wide string, changed through SetLanguage alone, which checks the code, stores it and
 * then signals the change. Texts are handed out as copies, so a caption already on screen stays in
 * the old language until its owner reads it again on that signal.
 */
#include "host/lang/Langresu.h"

#include <array>

namespace lirk::Langresu {
namespace {

// One table row. The rows are filled by position, and three of the four members share the type
// const char*, so reordering them here without changing LIRK_TEXT would still compile and would
// swap names or languages unnoticed.
struct TTextRow {
    // Repeats the row's own index. Lookups don't read it; it is there so that
    // RowsFollowTheEnumeration can compare it with the row's position.
    TTextId Id;
    // The identifier's spelling, made by the macro from the same token as Id, so the two can't
    // drift apart when an identifier is renamed.
    const char* Name;
    // Held as UTF-8 bytes, since some texts go beyond ASCII ("…", "—"); TextIn decodes them.
    // Markers such as %1 and the & of menu captions are stored and returned as they stand, so
    // filling in the values is left to the caller.
    const char* English;
    // Must carry the same %1, %2 markers as the English text, because a caller fills them in
    // without knowing which language it got. Their order in the sentence may differ, as the
    // numbers tell them apart. Nothing at compile time compares the two texts.
    const char* Indonesian;
};

// Builds a row from one mention of the identifier: id gives the enumerator and #id its spelling.
// LIRK_TEXT(_sLabelAdd, "Add", "Tambah") becomes TTextRow { _sLabelAdd, "_sLabelAdd", "Add",
// "Tambah" }. A long text may be split into adjacent string literals without a comma between them:
// the compiler joins them, and they still count as one macro argument. A comma inside the quotes
// does not split an argument either.
#define LIRK_TEXT(id, en, in)                                                                                          \
    TTextRow                                                                                                           \
    {                                                                                                                  \
        id, #id, en, in                                                                                                \
    }

// One row per identifier, in the order of the enumeration (checked below).
constexpr std::array kTexts {
    LIRK_TEXT(_sHeaderGRN, "Goods Receipt Notes", "Nota Penerimaan Barang"),
    LIRK_TEXT(_sLabelAction, "Action", "Aksi"),
    LIRK_TEXT(_sLabelAdd, "Add", "Tambah"),
    LIRK_TEXT(_sLabelAddNewItem, "Add Item", "Tambah Barang"),
    LIRK_TEXT(_sLabelAuthorization, "Authorization", "Otorisasi"),
    LIRK_TEXT(_sLabelBrowse, "Browse", "Telusuri"),
    LIRK_TEXT(_sLabelCCProjectNo, "CC/Project No.", "No. CC/Proyek"),
    LIRK_TEXT(_sLabelDeleteItem, "Delete Item", "Hapus Barang"),
    LIRK_TEXT(_sLabelDeliveryLocation, "Delivery Location", "Lokasi Kirim"),
    LIRK_TEXT(_sLabelDetail, "Detail", "Rincian"),
    LIRK_TEXT(_sLabelEdit, "Edit", "Ubah"),
    LIRK_TEXT(_sLabelEmpName, "Employee Name", "Nama Karyawan"),
    LIRK_TEXT(_sLabelEmpNo, "Employee No.", "No. Karyawan"),
    LIRK_TEXT(_sLabelFromDate, "From Date", "Dari Tanggal"),
    LIRK_TEXT(_sLabelItemCode, "Item Code", "Kode Barang"),
    LIRK_TEXT(_sLabelItemDetails, "Item Details", "Rincian Barang"),
    LIRK_TEXT(_sLabelItemName, "Item Name", "Nama Barang"),
    LIRK_TEXT(_sLabelItems, "Items", "Barang"),
    LIRK_TEXT(_sLabelNoteInspect, "Inspection Note", "Catatan Inspeksi"),
    LIRK_TEXT(_sLabelPODate, "PO Date", "Tanggal PO"),
    LIRK_TEXT(_sLabelPONo, "PO No.", "No. PO"),
    LIRK_TEXT(_sLabelPOStatus, "PO Receipt Status", "Status Penerimaan PO"),
    LIRK_TEXT(_sLabelPrjName, "Project Name", "Nama Proyek"),
    LIRK_TEXT(_sLabelPrjNo, "Project No.", "No. Proyek"),
    LIRK_TEXT(_sLabelQty, "Qty", "Jumlah"),
    LIRK_TEXT(_sLabelReceivedBy, "Received By", "Diterima Oleh"),
    LIRK_TEXT(_sLabelReview, "Review", "Tinjau"),
    LIRK_TEXT(_sLabelStatus, "Status", "Status"),
    LIRK_TEXT(_sLabelTo, "to", "s/d"),
    LIRK_TEXT(_sLabelUoM, "UoM", "Satuan"),
    LIRK_TEXT(_sLabelVendorCode, "Vendor Code", "Kode Pemasok"),
    LIRK_TEXT(_sLabelVendorName, "Vendor Name", "Nama Pemasok"),
    LIRK_TEXT(_sLabelAll, "All", "Semua"),
    LIRK_TEXT(_sLabelNotReceived, "Not Received", "Belum Diterima"),
    LIRK_TEXT(_sLabelPartlyReceived, "Partly Received", "Diterima Sebagian"),
    LIRK_TEXT(_sLabelFullyReceived, "Fully Received", "Diterima Penuh"),
    LIRK_TEXT(_sLabelWaitingForMe, "Waiting for me", "Menunggu saya"),
    LIRK_TEXT(_sMsgWaitingForServer, "Waiting for the server…", "Menunggu server…"),
    LIRK_TEXT(_sMsgSessionEnded,
        "Your session has ended. Log in again to go on: what you were doing is kept and is sent once you are in.",
        "Sesi Anda telah berakhir. Masuk lagi untuk melanjutkan: pekerjaan Anda tetap ada dan dikirim setelah Anda "
        "masuk."),
    LIRK_TEXT(_sLabelLogInAsAnother, "Log in as another user…", "Masuk sebagai pengguna lain…"),
    LIRK_TEXT(_sMsgServerAddressInvalid, "The server address must be like http://host:port (http or https).",
        "Alamat server harus seperti http://host:port (http atau https)."),
    LIRK_TEXT(_sLabelWindowTitle, "Lirk — %1 on %2", "Lirk — %1 di %2"),
    LIRK_TEXT(_sLabelLogIn, "Log in", "Masuk"),
    LIRK_TEXT(_sLabelServer, "Server", "Server"),
    LIRK_TEXT(_sLabelUserName, "User name", "Nama pengguna"),
    LIRK_TEXT(_sLabelPassword, "Password", "Kata sandi"),
    LIRK_TEXT(
        _sMsgLoginRefused, "The user name or the password is not right.", "Nama pengguna atau kata sandi tidak benar."),
    LIRK_TEXT(_sErrEmpty, "must not be empty", "tidak boleh kosong"),
    LIRK_TEXT(_sErrNoSuchOrder,
        "names no purchase order taken yet: press Enter to look it up, or choose one with the … button",
        "belum menunjuk pesanan pembelian: tekan Enter untuk mencarinya, atau pilih dengan tombol …"),
    LIRK_TEXT(_sMsgApproved, "The goods receipt note has been approved.", "Nota penerimaan barang telah disetujui."),
    LIRK_TEXT(_sMsgCompleted, "The process has been completed.", "Proses telah selesai."),
    LIRK_TEXT(_sMsgInspect, "The inspection has been created.", "Inspeksi telah dibuat."),
    LIRK_TEXT(_sMsgInspectConfirm, "Create an inspection for this goods receipt note?",
        "Buat inspeksi untuk nota penerimaan barang ini?"),
    LIRK_TEXT(_sMsgReviewed, "The goods receipt note has been reviewed.", "Nota penerimaan barang telah ditinjau."),
    LIRK_TEXT(_sMsgChangedMeanwhile,
        "Someone else changed this note after you opened it, so your changes were not saved and nothing of "
        "theirs was overwritten. Your changes are still on the screen: note them down, press Cancel, open "
        "the note again and enter them there.",
        "Orang lain telah mengubah nota ini setelah Anda membukanya, sehingga perubahan Anda tidak disimpan dan "
        "tidak ada perubahan mereka yang tertimpa. Perubahan Anda masih ada di layar: catat, tekan Batal, buka "
        "kembali nota ini dan masukkan perubahan tersebut di sana."),
    LIRK_TEXT(_sMsgDiscardChanges, "This note has changes that are not saved. Close it and lose them?",
        "Nota ini memiliki perubahan yang belum disimpan. Tutup dan buang perubahan tersebut?"),
    LIRK_TEXT(_sMsgSavedByEarlierAttempt,
        "The note had already been saved by your earlier attempt, whose answer was lost on the way. "
        "It was saved once, not twice.",
        "Nota ini sudah tersimpan oleh percobaan Anda sebelumnya, yang jawabannya hilang di jalan. "
        "Nota disimpan satu kali, tidak dua kali."),
    LIRK_TEXT(_sMsgSaveAgainIsSafe,
        "It is not known whether the note was saved. Press Save again: the note is sent with the same mark, "
        "so it is saved only once.",
        "Tidak diketahui apakah nota sudah tersimpan. Tekan Simpan lagi: nota dikirim dengan tanda yang sama, "
        "sehingga hanya tersimpan satu kali."),
    LIRK_TEXT(_sMsgSaveStillRunning,
        "Your earlier attempt to save this note is still being processed. Wait a moment, then press Save again.",
        "Percobaan Anda sebelumnya untuk menyimpan nota ini masih diproses. Tunggu sebentar, lalu tekan Simpan "
        "lagi."),
    LIRK_TEXT(_sMsgSavedBeforeChanges,
        "This note had already been saved by your earlier attempt, as it was before your last changes; those "
        "changes were not saved. Press Cancel, open the note from the list and enter them there.",
        "Nota ini sudah tersimpan oleh percobaan Anda sebelumnya, seperti sebelum perubahan terakhir Anda; "
        "perubahan tersebut tidak disimpan. Tekan Batal, buka nota dari daftar dan masukkan perubahan di sana."),
    LIRK_TEXT(_sMsgOverReceipt,
        "This note receives more than the purchase order allows, so it was not saved. Your entries are still on "
        "the screen: lower these quantities and save again.",
        "Nota ini menerima lebih dari yang diizinkan pesanan pembelian, sehingga tidak disimpan. Isian Anda masih "
        "ada di layar: kurangi jumlah berikut lalu simpan lagi."),
    LIRK_TEXT(_sMsgOverReceiptLine,
        "%1: ordered %2, already received %3 on other notes, %4 on this note; at most %5 can be received here.",
        "%1: dipesan %2, sudah diterima %3 pada nota lain, %4 pada nota ini; paling banyak %5 dapat diterima di sini."),
    LIRK_TEXT(_sMsgSaveChangesFirst, "Save changes first?", "Simpan perubahan terlebih dahulu?"),
    LIRK_TEXT(_sMsgSaveAnswerUnreadable,
        "The server's answer could not be read, so it is not known whether the note was saved. Everything you "
        "typed is still here: press Save again; the note is sent with the same mark, so it is saved only once.",
        "Jawaban server tidak dapat dibaca, sehingga tidak diketahui apakah nota sudah tersimpan. Semua yang Anda "
        "ketik masih ada di sini: tekan Simpan lagi; nota dikirim dengan tanda yang sama, sehingga hanya tersimpan "
        "satu kali."),
    LIRK_TEXT(
        _sHintStepTakers, "Only %1 may take this step now.", "Hanya %1 yang dapat mengambil langkah ini sekarang."),
    LIRK_TEXT(
        _sHintClerkOrAdministrator, "a receiving clerk or an administrator", "petugas penerimaan atau administrator"),
    LIRK_TEXT(_sHintAdministrator, "an administrator", "administrator"),
    LIRK_TEXT(_sHintOr, " or ", " atau "),
    LIRK_TEXT(_sLabelLabels, "Labels", "Label"),
    LIRK_TEXT(_sLabelLabelPerLine, "One per Line", "Satu per Baris"),
    LIRK_TEXT(_sLabelLabelPerUnit, "One per Unit", "Satu per Unit"),
    LIRK_TEXT(_sLabelLabelLot, "Lot", "No. Lot"),
    LIRK_TEXT(_sLabelLabelExpiry, "Expiry", "Kedaluwarsa"),
    LIRK_TEXT(_sMsgNoLabels, "No line of this note has a received quantity to label.",
        "Tidak ada baris nota ini dengan jumlah diterima untuk diberi label."),
    LIRK_TEXT(_sMsgTooManyLabels, "That makes %1 labels, more than one print takes (%2). Print one label per line.",
        "Itu menjadi %1 label, lebih dari satu kali cetak (%2). Cetak satu label per baris."),
    LIRK_TEXT(_sLabelDelete, "Delete", "Hapus"),
    LIRK_TEXT(_sLabelSave, "Save", "Simpan"),
    LIRK_TEXT(_sLabelCancel, "Cancel", "Batal"),
    LIRK_TEXT(_sLabelDiscard, "Discard", "Buang"),
    LIRK_TEXT(_sLabelSearch, "Search", "Cari"),
    LIRK_TEXT(_sLabelSearchBy, "Search by %1", "Cari berdasarkan %1"),
    LIRK_TEXT(_sLabelPage, "Page", "Halaman"),
    LIRK_TEXT(_sLabelRows, "Rows:", "Baris:"),
    LIRK_TEXT(_sLabelPageOf, "of %1", "dari %1"),
    LIRK_TEXT(_sLabelTotalRecords, "Total : %1 records", "Total : %1 data"),
    LIRK_TEXT(_sLabelSelect, "Select", "Pilih"),
    LIRK_TEXT(_sLabelAddItem, "Add", "Tambah"),
    LIRK_TEXT(_sLabelAddAll, "Add All", "Tambah Semua"),
    LIRK_TEXT(_sLabelClose, "Close", "Tutup"),
    LIRK_TEXT(_sLabelApprove, "Approve", "Setujui"),
    LIRK_TEXT(_sLabelReject, "Reject", "Tolak"),
    LIRK_TEXT(_sLabelApprovalComment, "Comment (optional)", "Komentar (opsional)"),
    LIRK_TEXT(_sLabelRejectReason, "Reason for the rejection (required)", "Alasan penolakan (wajib)"),
    LIRK_TEXT(_sLabelApprovalNote, "Document: %1", "Dokumen: %1"),
    LIRK_TEXT(_sMsgStepNotYours,
        "This step is not yours to take: the document's authorization chain names someone else for it. "
        "Nothing was changed.",
        "Langkah ini bukan bagian Anda: rantai otorisasi dokumen menunjuk orang lain untuk langkah ini. "
        "Tidak ada yang diubah."),
    LIRK_TEXT(_sMsgStepMovedOn,
        "The document has moved on since you opened it (someone else has taken a step on it), so this step "
        "was not taken and nothing was changed. Open the document again to see where it stands.",
        "Dokumen telah berubah sejak Anda membukanya (orang lain telah mengambil langkah), sehingga langkah ini "
        "tidak diambil dan tidak ada yang diubah. Buka kembali dokumen untuk melihat statusnya."),
    LIRK_TEXT(_sTitleGoodsReceive, "Goods Receive", "Penerimaan Barang"),
    LIRK_TEXT(_sLabelBack, "Back", "Kembali"),
    LIRK_TEXT(_sLabelViewLogs, "View Logs", "Lihat Log"),
    LIRK_TEXT(_sLabelOpen, "Open", "Buka"),
    LIRK_TEXT(_sLabelRelease, "Release", "Rilis"),
    LIRK_TEXT(_sLabelCreateInspection, "Create Inspection", "Buat Inspeksi"),
    LIRK_TEXT(_sLabelInspectionComplete, "Inspection Complete", "Inspeksi Selesai"),
    LIRK_TEXT(_sLabelTrackStatus, "Track Status", "Lacak Status"),
    LIRK_TEXT(_sLabelPrint, "Print", "Cetak"),
    LIRK_TEXT(_sLabelTransaction, "Transaction", "Transaksi"),
    LIRK_TEXT(_sLabelMaterialInspection, "Material Inspection", "Inspeksi Material"),
    LIRK_TEXT(_sLabelReload, "Reload", "Muat Ulang"),
    LIRK_TEXT(_sLabelOpenNote, "Open the note", "Buka nota"),
    LIRK_TEXT(_sLabelCCProjectNoFilter, "CC/Project no.", "No. CC/Proyek"),
    LIRK_TEXT(_sTipChooseCCProject, "Choose a CC/project", "Pilih CC/proyek"),
    LIRK_TEXT(_sTipClear, "Clear", "Kosongkan"),
    LIRK_TEXT(_sTipChoosePO, "Choose the purchase order", "Pilih pesanan pembelian"),
    LIRK_TEXT(_sTipChooseEmployee, "Choose the employee", "Pilih karyawan"),
    LIRK_TEXT(_sLabelGRNDate, "GRN Date", "Tanggal GRN"),
    LIRK_TEXT(_sLabelVendor, "Vendor", "Pemasok"),
    LIRK_TEXT(_sLabelTotal, "Total", "Total"),
    LIRK_TEXT(_sLabelUpdatedDate, "Updated Date", "Tanggal Diubah"),
    LIRK_TEXT(_sLabelUpdatedBy, "Updated By", "Diubah Oleh"),
    LIRK_TEXT(_sLabelDated, "Dated", "Tanggal"),
    LIRK_TEXT(_sLabelSupplier, "Supplier", "Pemasok"),
    LIRK_TEXT(_sLabelDelvDate, "Delevery Date", "Tgl. Kirim"),
    LIRK_TEXT(_sLabelDelvNo, "Delevery No.", "No. Surat Jalan"),
    LIRK_TEXT(_sLabelNoted, "Noted", "Catatan"),
    LIRK_TEXT(_sLabelInspect, "Inspect", "Inspeksi"),
    LIRK_TEXT(_sLabelCode, "Code", "Kode"),
    LIRK_TEXT(_sLabelSpecification, "Specification", "Spesifikasi"),
    LIRK_TEXT(_sLabelQtyRejected, "Qty Rejected", "Jumlah Ditolak"),
    LIRK_TEXT(_sLabelQtyAccepted, "Qty Accepted", "Jumlah Diterima"),
    LIRK_TEXT(_sLabelExpireDate, "Expire Date", "Tanggal Kedaluwarsa"),
    LIRK_TEXT(_sLabelHeatLotBatchNo, "Heat No./Lot No./Batch No.", "No. Heat/No. Lot/No. Batch"),
    LIRK_TEXT(_sLabelUnitPrice, "Unit Price", "Harga Satuan"),
    LIRK_TEXT(_sLabelInspectRemarks, "Inspect Remarks", "Keterangan Inspeksi"),
    LIRK_TEXT(_sLabelDate, "Date", "Tanggal"),
    LIRK_TEXT(_sLabelNote, "Note", "Catatan"),
    LIRK_TEXT(_sLabelAuthType, "Auth Type", "Jenis Otorisasi"),
    LIRK_TEXT(_sLabelJobPosition, "Job Position", "Jabatan"),
    LIRK_TEXT(_sLabelAuthBy, "Auth By", "Diotorisasi Oleh"),
    LIRK_TEXT(_sLabelAuthDate, "Auth Date", "Tanggal Otorisasi"),
    LIRK_TEXT(_sLabelComment, "Comment", "Komentar"),
    LIRK_TEXT(_sLabelType, "Type", "Jenis"),
    LIRK_TEXT(_sLabelGRQty, "GR Qty", "Jumlah GR"),
    LIRK_TEXT(_sLabelDeliveryDate, "Delivery Date", "Tanggal Pengiriman"),
    LIRK_TEXT(_sLabelRemarks, "Remarks", "Keterangan"),
    LIRK_TEXT(_sTitleGoodsReceiptReport, "Goods Receipt Report", "Laporan Penerimaan Barang"),
    LIRK_TEXT(_sLabelSummaryByProject, "GRN Summary By Project", "Ringkasan GRN per Proyek"),
    LIRK_TEXT(_sLabelSummaryByVendor, "GRN Summary By Vendor", "Ringkasan GRN per Pemasok"),
    LIRK_TEXT(_sLabelGRNDetails, "GRN Details", "Rincian GRN"),
    LIRK_TEXT(_sLabelPeriodColon, "Period:", "Periode:"),
    LIRK_TEXT(_sLabelMonthPeriod, "Month", "Bulan"),
    LIRK_TEXT(_sLabelYearPeriod, "Year", "Tahun"),
    LIRK_TEXT(_sLabelFromColon, "From:", "Dari:"),
    LIRK_TEXT(_sLabelToColon, "To:", "Sampai:"),
    LIRK_TEXT(_sLabelMonthColon, "Month:", "Bulan:"),
    LIRK_TEXT(_sLabelYearColon, "Year:", "Tahun:"),
    LIRK_TEXT(_sLabelProjectNoCCColon, "Project No/CC:", "No. Proyek/CC:"),
    LIRK_TEXT(_sLabelVendorColon, "Vendor:", "Pemasok:"),
    LIRK_TEXT(_sTipChooseProject, "Choose the project", "Pilih proyek"),
    LIRK_TEXT(_sTipChooseVendor, "Choose the vendor", "Pilih pemasok"),
    LIRK_TEXT(_sTipClearProject, "Clear the project", "Kosongkan proyek"),
    LIRK_TEXT(_sTipClearVendor, "Clear the vendor", "Kosongkan pemasok"),
    LIRK_TEXT(_sMenuInventory, "&Inventory", "&Persediaan"),
    LIRK_TEXT(_sMenuLanguage, "&Language", "&Bahasa"),
    LIRK_TEXT(_sMenuExit, "E&xit", "&Keluar"),
    LIRK_TEXT(_sMsgReady, "Ready", "Siap"),
    LIRK_TEXT(_sLabelGoodsReceiptReport, "Goods Receipt Report", "Laporan Penerimaan Barang"),
    LIRK_TEXT(_sMsgNoSuchScreen, "There is no screen named %1.", "Tidak ada layar bernama %1."),
    LIRK_TEXT(_sTitleInformation, "Information", "Informasi"),
    LIRK_TEXT(_sTitleError, "Error", "Kesalahan"),
    LIRK_TEXT(_sTitleConfirmation, "Confirmation", "Konfirmasi"),
    LIRK_TEXT(_sLabelYes, "Yes", "Ya"),
    LIRK_TEXT(_sLabelNo, "No", "Tidak"),
    LIRK_TEXT(_sLabelOK, "OK", "OK"),
    LIRK_TEXT(_sMsgDataSaved, "Data has been saved successfully.", "Data telah berhasil disimpan."),
    LIRK_TEXT(_sMsgDataDeleted, "Data has been deleted successfully.", "Data telah berhasil dihapus."),
    LIRK_TEXT(_sMsgDataUpdated, "Data has been updated successfully.", "Data telah berhasil diperbarui."),
    LIRK_TEXT(_sMsgProcessDone, "The process has been completed successfully.", "Proses telah berhasil diselesaikan."),
    LIRK_TEXT(
        _sMsgDataOpened, "The document has been set back to open.", "Dokumen telah dikembalikan ke status terbuka."),
    LIRK_TEXT(_sMsgDataReleased, "The document has been released.", "Dokumen telah dirilis."),
    LIRK_TEXT(_sMsgDataSent, "Data has been sent successfully.", "Data telah berhasil dikirim."),
    LIRK_TEXT(_sMsgNoDataFound, "No data found.", "Data tidak ditemukan."),
    LIRK_TEXT(_sMsgConfirmSave, "Do you want to save this data?", "Apakah Anda ingin menyimpan data ini?"),
    LIRK_TEXT(_sMsgConfirmDelete, "Are you sure you want to delete this data?",
        "Apakah Anda yakin ingin menghapus data ini?"),
    LIRK_TEXT(
        _sMsgConfirmCancel, "Do you want to cancel your changes?", "Apakah Anda ingin membatalkan perubahan Anda?"),
    LIRK_TEXT(_sMsgConfirmClose, "Do you want to close this screen?", "Apakah Anda ingin menutup layar ini?"),
    LIRK_TEXT(_sMsgConfirmRelease, "Do you want to release this document?", "Apakah Anda ingin merilis dokumen ini?"),
    LIRK_TEXT(_sMsgConfirmOpen, "Do you want to set this document back to open?",
        "Apakah Anda ingin mengembalikan dokumen ini ke status terbuka?"),
    LIRK_TEXT(
        _sMsgConfirmProcess, "Do you want to continue with this process?", "Apakah Anda ingin melanjutkan proses ini?"),
    LIRK_TEXT(_sLabelFind, "Find:", "Cari:"),
    LIRK_TEXT(_sLabelStop, "Stop", "Berhenti"),
    LIRK_TEXT(_sLabelFitWidth, "Fit Width", "Sesuaikan Lebar"),
    LIRK_TEXT(_sLabelFitPage, "Fit Page", "Sesuaikan Halaman"),
    LIRK_TEXT(_sLabelPageNumber, "Page %1", "Halaman %1"),
    LIRK_TEXT(_sMsgSheetOne, "1 sheet", "1 lembar"),
    LIRK_TEXT(_sMsgSheets, "%1 sheets", "%1 lembar"),
    LIRK_TEXT(
        _sMsgLayingOutSoFar, "Laying out the report: %1 sheets so far...", "Menyusun laporan: %1 lembar sejauh ini..."),
    LIRK_TEXT(_sMsgLayoutStopped, "Layout stopped at %1 sheets.", "Penyusunan berhenti pada %1 lembar."),
    LIRK_TEXT(_sMsgLayingOut, "Laying out the report...", "Menyusun laporan..."),
    LIRK_TEXT(_sMsgNotFound, "Not found", "Tidak ditemukan"),
    LIRK_TEXT(_sLabelOrdered, "Ordered", "Dipesan"),
    LIRK_TEXT(_sLabelReceived, "Received", "Diterima"),
    LIRK_TEXT(_sLabelRemaining, "Remaining", "Sisa"),
    LIRK_TEXT(_sLabelPrintDots, "Print...", "Cetak..."),
    LIRK_TEXT(_sLabelPageSetup, "Page Setup...", "Pengaturan Halaman..."),
    LIRK_TEXT(_sLabelSaveAs, "Save As...", "Simpan Sebagai..."),
    LIRK_TEXT(_sLabelFindDots, "Find...", "Cari..."),
    LIRK_TEXT(_sLabelCopy, "Copy", "Salin"),
    LIRK_TEXT(_sLabelFirstPage, "First Page", "Halaman Pertama"),
    LIRK_TEXT(_sLabelPreviousPage, "Previous Page", "Halaman Sebelumnya"),
    LIRK_TEXT(_sLabelNextPage, "Next Page", "Halaman Berikutnya"),
    LIRK_TEXT(_sLabelLastPage, "Last Page", "Halaman Terakhir"),
    LIRK_TEXT(_sLabelZoomIn, "Zoom In", "Perbesar"),
    LIRK_TEXT(_sLabelZoomOut, "Zoom Out", "Perkecil"),
    LIRK_TEXT(_sLabelExportPdf, "Export PDF...", "Ekspor PDF..."),
    LIRK_TEXT(_sLabelExportXlsx, "Export Spreadsheet (as printed)...", "Ekspor Lembar Kerja (seperti dicetak)..."),
    LIRK_TEXT(_sLabelExportXlsxData, "Export Spreadsheet (data)...", "Ekspor Lembar Kerja (data)..."),
    LIRK_TEXT(_sLabelExportCsv, "Export CSV (data)...", "Ekspor CSV (data)..."),
    LIRK_TEXT(_sLabelExportCsvPrinted, "Export CSV (as printed)...", "Ekspor CSV (seperti dicetak)..."),
    LIRK_TEXT(_sLabelSavePng, "Save as PNG...", "Simpan sebagai PNG..."),
    LIRK_TEXT(_sMonthJanuary, "January", "Januari"),
    LIRK_TEXT(_sMonthFebruary, "Februay", "Februari"),
    LIRK_TEXT(_sMonthMarch, "March", "Maret"),
    LIRK_TEXT(_sMonthApril, "April", "April"),
    LIRK_TEXT(_sMonthMay, "May", "Mei"),
    LIRK_TEXT(_sMonthJune, "June", "Juni"),
    LIRK_TEXT(_sMonthJuly, "July", "Juli"),
    LIRK_TEXT(_sMonthAugust, "August", "Agustus"),
    LIRK_TEXT(_sMonthSeptember, "September", "September"),
    LIRK_TEXT(_sMonthOctober, "October", "Oktober"),
    LIRK_TEXT(_sMonthNovember, "November", "November"),
    LIRK_TEXT(_sMonthDecember, "December", "Desember"),
    LIRK_TEXT(_sLabelScan, "Scan", "Pindai"),
    LIRK_TEXT(_sLabelSplitLine, "Split Line", "Pisah Baris"),
    LIRK_TEXT(_sLabelQtyOrdered, "Ordered", "Dipesan"),
    LIRK_TEXT(_sLabelQtyBefore, "Received Before", "Diterima Sebelumnya"),
    LIRK_TEXT(_sLabelQtyRemaining, "Remaining", "Sisa"),
    LIRK_TEXT(_sMsgScanReceived, "%1: %2 received, %3 on the line", "%1: %2 diterima, %3 pada baris"),
    LIRK_TEXT(_sMsgScanNotOnOrder, "\"%1\" is neither a barcode nor an item code of order %2.",
        "\"%1\" bukan kode batang maupun kode barang pesanan %2."),
    LIRK_TEXT(_sMsgScanBadCheckDigit, "The barcode \"%1\" has a wrong check digit; scan it again.",
        "Digit periksa kode batang \"%1\" salah; pindai ulang."),
    LIRK_TEXT(_sMsgScanUnknownAi, "The scan holds an unknown application identifier (%1).",
        "Hasil pindai memuat pengenal aplikasi yang tidak dikenal (%1)."),
    LIRK_TEXT(
        _sMsgScanBadElement, "The element (%1) of the scan is not valid.", "Elemen (%1) hasil pindai tidak valid."),
    LIRK_TEXT(_sMsgScanBadDate, "The date of element (%1) of the scan is no valid date.",
        "Tanggal pada elemen (%1) hasil pindai tidak valid."),
    LIRK_TEXT(_sMsgScanNoItem, "The scan names no item (it holds no GTIN).",
        "Hasil pindai tidak menyebut barang (tanpa GTIN)."),
    LIRK_TEXT(_sMsgScanPastOrder, "%1: %2 more would be past what the order allows (%3 left).",
        "%1: tambahan %2 melebihi yang diizinkan pesanan (sisa %3)."),
    LIRK_TEXT(
        _sMsgScanNoOrder, "Choose the purchase order before scanning.", "Pilih pesanan pembelian sebelum memindai."),
    LIRK_TEXT(_sMsgScanRefused, "The scan was not taken: %1", "Hasil pindai tidak diambil: %1"),
    LIRK_TEXT(_sMsgScanOrderUnread, "The order's lines could not be read, so the scan was not taken; scan again.",
        "Baris pesanan tidak dapat dibaca, sehingga hasil pindai tidak diambil; pindai ulang."),
    LIRK_TEXT(_sLabelCopyToNew, "Copy to New Note", "Salin ke Nota Baru"),
    LIRK_TEXT(_sMsgCopyCut,
        "Some quantities were lowered to what the order still allows, and lines the order has received in full "
        "were left out.",
        "Beberapa jumlah diturunkan sesuai sisa yang diizinkan pesanan, dan baris yang sudah diterima penuh "
        "tidak disalin."),
    LIRK_TEXT(_sLabelAttachments, "Attachments", "Lampiran"),
    LIRK_TEXT(_sLabelAddFile, "Add File", "Tambah Berkas"),
    LIRK_TEXT(_sLabelOpenFile, "Open", "Buka"),
    LIRK_TEXT(_sLabelRemoveFile, "Remove", "Hapus"),
    LIRK_TEXT(
        _sMsgAttachSaveFirst, "Save the note before adding files to it.", "Simpan nota sebelum menambahkan berkas."),
    LIRK_TEXT(_sMsgAttachHint, "Add pictures (PNG, JPEG) or PDFs of up to 10 MB, or drop them here.",
        "Tambahkan gambar (PNG, JPEG) atau PDF hingga 10 MB, atau letakkan di sini."),
    LIRK_TEXT(_sMsgAttachTooLarge, "\"%1\" is larger than 10 MB and was not added.",
        "\"%1\" lebih besar dari 10 MB dan tidak ditambahkan."),
    LIRK_TEXT(_sMsgAttachWrongType, "\"%1\" is neither a picture (PNG, JPEG) nor a PDF and was not added.",
        "\"%1\" bukan gambar (PNG, JPEG) maupun PDF dan tidak ditambahkan."),
};

#undef LIRK_TEXT

// Proves at compile time that a row's index equals its identifier's value, which Row relies on
// when it indexes the table directly. It looks at order and number only; whether the texts
// themselves are right, or sit in the right language, is not something it can tell.
constexpr bool RowsFollowTheEnumeration()
{
    // Finds a row that is swapped, repeated or left out before the end. If the row of _sLabelAdd
    // (value 2) were missing, index 2 would hold _sLabelAddNewItem with value 3, and 3 != 2 ends
    // the check with false.
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].Id) != i)
            return false;
    // The loop alone would miss rows left out at the very end, since those that remain still match
    // their index. The array's size is deduced from the rows written, and TextIdCount, as the last
    // enumerator with no explicit values before it, equals the number of identifiers, so the two
    // differ as soon as a final row is lacking.
    return kTexts.size() == static_cast<std::size_t>(TextIdCount);
}
// Stops the build when the table and the enumeration disagree. A new identifier therefore needs
// its enumerator in the header and its row at the same place in kTexts, both in one change;
// otherwise the lookups would return a neighbour's text or read past the table.
static_assert(RowsFollowTheEnumeration(), "every text identifier needs its row, in enumeration order");

// The language codes are matched exactly and with case, here and wherever a caller passes one in:
// "EN" or "en_US" is not this language. Another language would need its own code here, a column in
// TTextRow, a macro argument, a branch in TextIn, and entries in Languages and LanguageName.
const QString kEnglish = QStringLiteral("en");
// "id" is the language code for Indonesian and has nothing to do with the text identifiers that
// are called id in the functions below.
const QString kIndonesian = QStringLiteral("id");

// The one place where the current language is kept. It returns a reference so that SetLanguage can
// assign through it; being in the unnamed namespace, it can't be reached from other source files,
// which keeps the value to codes that SetLanguage has accepted.
QString& CurrentLanguage()
{
    // Created on the first call and kept until the program ends. The starting value is applied
    // just that once, so later calls see whatever was stored last.
    static QString language = kEnglish;
    // Hands out the stored string itself, not a copy: an assignment to the result changes the
    // language for the whole process, without a check or a signal. Those two steps belong to
    // SetLanguage.
    return language;
}

// Gives the table row for an identifier, or nullptr when the value lies outside the table. The
// public lookups go through here, so this is where the range is checked, and they must test the
// result before using it. The row is part of a constant with static storage, so the pointer stays
// valid and is not to be freed.
const TTextRow* Row(TTextId id)
{
    // An enum variable can hold a number that is no enumerator, for example after a cast from an
    // integer. TextIdCount is refused as well: it is the count, one past the last row. The valid
    // range is thus 0 (_sHeaderGRN) to TextIdCount - 1.
    if (id < 0 || id >= TextIdCount)
        return nullptr;
    // Direct indexing in place of a search; the static_assert above is what makes the row found
    // here the one that belongs to id.
    return &kTexts[static_cast<std::size_t>(id)];
}

} // namespace

// Reads a text in a language named by the caller and leaves the current language alone, so a
// single text can be fetched in another language without switching the whole program.
// TextIn(_sLabelPageOf, "id") gives "dari %1", with the marker still to be filled in.
QString TextIn(TTextId id, const QString& language)
{
    const TTextRow* row = Row(id);
    // An identifier out of range ends in an empty string, not in an error, so the caller sees a
    // blank caption. This has to come before the language branches, which read through row.
    if (!row)
        return {};
    // The decoding must be fromUtf8, as the literals hold characters outside ASCII; reading them
    // as Latin-1 would break "…" and "—" into several wrong characters. It makes a new string on
    // each call.
    if (language == kEnglish)
        return QString::fromUtf8(row->English);
    // These branches have to cover the codes that Languages returns. A code listed there without a
    // branch here would be accepted by SetLanguage and would then turn the texts into empty
    // strings.
    if (language == kIndonesian)
        return QString::fromUtf8(row->Indonesian);
    // There is no fallback to English for an unknown code. Text doesn't get here, since the
    // current language is one of the two codes above; a caller of TextIn with a code of its own
    // can.
    return {};
}

// Looks up the language anew on each call. A string kept from an earlier call is not updated by a
// switch: with "Save" fetched in English, only a further call after SetLanguage("id") yields
// "Simpan". Code that keeps captions has to fetch them again when languageChanged arrives.
QString Text(TTextId id)
{
    return TextIn(id, CurrentLanguage());
}

// The result doesn't depend on the current language. It points to a string literal, so it remains
// valid for the life of the program and the caller must not free it.
const char* Name(TTextId id)
{
    const TTextRow* row = Row(id);
    // An empty string stands for an identifier out of range, so the result is never null and can
    // be passed to functions that expect a C string.
    return row ? row->Name : "";
}

// The return value says whether the code is supported, not whether anything changed. Starting from
// "en", SetLanguage("id") stores it, signals and returns true; a second SetLanguage("id") returns
// true without a signal; SetLanguage("fr") returns false and leaves "id" in place.
bool SetLanguage(const QString& code)
{
    // Checked before anything is stored, so a refused code leaves the current language as it was
    // and sends no signal. This test is what guarantees Text a language that TextIn knows.
    if (!Languages().contains(code))
        return false;
    // Choosing the language already in use counts as success but skips the signal, which spares
    // the listeners from reading their captions again for nothing.
    if (CurrentLanguage() != code) {
        // Must come before the signal. Slots connected directly run inside the emit, and their
        // calls to Text or Language have to see the new language; with the two lines the other way
        // round they would fetch the old texts again.
        CurrentLanguage() = code;
        // Directly connected slots have finished by the time SetLanguage returns. The signal
        // carries no argument here, so a listener that needs the code asks Language for it.
        emit Notifier()->languageChanged();
    }
    return true;
}

// Returns a copy, so that a caller can't change the setting through it and bypass the check and
// the signal in SetLanguage.
QString Language()
{
    return CurrentLanguage();
}

// Decides which codes SetLanguage accepts. A new list is built on each call, so a caller may
// change its own copy without effect on what is accepted.
QStringList Languages()
{
    return { kEnglish, kIndonesian };
}

// Names are given in their own language whatever the current one is, so that users can find theirs
// in a menu even when they can't read the rest. That is why they stand here and not in kTexts,
// whose texts change with the language.
QString LanguageName(const QString& code)
{
    if (code == kEnglish)
        return QStringLiteral("English");
    if (code == kIndonesian)
        return QStringLiteral("Bahasa Indonesia");
    // An unsupported code gives an empty name, in line with TextIn.
    return {};
}

// Gives the one object that announces a change of language. Listeners have to connect to this
// instance, since it is the one SetLanguage emits from.
TLanguageNotifier* Notifier()
{
    // Created on the first call, whether that comes from a listener connecting or from
    // SetLanguage, so no separate setup step is needed. Being static, it is destroyed when the
    // program ends.
    static TLanguageNotifier notifier;
    // The pointer is the same on each call and remains owned by this function; deleting it would
    // be an error, as the object was not made with new.
    return &notifier;
}

} // namespace lirk::Langresu
