#include "grn/GoodsRecNotesFrmU.h"

TGoodsRecNotesFrm::TGoodsRecNotesFrm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodsRecNotesFrm"));
    setWindowTitle(QStringLiteral("Goods Receive"));
    setAttribute(Qt::WA_DeleteOnClose);
}
