#pragma once
// The goods receipt report screen.

#include <QWidget>

class TGoodsRecNotesRepFrm : public QWidget {
    Q_OBJECT

public:
    explicit TGoodsRecNotesRepFrm(QWidget* parent = nullptr);
};
