#pragma once
// TGoodsRecNotesRepFrm: the goods receipt report screen. The clerk picks one of three
// reports (summary by project, summary by vendor, detail list), a period (a date range, a
// month or a year) and optionally one project and one vendor, and presses Print: one GET
// of the report rows, then the report in the preview, or "No data found." when the period
// holds nothing.
//
// The class is split by concern over several sources, each opening with a line that says
// what it holds; grnreport/README.md lists them.
//
// Every component is a QObject named as in the code (findChild finds "cboPeriod").

#include "host/ui/TBaseChildFrm.h"

#include <QString>
#include <QtGlobal>

class QDateEdit;
class QListWidget;
class QPushButton;
class TEditableComboBox;

namespace lirk {
class TButtonEdit;
class TLayoutGroup;
class TRecordSet;
class TReportComponent;
class TReportDataSet;
} // namespace lirk

class TGoodsRecNotesRepFrm : public lirk::TBaseChildFrm {
    Q_OBJECT

public:
    explicit TGoodsRecNotesRepFrm(QWidget* parent = nullptr);
    ~TGoodsRecNotesRepFrm() override;

    /// Every text of the screen anew in the current language.
    void TranslationChanged() override;

    // --- periods ----------------------------------------------------------------------------
    void cboPeriodPropertiesEditValueChanged();
    /// Shows the group of the period type (0 dates, 1 month, 2 year); any other value
    /// leaves the groups as they are.
    void EnabledPeriod(int APeriodType);
    /// Hands the period of type APeriod, as the period controls hold it now, to the report
    /// shell, which prints it under the report's title.
    void SetPeriod(int APeriod);

    // --- pickers ----------------------------------------------------------------------------
    /// Button 0 opens the picker; any other clears the editor and its id.
    void edtProjNoPropertiesButtonClick(int AButtonIndex);
    void edtVendorNamePropertiesButtonClick(int AButtonIndex);
    void ProjectDlg();
    void VendorDlg();

    // --- the reports ------------------------------------------------------------------------
    /// Runs the report selected in lbReport; nothing when none is selected or one is
    /// still being fetched or laid out.
    void btnPrintClick();
    void GrnSummaryByProjectList();
    void GrnSummaryByVendorList();
    void GrnDetailList();
    /// The filter "q" of the report request: the conditions of the chosen project and
    /// vendor, built from their ids only.
    QString FilterFragment() const;
    /// True while a Print is under way (request, layout or preview).
    bool Printing() const { return FPrinting; }

    // --- state ------------------------------------------------------------------------------
    qint32 VendorID = 0;
    qint32 ProjectId = 0;

private:
    // The components are the screen's own: its split sources reach them as members, tests
    // and tools find them by objectName with findChild.

    // --- left column ------------------------------------------------------------------------
    QListWidget* lbReport = nullptr;
    QPushButton* btnPrint = nullptr;

    // --- right column: period, project, vendor ------------------------------------------------
    TEditableComboBox* cboPeriod = nullptr;
    lirk::TLayoutGroup* lgDate = nullptr;
    QDateEdit* edtDate1 = nullptr;
    QDateEdit* edtDate2 = nullptr;
    lirk::TLayoutGroup* lgMonth = nullptr;
    TEditableComboBox* cboMonth = nullptr;
    TEditableComboBox* cboYearMonth = nullptr;
    lirk::TLayoutGroup* lgYear = nullptr;
    TEditableComboBox* cboYear = nullptr;
    lirk::TButtonEdit* edtProjNo = nullptr;
    lirk::TButtonEdit* edtVendorName = nullptr;

    // --- the report rows --------------------------------------------------------------------
    lirk::TRecordSet* tblDet = nullptr;
    lirk::TRecordSet* tblSumByPrj = nullptr;
    lirk::TRecordSet* tblSumByVdr = nullptr;

    // --- the report: its component and the data sets the templates read --------------------
    lirk::TReportComponent* repData = nullptr;
    lirk::TReportDataSet* fdsDet = nullptr;
    lirk::TReportDataSet* fdsSumByPrj = nullptr;
    lirk::TReportDataSet* fdsSumByVdr = nullptr;
    /// The company header of the host's data module (not owned), for the logo.
    lirk::TReportDataSet* fdsHeader = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    // GoodsRecNotesRepFrmLayout.cpp
    void BuildLayout();
    // GoodsRecNotesRepFrmRecordSets.cpp
    void BuildRecordSets();
    // GoodsRecNotesRepFrmPeriods.cpp, ...Pickers.cpp, ...Lists.cpp
    void ConnectPeriodHandlers();
    void ConnectPickerHandlers();
    void ConnectListHandlers();
    /// The request of one report and, when rows came, its preview.
    void ReportList(int AMode, lirk::TRecordSet* ARecordSet, const QString& ATemplate);

    bool FPrinting = false;
};
