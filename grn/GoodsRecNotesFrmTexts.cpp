// The texts of the goods receipt notes screen that follow the user's language. Each is read
// at the moment of the call; every other caption keeps its design text.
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

void TGoodsRecNotesFrm::TranslationChanged()
{
    TBaseChildFrm::TranslationChanged();
    lblHeader->setText(Text(_sHeaderGRN));
    TTranslation::TranslateSearch(itmSearch, edtSearchB, { Text(_sLabelPONo) });
    TTranslation::TranslateCrudActions(actAdd, actEdit, actDelete, actSave, actCancel);
    itmStatusList->SetCaption(Text(_sLabelStatus));
    chkWaiting->setText(Text(_sLabelWaitingForMe));
    itmFromDate->SetCaption(Text(_sLabelFromDate));
    itmToDate->SetCaption(Text(_sLabelTo));
    btnAction->setText(Text(_sLabelAction));
    actAddNewItem->setText(Text(_sLabelAddNewItem));
    actDeleteItem->setText(Text(_sLabelDeleteItem));
    tvDatapo_no->SetCaption(Text(_sLabelPONo));
    tvDatacc_prj_no->SetCaption(Text(_sLabelCCProjectNo));
    itmCCProjectNo->SetCaption(Text(_sLabelCCProjectNo));
    pcDetail->setTabText(pcDetail->indexOf(tabItemDetail), Text(_sLabelItemDetails));
    pcDetail->setTabText(pcDetail->indexOf(tabAuthorization), Text(_sLabelAuthorization));
    FillStatusChoices();
    TranslateDockTools();
    // The header's GRN-number item keeps "GR. No": the PO label belongs to the PO number.
}
