#include "grnreport/GoodsRecNotesRepFrmU.h"

TGoodsRecNotesRepFrm::TGoodsRecNotesRepFrm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodsRecNotesRepFrm"));
    setWindowTitle(QStringLiteral("Goods Receipt Report"));
    setAttribute(Qt::WA_DeleteOnClose);
}
