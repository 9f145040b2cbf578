// The data exports read the engine's flow of cells instead of laid-out sheets: for every
// template in reports/, filled with rows of every kind of value, the flow writes the same CSV
// bytes and the same spreadsheet cells as the sheets laid out in full.
#include "host/report/CsvSheetWriter.h"
#include "host/report/SheetSink.h"
#include "host/report/XlsxSheetWriter.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/host/report/SheetReadBack.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace reporttest;

namespace {

constexpr int kRows = 70; // more than a sheet holds, and several groups

// A value of field in row: every kind a data set holds turns up in every column over the
// rows, texts a CSV must quote or guard among them; a group's key stays the same for a run
// of rows.
QJsonValue ValueOf(const QString& field, int row, bool groupKey)
{
    // Rows count from 1, so rows 1 to 7 share K0, rows 8 to 14 share K1, and 70 rows make ten
    // groups. The comma in the key means that a CSV has to quote it.
    if (groupKey)
        return QStringLiteral("K%1, %2").arg((row - 1) / 7).arg(field);
    // The "\xc3\x9c" literal ends before "berweisung" because b and e are hex digits, which the
    // compiler would otherwise read as part of the escape.
    const QJsonValue values[]
        = { QStringLiteral("Hex bolt M8, galvanised"), QStringLiteral("He said \"ok\""), QStringLiteral("two\nlines"),
              QStringLiteral("=SUM(A1)"), QStringLiteral("-5 kg"), QStringLiteral("-12.5"), 1250, 1234.5678, -0.001, 0,
              QStringLiteral("2027-02-03"), QStringLiteral("2027-02-03T08:30:00"), QJsonValue::Null,
              QString::fromUtf8("\xc3\x9c"
                                "berweisung \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac"),
              true, QString(), QStringLiteral("+62 21 555") };
    const size_t count = std::size(values);
    // The field's hash decides where a column starts in the list and each row moves one on. With
    // 17 values, 70 rows take a column through the whole list four times, while different columns
    // usually differ within a row.
    return values[(size_t(qHash(field)) + size_t(row)) % count];
}

struct Filled {
    DataSets data;
    ReportOptions options;
};

// Rows for every data set and field the template names, and a value for every variable.
Filled Fill(const ReportTemplate& report, int rowCount = kRows)
{
    // Works in two passes: the first gathers what the bands and their items refer to, the second
    // makes the rows. The fields have to be known in full before any row is built, since a set may
    // be named by several bands.
    std::map<QString, QSet<QString>> fields; // data set -> fields
    QSet<QString> keys; // "set.field" of group conditions
    QSet<QString> pictures; // "set.field" of pictures, left without an image
    Filled out;
    out.options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    out.options.cellTexts.insert(QStringLiteral("memPeriods"), QStringLiteral("01/02/2027 - 28/02/2027"));
    for (const Band& band : report.bands) {
        // The bare subscript creates the entry without a field, so a band whose texts read nothing
        // from its data set still gets a set with rows to print.
        if (!band.dataSet.isEmpty())
            fields[band.dataSet];
        // A group condition may name a field no text prints. It needs a column all the same, and
        // its name goes into keys so that the value stays constant over a run of rows.
        if (!band.conditionField.isEmpty()) {
            fields[band.conditionDataSet].insert(band.conditionField);
            keys.insert(band.conditionDataSet + u'.' + band.conditionField);
        }
        for (const TemplateItem& item : band.items) {
            if (!item.pictureField.isEmpty()) {
                fields[item.pictureDataSet].insert(item.pictureField);
                pictures.insert(item.pictureDataSet + u'.' + item.pictureField);
            }
            for (const ExpressionPart& part : item.text.parts) {
                // A field used just inside a SUM needs a column as much as a printed one.
                if (part.kind == ExpressionPart::Kind::Field || part.kind == ExpressionPart::Kind::Sum)
                    fields[part.dataSet].insert(part.field);
                else if (part.kind == ExpressionPart::Kind::Variable)
                    out.options.variables.insert(part.text, QStringLiteral("value of ") + part.text);
            }
        }
    }
    for (const auto& [set, names] : fields) {
        QJsonArray rows;
        for (int row = 1; row <= rowCount; ++row) {
            QJsonObject object;
            for (const QString& field : names) {
                const QString name = set + u'.' + field;
                // The picture check comes first, so a picture field gets an empty text rather than
                // a value from the list, which could not be decoded as an image.
                object.insert(
                    field, pictures.contains(name) ? QJsonValue(QString()) : ValueOf(field, row, keys.contains(name)));
            }
            rows.append(object);
        }
        out.data.add(set, JsonRows(QJsonDocument(QJsonObject { { "data", rows } }).toJson()));
    }
    return out;
}

// Uses EXPECT because an ASSERT cannot return from a function with a result. If the file does not
// open the test is already marked failed, so two empty results that compare equal do not hide it.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Folds a cell's kind, value and number format into one string, so that comparing two maps catches
// a difference in any of them. A number -12.5 and a text "-12.5" come out different through their
// prefix.
std::map<QString, QString> CellsOf(const QString& path)
{
    std::map<QString, QString> out;
    const XlsxSheet sheet = ReadXlsx(path);
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
        out[it.key()] = QString::fromUtf8(it->isNumber ? "number " : "text ") + it->value + QStringLiteral(" as ")
            + it->numberFormat;
    return out;
}

class DataFlow : public ReportTest {
protected:
    // The export written from the flow, as WriteReport gives it, and from the sheets laid out.
    template <typename Writer> void writeBoth(const ReportTemplate& report, const QString& suffix)
    {
        // Both exports read the same filled data and options, so a difference between the files
        // can come from the path taken and not from the input.
        Filled filled = Fill(report);
        QString error;
        {
            // The inner block destroys the engine and the writer of the flow before the second
            // export begins.
            BandEngine engine(report, filled.data, filled.options);
            Writer writer(flowPath(suffix), SheetForm::Data);
            // WriteReport feeds bands to a writer that offers a cell sink. Without this check a
            // writer that offers none could leave the test comparing sheets with sheets.
            ASSERT_NE(writer.cellSink(), nullptr);
            ASSERT_TRUE(WriteReport(engine, writer, &error)) << error.toStdString();
        }
        const auto sheets = BandEngine::layout(report, filled.data, filled.options, &error);
        ASSERT_TRUE(sheets) << error.toStdString();
        // With one sheet there would be no page break, and page breaks are where the two paths
        // could drift apart.
        ASSERT_GT(sheets->sheets.size(), 1u) << "the rows run over several sheets";
        Writer writer(sheetsPath(suffix), SheetForm::Data);
        ASSERT_TRUE(WriteSheets(*sheets, writer, &error)) << error.toStdString();
    }
    // The two exports need separate names to be compared. A loop over templates reuses both paths,
    // so it has to finish comparing one template before it writes the next.
    QString flowPath(const QString& suffix) const { return m_dir.filePath(QStringLiteral("flow") + suffix); }
    QString sheetsPath(const QString& suffix) const { return m_dir.filePath(QStringLiteral("sheets") + suffix); }

    QTemporaryDir m_dir;
};

// Lists the templates in the source tree, sorted by name so that the order is the same from run to
// run. The macro has to be a string literal, as it is joined with "/reports" at compile time.
QStringList Templates()
{
    const QDir folder(QStringLiteral(LIRK_SOURCE_DIR "/reports"));
    QStringList paths;
    for (const QString& name : folder.entryList({ QStringLiteral("*.fr3") }, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

} // namespace

TEST_F(DataFlow, EveryTemplateWritesTheSameCsvFromTheFlowAsFromItsSheets)
{
    // With an empty list the loop would pass without testing anything; the lower bound catches a
    // wrong folder.
    ASSERT_GE(Templates().size(), 6);
    for (const QString& path : Templates()) {
        SCOPED_TRACE(path.toStdString());
        TemplateError loadError;
        const auto report = TemplateLoader::loadFile(path, &loadError);
        ASSERT_TRUE(report) << loadError.toString().toStdString();
        writeBoth<CsvSheetWriter>(*report, QStringLiteral(".csv"));
        // An ASSERT inside writeBoth leaves that function alone, not the test. Without this check
        // the test would go on to compare files that may not have been written.
        if (HasFatalFailure())
            return;
        const QByteArray flow = ReadAll(flowPath(QStringLiteral(".csv")));
        EXPECT_EQ(flow, ReadAll(sheetsPath(QStringLiteral(".csv"))));
        EXPECT_GE(flow.count("\r\n"), kRows) << "a line per data row after the heading";
    }
}

TEST_F(DataFlow, EveryTemplateWritesTheSameSpreadsheetCellsFromTheFlowAsFromItsSheets)
{
    for (const QString& path : Templates()) {
        SCOPED_TRACE(path.toStdString());
        TemplateError loadError;
        const auto report = TemplateLoader::loadFile(path, &loadError);
        ASSERT_TRUE(report) << loadError.toString().toStdString();
        writeBoth<XlsxSheetWriter>(*report, QStringLiteral(".xlsx"));
        if (HasFatalFailure())
            return;
        // Reads the cells back and compares them, not the bytes of the files as the CSV test does.
        const auto flow = CellsOf(flowPath(QStringLiteral(".xlsx")));
        EXPECT_EQ(flow, CellsOf(sheetsPath(QStringLiteral(".xlsx"))));
        EXPECT_GT(flow.size(), size_t(kRows));
    }
}

// Covers both ways to stop a flow early: the caller's progress hook and an error from the reader.
// In each the reason has to reach the caller, finish must not be called and the engine must not go
// on.
TEST_F(DataFlow, TheFlowStopsOnACancelAndOnABandItsReaderRefuses)
{
    TemplateError loadError;
    // If no template matches, value(0) gives an empty path, the load fails and the assert below
    // ends the test.
    const auto report = TemplateLoader::loadFile(Templates().filter(u"grn_detail.fr3").value(0), &loadError);
    ASSERT_TRUE(report) << loadError.toString().toStdString();
    // Stands in for an export and counts the bands it receives. It offers itself as the cell sink,
    // and its addSheet fails, so a report sent by way of sheets would show up as an error.
    struct Reader : SheetSink, BandCellSink {
        int refuseAt = -1;
        int bands = 0;
        bool finished = false;
        bool addSheet(const Sheet&, QString*) override { return false; }
        bool finish(QString*) override { return finished = true; }
        BandCellSink* cellSink() override { return this; }
        bool addBand(const BandCells&, QString* error) override
        {
            // The count goes up before the comparison, so the refused band is included: with
            // refuseAt 300 the reader ends at 300. The default of -1 matches no band.
            if (++bands != refuseAt)
                return true;
            *error = QStringLiteral("out.csv: writing failed: No space left on device");
            return false;
        }
    };
    const struct {
        const char* name;
        bool cancel;
        int refuseAt;
        const char* error; // the end of the message
    } cases[] = {
        { "the progress hook cancels", true, -1, ": cancelled" },
        { "the reader refuses a band", false, 300, "out.csv: writing failed: No space left on device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 2000 rows put the end of the report far beyond the stopping points, so the limit of 700
        // bands below tells an early stop from a full run.
        Filled filled = Fill(*report, 2000);
        // The hook lets the work go on while it returns true, so the cancel comes at the first
        // call that reports 500 or more done.
        if (c.cancel)
            filled.options.progress = [](qint64 done, qint64) { return done < 500; };
        BandEngine engine(*report, filled.data, filled.options);
        Reader reader;
        reader.refuseAt = c.refuseAt;
        QString error;
        EXPECT_FALSE(WriteReport(engine, reader, &error));
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_FALSE(reader.finished) << "a report stopped short is not finished as if complete";
        // The limit is loose because bands other than rows count too, and because the hook need
        // not be called at exactly 500.
        EXPECT_LT(reader.bands, 700) << "the flow stops soon after";
        if (c.refuseAt > 0) {
            EXPECT_EQ(reader.bands, c.refuseAt) << "no band after the refused one";
        }
        // A stopped engine stays stopped: asking it for more cells fails instead of resuming after
        // the cancel or the refused band.
        EXPECT_FALSE(engine.nextCells(reader));
    }
}
