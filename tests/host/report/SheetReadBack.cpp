/*
 * Turns exported files into plain text tables that tests can compare. For a workbook the style
 * table is read first, because a cell carries just an index into it, and then the sheet is
 * streamed once while one current cell is filled and stored at its end tag. A CSV is walked
 * character by character with a flag for being inside quotes. A file that can't be opened, an
 * unzip that doesn't finish or broken sheet XML is recorded as a failed expectation, and the
 * reader still returns what it got.
 */
#include "tests/host/report/SheetReadBack.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace reporttest {

namespace {

QByteArray Unzipped(const QString& archive, const QString& member)
{
    // Needs the unzip program on the path; -p writes the member's bytes to standard output, so
    // nothing is unpacked to disk. If it can't start or takes over 30 seconds the expectation
    // fails.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), archive, member });
    EXPECT_TRUE(unzip.waitForFinished(30000));
    return unzip.readAllStandardOutput();
}

// The format code of each cell style (cellXfs), by index.
QList<QString> StyleFormats(const QByteArray& styles)
{
    // The custom codes stand before cellXfs in a styles part, so one pass has them ready when the
    // styles that use them come.
    QHash<int, QString> codes;
    QList<QString> out;
    QXmlStreamReader xml(styles);
    // Other lists in the styles part hold xf elements too. Counting those would shift the indexes
    // that cells refer to.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt")
            codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                xml.attributes().value(QLatin1String("formatCode")).toString());
        else if (xml.isStartElement() && xml.name() == u"cellXfs")
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
            // A code defined in the file wins over the built-in range. Id 14 without one gives
            // "d/m/yyyy", which is enough for isDate(); id 2 gives an empty string.
            const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            // 14 to 22 are the built-in date formats
            out.append(codes.value(id, id >= 14 && id <= 22 ? QStringLiteral("d/m/yyyy") : QString()));
        }
    }
    return out;
}

} // namespace

bool XlsxCell::isDate() const
{
    // A date is stored as a number, so the format code alone tells it from an amount: "d/m/yyyy"
    // contains "yy".
    return isNumber && (numberFormat.contains(QStringLiteral("yy")) || numberFormat.contains(QStringLiteral("dd")));
}

QString XlsxSheet::find(const QString& wanted) const
{
    // The hash has no fixed order, so when several cells hold the same text, which reference comes
    // back isn't defined.
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        if (!it->isNumber && it->value == wanted)
            return it.key();
    return {};
}

std::pair<int, int> RowColumnOf(const QString& ref)
{
    int column = 0;
    qsizetype i = 0;
    // Letters count in base 26 with A as 1, not 0: "AB12" gives 1 * 26 + 2 = 28, so { 12, 28 }.
    // The letters must be capitals.
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].unicode() - u'A' + 1);
    return { ref.mid(i).toInt(), column };
}

QString RefOf(int row, int column)
{
    QString letters;
    // One is taken off before each division because there is no zero letter: 28 gives B, then 1
    // gives A, so "AB"; 26 gives Z and stops.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

XlsxSheet ReadXlsx(const QString& path)
{
    XlsxSheet sheet;
    const QList<QString> formats = StyleFormats(Unzipped(path, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader xml(Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    XlsxCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            if (xml.attributes().hasAttribute(QLatin1String("ht")))
                sheet.rowHeights.insert(xml.attributes().value(QLatin1String("r")).toInt(),
                    xml.attributes().value(QLatin1String("ht")).toDouble());
        } else if (xml.isStartElement() && xml.name() == u"c") {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            // Values are appended to below, so the previous cell's text would run into this one
            // without the reset.
            cell = {};
            const QStringView type = xml.attributes().value(QLatin1String("t"));
            // A cell with no type is a number by default in this format.
            cell.isNumber = type.isEmpty() || type == u"n";
            cell.numberFormat = formats.value(xml.attributes().value(QLatin1String("s")).toInt());
        } else if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
            // Text may be split into several runs, which are joined here.
            cell.value += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"c") {
            // A cell with a style but no value isn't stored and doesn't raise rowCount.
            if (!cell.value.isEmpty()) {
                sheet.cells.insert(ref, cell);
                sheet.rowCount = std::max(sheet.rowCount, RowColumnOf(ref).first);
            }
        } else if (xml.isStartElement() && xml.name() == u"mergeCell") {
            sheet.merges.append(xml.attributes().value(QLatin1String("ref")).toString());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return sheet;
}

QList<QStringList> ReadCsv(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Two quotes inside a quoted field stand for one; the extra step keeps the second from
            // ending the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += c, ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            // Empty fields count too: "a,,b" gives three.
            fields.append(std::exchange(field, {}));
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields.append(std::exchange(field, {}));
            lines.append(std::exchange(fields, {}));
            ++i;
        } else {
            field += c;
        }
    }
    // The last line may lack its line end. After a final CR LF both are empty, so no extra line is
    // added.
    if (!field.isEmpty() || !fields.isEmpty()) {
        fields.append(field);
        lines.append(fields);
    }
    return lines;
}

} // namespace reporttest
