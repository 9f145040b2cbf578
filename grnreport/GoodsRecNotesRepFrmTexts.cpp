// The texts of the goods receipt report screen, in the user's language: title, reports,
// period choices, months, captions and the pickers' tips. Read at the moment of the call;
// the choices keep their places, so what is chosen stays chosen across a switch.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "grnreport/TEditableComboBox.h"
#include "host/lang/Langresu.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TLayoutItem.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

void SetItems(QComboBox* box, std::initializer_list<TTextId> texts)
{
    int index = 0;
    for (const TTextId text : texts)
        box->setItemText(index++, Text(text));
}

} // namespace

void TGoodsRecNotesRepFrm::TranslationChanged()
{
    TBaseChildFrm::TranslationChanged();
    const bool wasLoading = IsLoading;
    IsLoading = true;
    setWindowTitle(Text(_sTitleGoodsReceiptReport));
    int row = 0;
    for (const TTextId text : { _sLabelSummaryByProject, _sLabelSummaryByVendor, _sLabelGRNDetails })
        if (QListWidgetItem* item = lbReport->item(row++))
            item->setText(Text(text));
    // The list is as wide as its longest report in this language, so none is cut.
    lbReport->setFixedWidth(std::max(167, lbReport->sizeHintForColumn(0) + 2 * lbReport->frameWidth() + 4));
    btnPrint->setText(Text(_sLabelPrint));
    SetItems(cboPeriod, { _sLabelDate, _sLabelMonthPeriod, _sLabelYearPeriod });
    SetItems(cboMonth,
        { _sMonthJanuary, _sMonthFebruary, _sMonthMarch, _sMonthApril, _sMonthMay, _sMonthJune, _sMonthJuly,
            _sMonthAugust, _sMonthSeptember, _sMonthOctober, _sMonthNovember, _sMonthDecember });
    const std::pair<const char*, TTextId> captions[]
        = { { "itmPeriod", _sLabelPeriodColon }, { "itmDate1", _sLabelFromColon }, { "itmDate2", _sLabelToColon },
              { "itmMonth", _sLabelMonthColon }, { "itmYearMonth", _sLabelYearColon }, { "itmYear", _sLabelYearColon },
              { "itmProjNo", _sLabelProjectNoCCColon }, { "itmVendorName", _sLabelVendorColon } };
    for (const auto& [name, text] : captions)
        if (auto* item = findChild<TLayoutItem*>(QLatin1String(name)))
            item->SetCaption(Text(text));
    edtProjNo->Button(0)->setToolTip(Text(_sTipChooseProject));
    edtProjNo->Button(1)->setToolTip(Text(_sTipClearProject));
    edtVendorName->Button(0)->setToolTip(Text(_sTipChooseVendor));
    edtVendorName->Button(1)->setToolTip(Text(_sTipClearVendor));
    IsLoading = wasLoading;
}
