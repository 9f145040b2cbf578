#include "host/lang/Langresu.h"

#include <array>

namespace lirk::Langresu {
namespace {

struct TTextRow {
    TTextId Id;
    const char* Name;
    const char* English;
    const char* Indonesian;
};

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
    LIRK_TEXT(_sLabelDeliveryLocation, "Delivery Location", "Lokasi Pengiriman"),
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
    LIRK_TEXT(_sErrEmpty, "must not be empty", "tidak boleh kosong"),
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
};

#undef LIRK_TEXT

constexpr bool RowsFollowTheEnumeration()
{
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].Id) != i)
            return false;
    return kTexts.size() == static_cast<std::size_t>(TextIdCount);
}
static_assert(RowsFollowTheEnumeration(), "every text identifier needs its row, in enumeration order");

const QString kEnglish = QStringLiteral("en");
const QString kIndonesian = QStringLiteral("id");

QString& CurrentLanguage()
{
    static QString language = kEnglish;
    return language;
}

const TTextRow* Row(TTextId id)
{
    if (id < 0 || id >= TextIdCount)
        return nullptr;
    return &kTexts[static_cast<std::size_t>(id)];
}

} // namespace

QString TextIn(TTextId id, const QString& language)
{
    const TTextRow* row = Row(id);
    if (!row)
        return {};
    if (language == kEnglish)
        return QString::fromUtf8(row->English);
    if (language == kIndonesian)
        return QString::fromUtf8(row->Indonesian);
    return {};
}

QString Text(TTextId id)
{
    return TextIn(id, CurrentLanguage());
}

const char* Name(TTextId id)
{
    const TTextRow* row = Row(id);
    return row ? row->Name : "";
}

bool SetLanguage(const QString& code)
{
    if (!Languages().contains(code))
        return false;
    if (CurrentLanguage() != code) {
        CurrentLanguage() = code;
        emit Notifier()->languageChanged();
    }
    return true;
}

QString Language()
{
    return CurrentLanguage();
}

QStringList Languages()
{
    return { kEnglish, kIndonesian };
}

QString LanguageName(const QString& code)
{
    if (code == kEnglish)
        return QStringLiteral("English");
    if (code == kIndonesian)
        return QStringLiteral("Bahasa Indonesia");
    return {};
}

TLanguageNotifier* Notifier()
{
    static TLanguageNotifier notifier;
    return &notifier;
}

} // namespace lirk::Langresu
