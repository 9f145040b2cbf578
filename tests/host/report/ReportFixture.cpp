/*
 * Builds the report tests' inputs from inline XML and JSON, runs the layout and picks text items
 * out of the resulting display list. A failed load or layout is recorded with its error text as a
 * non-fatal failure, and an empty or null result goes back, so the calling test carries on. The
 * item lists hold plain pointers that own nothing, so the display list has to outlive them.
 */
#include "tests/host/report/ReportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace reporttest {

ReportTemplate LoadOrFail(const QString& xml)
{
    TemplateError error;
    auto loaded = TemplateLoader::parse(xml.toUtf8(), QStringLiteral("test.fr3"), &error);
    EXPECT_TRUE(loaded.has_value()) << error.toString().toStdString();
    return loaded ? std::move(*loaded) : ReportTemplate {};
}

std::shared_ptr<const DataSource> JsonRows(const QByteArray& json)
{
    QString error;
    auto source = JsonDataSource::fromJson(json, {}, &error);
    EXPECT_TRUE(source) << error.toStdString();
    return std::shared_ptr<const DataSource>(std::move(source));
}

QByteArray RowsJson(int n, const std::function<QJsonObject(int)>& row)
{
    QJsonArray rows;
    // Counting from 1 lets row(i) match the printed line number; n = 0 gives an empty "data"
    // array.
    for (int i = 1; i <= n; ++i)
        rows.append(row(i));
    return QJsonDocument(QJsonObject { { "data", rows } }).toJson(QJsonDocument::Compact);
}

DisplayList LayoutOrFail(const ReportTemplate& report, const DataSets& data, ReportOptions options)
{
    QString error;
    auto list = BandEngine::layout(report, data, std::move(options), &error);
    EXPECT_TRUE(list.has_value()) << error.toStdString();
    return list ? std::move(*list) : DisplayList {};
}

std::vector<const DisplayItem*> TextsOf(const DisplayList& list, BandKind band)
{
    std::vector<const DisplayItem*> out;
    for (const DisplayItem* item : list.allItems()) {
        if (item->kind == ItemKind::Text && item->band == band)
            out.push_back(item);
    }
    return out;
}

std::vector<const DisplayItem*> TextsOfSheet(const DisplayList& list, int sheet, BandKind band)
{
    std::vector<const DisplayItem*> out;
    // Sheets count from 1, so sheet 1 reads index 0.
    for (const DisplayItem& item : list.sheets.at(size_t(sheet - 1)).items) {
        if (item.kind == ItemKind::Text && item.band == band)
            out.push_back(&item);
    }
    return out;
}

const DisplayItem* FindText(const DisplayList& list, const QString& text)
{
    for (const DisplayItem* item : list.allItems()) {
        // Matches the whole text exactly; the first hit wins.
        if (item->kind == ItemKind::Text && item->text == text)
            return item;
    }
    return nullptr;
}

QStringList TextsIn(const std::vector<const DisplayItem*>& items)
{
    QStringList out;
    for (const DisplayItem* item : items)
        out << item->text;
    return out;
}

void ReportTest::SetUp()
{
    // The default locale is process-wide, so number and date texts would otherwise follow the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void ReportTest::TearDown()
{
    // Sets the system locale, not whatever default was there before SetUp.
    QLocale::setDefault(QLocale::system());
}

ReportOptions ReportTest::englishOptions() const
{
    ReportOptions options;
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return options;
}

} // namespace reporttest
