/*
 * Chooses the language for reference names and swaps stored names for Indonesian ones from two
 * fixed tables. RequestedLanguage() reduces the header to "id" or "en", and the two lookup
 * functions take that result, comparing it with exactly "id". Another language, or a key, id or
 * code the tables lack, gives back storedName.
 */
#include "backend/masters/LocalNames.h"

#include <QStringList>

namespace backend {

namespace {

struct TStatusName {
    const char* key;
    qint64 id;
    const char* indonesian;
};

// Key and id identify a row only together, since ids repeat: 1 is "Terbuka" under grn_status but
// "Disetujui" under auth_status.
constexpr TStatusName kStatusNames[] = {
    { "grn_status", 1, "Terbuka" },
    { "grn_status", 2, "Dirilis" },
    { "grn_status", 3, "Dalam Inspeksi" },
    { "grn_status", 4, "Sudah Diinspeksi" },
    { "grn_status", 5, "Sudah Ditinjau" },
    { "grn_status", 6, "Disetujui" },
    { "grn_status", 7, "Ditolak" },
    { "auth_status", 0, "Menunggu" },
    { "auth_status", 1, "Disetujui" },
    { "auth_status", 2, "Ditolak" },
    { "receipt_status", 0, "Belum Diterima" },
    { "receipt_status", 1, "Diterima Sebagian" },
    { "receipt_status", 2, "Diterima Penuh" },
};

struct TTrName {
    const char* code;
    const char* indonesian;
};

constexpr TTrName kTrNames[] = {
    { "GRN", "Nota Penerimaan Barang" },
    { "All", "Semua" },
    { "PO", "Pesanan Pembelian" },
    { "WO", "Perintah Kerja" },
};

const QString kIndonesian = QStringLiteral("id");

} // namespace

QString RequestedLanguage(const QString& acceptLanguage)
{
    // The first range is the one asked for most; its primary tag names the language.
    const QString first = acceptLanguage.section(QLatin1Char(','), 0, 0).section(QLatin1Char(';'), 0, 0).trimmed();
    // "id-ID;q=0.9,en" has become "id-ID" by now and gives "id". An empty header gives an empty
    // tag and so "en".
    const QString primary = first.section(QLatin1Char('-'), 0, 0).toLower();
    return primary == kIndonesian ? kIndonesian : QStringLiteral("en");
}

QString LocalStatusName(const QString& key, qint64 id, const QString& storedName, const QString& language)
{
    if (language != kIndonesian)
        return storedName;
    for (const TStatusName& name : kStatusNames)
        if (name.id == id && key == QLatin1String(name.key))
            return QString::fromUtf8(name.indonesian);
    return storedName;
}

QString LocalTrName(const QString& trCode, const QString& storedName, const QString& language)
{
    if (language != kIndonesian)
        return storedName;
    for (const TTrName& name : kTrNames)
        if (trCode == QLatin1String(name.code))
            return QString::fromUtf8(name.indonesian);
    return storedName;
}

} // namespace backend
