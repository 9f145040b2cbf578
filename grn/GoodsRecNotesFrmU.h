#pragma once
// The goods receipt notes screen.

#include <QWidget>

class TGoodsRecNotesFrm : public QWidget
{
    Q_OBJECT

public:
    explicit TGoodsRecNotesFrm(QWidget* parent = nullptr);
};
