#pragma once
// A goods receipt report screen against a scripted transport, scripted boxes and pickers,
// and a clock fixed on 15 March 2025. An unscripted request or box fails the test where it
// happens; answers left unused fail it at the end.

#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "host/rest/TQueryItem.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/QueryItemPrintTo.h"

#include <QByteArray>
#include <QDate>
#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

class TEditableComboBox;

namespace grnreport::test {

inline constexpr const char* kReportPath = "/vek/v1/report/grn";
inline constexpr const char* kProjectsPath = "/zu/v1/lookup/project-cc";
inline constexpr const char* kVendorsPath = "/dru/v1/master/vendors";

inline const QDate kToday(2025, 3, 15);

/// {"data": rows}.
QByteArray Rows(const QByteArray& rows);
/// Three detail rows with totals 1000, 250.5 and 0.
QByteArray ThreeDetailRows();

/// What the report shell was asked to show: the template's file name and the period line.
struct TShownReport {
    QString TemplateName;
    QString Periods;
};

class RepScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the screen (on the clock's day) without showing it.
    void CreateScreen();
    /// Creates the screen when there is none and shows it; sends nothing.
    void OpenScreen();

    /// Picks the project (or vendor) row of a one-row picker answer through the ellipsis.
    void ChooseProject(int id, const QString& code, const QString& name);
    void ChooseVendor(int id, const QString& code, const QString& name);
    /// Clicks Print, answering the report request with body.
    void Print(const QByteArray& body = ThreeDetailRows());
    /// Selects the report by its row in lbReport (-1: none).
    void SelectReport(int row);
    /// Types text into the period combo as a clerk would (the old text selected first).
    void TypeInto(TEditableComboBox* box, const QString& text);

    /// The query of the last request, which must be a GET of the report.
    QList<lirk::TQueryItem> LastReportQuery() const;
    QString LastReportValue(const QString& name) const;
    /// Which of lgDate, lgMonth, lgYear are visible.
    QStringList VisiblePeriodGroups() const;
    int InfoBoxCount() const;

    template <class T> T* Find(const char* name) const
    {
        T* found = screen ? screen->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name << " on the screen";
        return found;
    }

    /// Every report the shell showed, in order (the preview is replaced by a recorder).
    QList<TShownReport> shown;
    lirk::TScriptedRestTransport* net = nullptr;
    lirk::TScriptedDialogs* boxes = nullptr;
    QPointer<TGoodsRecNotesRepFrm> screen;
};

} // namespace grnreport::test
