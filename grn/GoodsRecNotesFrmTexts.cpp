// The texts of the goods receipt notes screen that follow the user's language. Each is read
// at the moment of the call; the tables below name every caption of the screen by the
// component that shows it, so a switch of language leaves no text as it was.
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TGridColumn.h"
#include "host/lang/Langresu.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TLayoutItem.h"
#include "host/ui/TTranslation.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

struct TNamedText {
    const char* name;
    TTextId text;
};

// Captions of layout items, grid columns, actions and menu items, by component name.
constexpr TNamedText kCaptions[] = {
    { "itmCCProjectB", _sLabelCCProjectNoFilter },
    { "itmStatusList", _sLabelStatus },
    { "itmFromDate", _sLabelFromDate },
    { "itmToDate", _sLabelTo },
    { "tvDatagrn_date", _sLabelGRNDate },
    { "tvDatapo_no", _sLabelPONo },
    { "tvDatacc_prj_no", _sLabelCCProjectNo },
    { "tvDatavendor_name", _sLabelVendor },
    { "tvDatadata_status_name", _sLabelStatus },
    { "tvDatagrand_total", _sLabelTotal },
    { "tvDatadate_upd", _sLabelUpdatedDate },
    { "tvDatauser_upd", _sLabelUpdatedBy },
    { "itmPRDate", _sLabelDated },
    { "itmCCProjectNo", _sLabelCCProjectNo },
    { "itmSupp", _sLabelSupplier },
    { "itmStatus", _sLabelStatus },
    { "itmLoc", _sLabelDeliveryLocation },
    { "itmReceived", _sLabelReceivedBy },
    { "itmDelvDate", _sLabelDelvDate },
    { "itmDelvNo", _sLabelDelvNo },
    { "itmNoted", _sLabelNoted },
    { "tvDetitem_code", _sLabelCode },
    { "tvDetitem_name", _sLabelItemName },
    { "tvDetitem_spec", _sLabelSpecification },
    { "tvDetuom_name", _sLabelUoM },
    { "tvDetqty", _sLabelQty },
    { "tvDetqty_rejected", _sLabelQtyRejected },
    { "tvDetqty_accepted", _sLabelQtyAccepted },
    { "tvDetexpiry_date", _sLabelExpireDate },
    { "tvDetprod_no", _sLabelHeatLotBatchNo },
    { "tvDetunit_price", _sLabelUnitPrice },
    { "tvDettotal", _sLabelTotal },
    { "tvDetitem_status", _sLabelStatus },
    { "tvDetinspect_remarks", _sLabelInspectRemarks },
    { "itmInspectDate", _sLabelDate },
    { "itmInspect", _sLabelNote },
    { "tvAuthauth_type_name", _sLabelAuthType },
    { "tvAuthemp_name", _sLabelEmpName },
    { "tvAuthjob_pos_name", _sLabelJobPosition },
    { "tvAuthauth_status_name", _sLabelStatus },
    { "tvAuthauth_by_name", _sLabelAuthBy },
    { "tvAuthauth_date", _sLabelAuthDate },
    { "tvAuthauth_comment", _sLabelComment },
    { "itmType2", _sLabelType },
    { "itmCCPrjNo2", _sLabelCCProjectNo },
    { "itmStatus2", _sLabelStatus },
    { "itmEndDate2", _sLabelTo },
    { "tvPrStatuspo_no", _sLabelPONo },
    { "tvPrStatuscc_prj_no", _sLabelCCProjectNo },
    { "tvPrStatuspo_type", _sLabelType },
    { "tvPrStatusdata_status_name", _sLabelStatus },
    { "tvPrStatusitem_code", _sLabelItemCode },
    { "tvPrStatusitem_name", _sLabelItemName },
    { "tvPrStatusuom_name", _sLabelUoM },
    { "tvPrStatusqty", _sLabelOrdered },
    { "tvPrStatusqty_gr", _sLabelReceived },
    { "tvPrStatusqty_remaining", _sLabelRemaining },
    { "tvPrStatusdelv_date", _sLabelDeliveryDate },
    { "tvPrStatusremarks", _sLabelRemarks },
    { "actBack", _sLabelBack },
    { "actDetail", _sLabelDetail },
    { "actAddNewItem", _sLabelAddNewItem },
    { "actDeleteItem", _sLabelDeleteItem },
    { "actAction", _sLabelAction },
    { "actViewLogs", _sLabelViewLogs },
    { "actOpen", _sLabelOpen },
    { "actRelease", _sLabelRelease },
    { "actInspection", _sLabelCreateInspection },
    { "actComplete", _sLabelInspectionComplete },
    { "actReview", _sLabelReview },
    { "actApprove", _sLabelApprove },
    { "actReject", _sLabelReject },
    { "actTrackStatus", _sLabelTrackStatus },
    { "actPrint", _sLabelPrint },
    { "actTrans", _sLabelTransaction },
    { "actReload", _sLabelReload },
    { "actOpenCurrent", _sLabelOpenNote },
    { "miTrans", _sLabelTransaction },
    { "miMaterial", _sLabelMaterialInspection },
    { "miOpen", _sLabelOpen },
    { "miRelease", _sLabelRelease },
    { "miInspection", _sLabelCreateInspection },
    { "miColseInspect", _sLabelInspectionComplete },
    { "imRevise", _sLabelReview },
    { "imApprove", _sLabelApprove },
    { "miReject", _sLabelReject },
};

// Texts of check boxes and labels, and the titles of pages in their tab widgets.
constexpr TNamedText kWidgetTexts[] = {
    { "chkDate", _sLabelFromDate },
    { "chkDate2", _sLabelFromDate },
    { "lblPage", _sLabelPage },
    { "lblRows", _sLabelRows },
    { "cxLabel3", _sLabelPage },
    { "cxLabel1", _sLabelRows },
    { "tabBrowse", _sLabelBrowse },
    { "tabDetail", _sLabelDetail },
    { "tabStatus", _sLabelStatus },
    { "tabItemDetail", _sLabelItemDetails },
    { "tabInspect", _sLabelInspect },
    { "tabAuthorization", _sLabelAuthorization },
};

// The tool tips of the editors' buttons: name of the editor, button, text.
struct TButtonTip {
    const char* editor;
    int button;
    TTextId text;
};
constexpr TButtonTip kButtonTips[] = {
    { "edtSearchB", 0, _sLabelSearch },
    { "edtSearch2", 0, _sLabelSearch },
    { "edtCCProjectB", 0, _sTipChooseCCProject },
    { "edtCCProjectB", 1, _sTipClear },
    { "edtCCPrjNo2", 0, _sTipChooseCCProject },
    { "edtCCPrjNo2", 1, _sTipClear },
    { "edtPoNo", 0, _sTipChoosePO },
    { "edtReceived", 0, _sTipChooseEmployee },
};

void SetCaption(QObject* component, const QString& text)
{
    if (auto* item = qobject_cast<TLayoutItem*>(component))
        item->SetCaption(text);
    else if (auto* column = qobject_cast<TGridColumn*>(component))
        column->SetCaption(text);
    else if (auto* action = qobject_cast<QAction*>(component))
        TTranslation::SetActionCaption(action, text);
}

void SetWidgetText(QWidget* widget, const QString& text)
{
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        check->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (widget->parentWidget()) {
        // A page: its tab widget is the parent of the page's stack.
        if (auto* tabs = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()))
            tabs->setTabText(tabs->indexOf(widget), text);
    }
}

} // namespace

void TGoodsRecNotesFrm::TranslationChanged()
{
    TBaseChildFrm::TranslationChanged();
    setWindowTitle(Text(_sTitleGoodsReceive));
    TranslatePrinting();
    lblHeader->setText(Text(pcForm->currentWidget() == tabStatus ? _sLabelPOStatus : _sHeaderGRN));
    TTranslation::TranslateSearch(itmSearch, edtSearchB, { Text(_sLabelPONo) });
    TTranslation::TranslateSearch(itmSearch2, edtSearch2, { Text(_sLabelPONo) });
    TTranslation::TranslateCrudActions(actAdd, actEdit, actDelete, actSave, actCancel);
    for (const TNamedText& caption : kCaptions)
        if (QObject* component = findChild<QObject*>(QLatin1String(caption.name)))
            SetCaption(component, Text(caption.text));
    for (const TNamedText& text : kWidgetTexts)
        if (auto* widget = findChild<QWidget*>(QLatin1String(text.name)))
            SetWidgetText(widget, Text(text.text));
    for (const TButtonTip& tip : kButtonTips)
        if (auto* editor = findChild<TButtonEdit*>(QLatin1String(tip.editor)); editor && editor->Button(tip.button))
            editor->Button(tip.button)->setToolTip(Text(tip.text));
    // The drop-down button keeps its own caption when its action's changes.
    btnAction->setText(Text(_sLabelAction));
    chkWaiting->setText(Text(_sLabelWaitingForMe));
    if (FLookupsRead) {
        // The backend names the statuses (lookups and list rows) in the language asked
        // for: what shows is asked for again. At creation nothing has been read yet.
        ReadLookups();
        ReloadShownList();
    } else {
        FillStatusChoices();
    }
    TranslateDockTools();
    // The header's GRN-number item keeps "GR. No": the PO label belongs to the PO number.
}
