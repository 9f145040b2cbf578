/*
 * Stores and shows the name, address and logo as three rows of app_settings. For `set`, the
 * arguments and the logo file are checked before prepare() opens the way to the database, so wrong
 * input changes nothing there. The logo is judged by its bytes rather than its file name, then
 * kept as base64 text. Only the settings named on the command line are written, together in one
 * transaction.
 */
#include "backend/admin/CompanyCommand.h"

#include "backend/admin/CommandLine.h"
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"

#include <QFile>

namespace backend::admin {

namespace {

constexpr qsizetype kLogoLimit = 1024 * 1024;

// Reads `size` bytes from `at`, highest first: 01 02 gives 0x0102, which is 258. The caller must
// have checked that the bytes exist, and size can be at most 4. The cast to quint8 keeps a byte
// from 0x80 up from being sign-extended into the higher bits.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Expects the signature to have been matched by logoProblem. The least size is the 8-byte
// signature, a 25-byte header chunk and a 12-byte end chunk, 45 in all, so the reads up to byte 23
// below stay inside the image. Pixel data is not decoded.
QString pngProblem(const QByteArray& image)
{
    // The header chunk first, with a width and a height; the end chunk last.
    if (image.size() < 8 + 25 + 12 || image.mid(12, 4) != "IHDR")
        return QStringLiteral("the PNG file has no image header");
    if (bigEndian(image, 16, 4) == 0 || bigEndian(image, 20, 4) == 0)
        return QStringLiteral("the PNG image has no size");
    // The last 12 bytes must be exactly the empty end chunk with its checksum, which a partly
    // copied file lacks.
    if (image.right(12) != QByteArray::fromHex("0000000049454e44ae426082"))
        return QStringLiteral("the PNG file is cut short");
    return {};
}

// Walks the segments from behind the two-byte start marker until it meets a frame header, the one
// that holds the picture's height and width.
QString jpegProblem(const QByteArray& image)
{
    qsizetype at = 2;
    while (at + 4 <= image.size()) {
        if (static_cast<quint8>(image[at]) != 0xFF)
            return QStringLiteral("the JPEG file is damaged");
        const quint8 marker = static_cast<quint8>(image[at + 1]);
        const quint32 length = bigEndian(image, at + 2, 2);
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame, so they
        // are stepped over like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Behind the marker and length (4 bytes) comes one byte of precision, so the height is
            // at +5 and the width at +7. Both need 9 bytes from `at`.
            if (at + 9 > image.size() || bigEndian(image, at + 5, 2) == 0 || bigEndian(image, at + 7, 2) == 0)
                return QStringLiteral("the JPEG image has no size");
            if (!image.endsWith(QByteArray::fromHex("ffd9")))
                return QStringLiteral("the JPEG file is cut short");
            return {};
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20. Even a length of 0 moves forward by 2, so the loop ends.
        at += 2 + length;
    }
    return QStringLiteral("the JPEG file has no image in it");
}

// Inserts the setting or overwrites the row that has its key, so setting a value again needs no
// check beforehand.
void store(Database& database, const char* key, const QString& value)
{
    database.run(u"INSERT INTO app_settings (setting_key, setting_value) VALUES (?, ?)"
                 u" ON CONFLICT (setting_key) DO UPDATE SET setting_value = excluded.setting_value",
        { QString::fromLatin1(key), value });
}

} // namespace

QString logoProblem(const QByteArray& image)
{
    if (image.size() > kLogoLimit)
        return QStringLiteral("the logo has %1 bytes; at most 1 MB (%2 bytes) is taken")
            .arg(image.size())
            .arg(kLogoLimit);
    if (image.startsWith(QByteArray::fromHex("89504e470d0a1a0a")))
        return pngProblem(image);
    if (image.startsWith(QByteArray::fromHex("ffd8ff")))
        return jpegProblem(image);
    return QStringLiteral("the logo is neither a PNG nor a JPEG picture");
}

int companyCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("company");
    const QString action = arguments.value(0);
    // Showing also runs prepare(), so it can upgrade the schema before it reads.
    if (action == u"show") {
        if (!prepare(command, false))
            return Refused;
        auto rows = Database::current().run(
            u"SELECT setting_key, setting_value FROM app_settings WHERE setting_key IN (?, ?, ?) ORDER BY setting_key",
            { QStringLiteral("company_name"), QStringLiteral("company_addr"), QStringLiteral("company_logo") });
        QString name, address, logo;
        // The last branch takes whatever is neither name nor address, which works because the
        // query asks for just these three keys. A setting without a row leaves its string empty.
        while (rows.next()) {
            const QString key = rows.text(0);
            (key == u"company_name" ? name : key == u"company_addr" ? address : logo) = rows.text(1);
        }
        say(QStringLiteral("name: %1").arg(name));
        say(QStringLiteral("address: %1").arg(QString(address).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
        // Reports the size of the picture itself, not of the longer base64 text.
        say(QStringLiteral("logo: %1")
                .arg(logo.isEmpty() ? QStringLiteral("none")
                                    : QStringLiteral("%1 bytes").arg(QByteArray::fromBase64(logo.toLatin1()).size())));
        return Done;
    }
    if (action != u"set") {
        complain(command, QStringLiteral("takes set or show"));
        return WrongUse;
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sets the company header of printed notes and reports."));
    const QCommandLineOption name(
        QStringLiteral("name"), QStringLiteral("The company's name."), QStringLiteral("text"));
    const QCommandLineOption address(QStringLiteral("address"),
        QStringLiteral("The company's address (\\n for a new line)."), QStringLiteral("text"));
    const QCommandLineOption logo(
        QStringLiteral("logo"), QStringLiteral("A PNG or JPEG file of at most 1 MB."), QStringLiteral("file"));
    const QCommandLineOption noLogo(QStringLiteral("no-logo"), QStringLiteral("Print no logo."));
    parser.addOptions({ name, address, logo, noLogo });
    if (!parse(parser, QStringLiteral("company set"), arguments.mid(1)))
        return WrongUse;
    // Refuses stray words, a call that would set nothing, and a logo given together with
    // --no-logo.
    if (!parser.positionalArguments().isEmpty()
        || !(parser.isSet(name) || parser.isSet(address) || parser.isSet(logo) || parser.isSet(noLogo))
        || (parser.isSet(logo) && parser.isSet(noLogo))) {
        complain(command, QStringLiteral("set takes --name TEXT, --address TEXT and --logo FILE (or --no-logo)"));
        return WrongUse;
    }
    if (parser.isSet(name) && parser.value(name).trimmed().isEmpty()) {
        complain(command, QStringLiteral("the name must not be empty"));
        return WrongUse;
    }
    QString logoText;
    if (parser.isSet(logo)) {
        QFile file(parser.value(logo));
        if (!file.open(QIODevice::ReadOnly)) {
            complain(command, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
            return Refused;
        }
        // One byte over the limit is enough for logoProblem to refuse a file that is too large,
        // without loading the rest of it.
        const QByteArray image = file.read(kLogoLimit + 1);
        if (const QString problem = logoProblem(image); !problem.isEmpty()) {
            complain(command, QStringLiteral("%1: %2").arg(file.fileName(), problem));
            return Refused;
        }
        logoText = QString::fromLatin1(image.toBase64());
    }
    if (!prepare(command, false))
        return Refused;
    Database& database = Database::current();
    WriteTransaction transaction(database);
    if (parser.isSet(name))
        store(database, "company_name", parser.value(name).trimmed());
    // Turns the two typed characters \n into a line end; `show` prints that line end as " / ".
    if (parser.isSet(address))
        store(database, "company_addr", parser.value(address).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    if (parser.isSet(logo) || parser.isSet(noLogo))
        store(database, "company_logo", parser.isSet(noLogo) ? QStringLiteral("") : logoText);
    transaction.commit();
    say(QStringLiteral("company header set"));
    return Done;
}

} // namespace backend::admin
