// Printing a note: the report component repData with its data sets, the signature set
// tblSign, the print menu popPrint on btnPrint, and the two print actions, which hand the
// note to the host's report shell and afterwards return to the view they were started from.
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TRecordSet.h"
#include "host/reportshell/TLirkDm.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportDataSet.h"
#include "host/reportshell/TSignatureSlots.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

using namespace lirk;

void TGoodsRecNotesFrm::BuildPrinting()
{
    tblSign = new TRecordSet(this);
    tblSign->setObjectName(QStringLiteral("tblSign"));
    tblSign->SetCheckRequired(false);
    TSignatureSlots::DeclareFields(*tblSign);
    tblSign->Open();

    repData = new TReportComponent(this);
    repData->setObjectName(QStringLiteral("repData"));
    fdsData = new TReportDataSet(QStringLiteral("fdsData"), tblData, repData);
    fdsDet = new TReportDataSet(QStringLiteral("fdsDet"), tblDet, repData);
    fdsSign = new TReportDataSet(QStringLiteral("fdsSign"), tblSign, repData);
    fdsHeader = LirkDm().fdsHeader;
    // The note's files, which the inspection sheet lists.
    fdsAttach = new TReportDataSet(QStringLiteral("fdsAttach"), tblAttach, repData);
    for (TReportDataSet* dataSet : { fdsData, fdsDet, fdsHeader, fdsSign, fdsAttach })
        repData->AddDataSet(dataSet);

    struct ItemDesign {
        QAction** item;
        const char* name;
        const char* caption;
        int tag;
        QAction* action;
    };
    const ItemDesign items[] = {
        { &miTrans, "miTrans", "Transaction", 1, actTrans },
        { &miMaterial, "miMaterial", "Material Inspection", 4, actMaterial },
    };
    for (const ItemDesign& d : items) {
        auto* item = popPrint->addAction(QString::fromLatin1(d.caption));
        item->setObjectName(QLatin1String(d.name));
        item->setProperty("tag", d.tag);
        connect(item, &QAction::triggered, d.action, &QAction::trigger);
        *d.item = item;
    }
    connect(actTrans, &QAction::triggered, this, &TGoodsRecNotesFrm::actTransExecute);
    connect(actMaterial, &QAction::triggered, this, &TGoodsRecNotesFrm::actMaterialExecute);
    connect(actPrint, &QAction::triggered, this, &TGoodsRecNotesFrm::actPrintExecute);
}

void TGoodsRecNotesFrm::actTransExecute()
{
    PrintNote(QStringLiteral("grn.fr3"));
}

void TGoodsRecNotesFrm::actMaterialExecute()
{
    PrintNote(QStringLiteral("grn_inspect.fr3"), [this] { LoadAttachmentsForPrint(); });
}

void TGoodsRecNotesFrm::PrintNote(const QString& templateName, const std::function<void()>& beforePrint)
{
    const bool fromList = pcForm->currentIndex() == 0;
    if (fromList) {
        // From the list the clerk means the highlighted note, not the one last opened.
        const std::optional<qint64> grnId = CurrentListGrnId();
        if (!grnId || !LoadDetail(*grnId, true))
            return;
    }
    if (beforePrint)
        beforePrint();
    OrvanReport.ShowReport(repData, templateName, tblAuth, tblSign);
    if (fromList)
        BrowseMode();
    else
        DetailMode();
}
