#pragma once
// Small templates and data sets for the report engine's tests.

#include "host/report/BandEngine.h"
#include "host/report/DisplayList.h"
#include "host/report/JsonDataSource.h"
#include "host/report/TemplateLoader.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace reporttest {

using namespace lirk::report;

/// A template from XML that must load (the test fails with the loader's message otherwise).
ReportTemplate LoadOrFail(const QString& xml);
std::shared_ptr<const DataSource> JsonRows(const QByteArray& json);
/// {"data":[{...}, ...]} with n rows built by row(i), i from 1.
QByteArray RowsJson(int n, const std::function<QJsonObject(int)>& row);
DisplayList LayoutOrFail(const ReportTemplate& report, const DataSets& data, ReportOptions options = {});

std::vector<const DisplayItem*> TextsOf(const DisplayList& list, BandKind band);
/// The texts a band kind printed on one sheet.
std::vector<const DisplayItem*> TextsOfSheet(const DisplayList& list, int sheet, BandKind band);
const DisplayItem* FindText(const DisplayList& list, const QString& text);
QStringList TextsIn(const std::vector<const DisplayItem*>& items);

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ReportOptions englishOptions() const;
};

} // namespace reporttest
