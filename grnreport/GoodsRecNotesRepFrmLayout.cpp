// The design of the goods receipt report screen: the report list and Print on the left,
// the period row and the two pickers on the right, with their English design texts (the
// texts of the user's language are set by TranslationChanged). The screen fills whatever
// room its window gives it, at least its design size where there is room for it.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "grnreport/TEditableComboBox.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TImageList.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lirk;

namespace {

constexpr int kPickerWidth = 280;

// Returns the pointer with its own type, so a widget can be created, named and assigned to a typed
// member in one expression.
template <class TObject> TObject* Named(TObject* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The fixed size policy keeps the item at its size hint, so spare width goes to the stretches.
// Items in the right column pass a shared captionWidth; those inside the period groups leave it at
// -1.
TLayoutItem* Item(const char* name, const QString& caption, QWidget* control, int captionWidth = -1)
{
    auto* item = new TLayoutItem(QLatin1String(name), caption, control);
    item->SetCaptionAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->SetCaptionWidth(captionWidth);
    item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return item;
}

// The format affects only what is shown; the report request reads the date itself.
QDateEdit* DateBox(const char* name)
{
    auto* box = Named(new QDateEdit, name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setMinimumWidth(100);
    return box;
}

// Items may be empty, as for the year boxes, which FormCreate fills later. The fixed width keeps
// the row still when that happens.
TEditableComboBox* ListBox(const char* name, const QStringList& items, int width)
{
    auto* box = Named(new TEditableComboBox, name);
    box->addItems(items);
    box->setFixedWidth(width);
    return box;
}

// The order of the AddButton calls sets the indexes the click handlers test: 0 opens the picker, 1
// clears. For "project" the tips read "Choose the project" and "Clear the project".
TButtonEdit* PickerEdit(const char* name, const QString& what)
{
    auto* edit = Named(new TButtonEdit, name);
    edit->AddButton(TButtonEdit::bkEllipsis, QStringLiteral("Choose the %1").arg(what), true);
    edit->AddButton(TButtonEdit::bkText, QStringLiteral("x"));
    edit->Button(1)->setToolTip(QStringLiteral("Clear the %1").arg(what));
    edit->setFixedWidth(kPickerWidth);
    return edit;
}

TLayoutGroup* PeriodGroup(const char* name)
{
    auto* group = new TLayoutGroup(QLatin1String(name), Qt::Horizontal);
    group->ItemLayout()->setContentsMargins(0, 0, 0, 0);
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return group;
}

} // namespace

void TGoodsRecNotesRepFrm::BuildLayout()
{
    setObjectName(QStringLiteral("GoodsRecNotesRepFrm"));
    setWindowTitle(QStringLiteral("Goods Receipt Report"));
    resize(1036, 515);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    lbReport = Named(new QListWidget, "lbReport");
    lbReport->addItems({ QStringLiteral("GRN Summary By Project"), QStringLiteral("GRN Summary By Vendor"),
        QStringLiteral("GRN Details") });
    lbReport->setFixedSize(167, 79);

    btnPrint = Named(new QPushButton(QStringLiteral("Print")), "btnPrint");
    SetImageIndex(btnPrint, 28);
    btnPrint->setFixedSize(79, 30);

    cboPeriod = ListBox("cboPeriod", { QStringLiteral("Date"), QStringLiteral("Month"), QStringLiteral("Year") }, 90);

    edtDate1 = DateBox("edtDate1");
    edtDate2 = DateBox("edtDate2");
    lgDate = PeriodGroup("lgDate");
    lgDate->AddItem(Item("itmDate1", QStringLiteral("From:"), edtDate1));
    lgDate->AddItem(Item("itmDate2", QStringLiteral("To:"), edtDate2));

    // "Februay" is the list's own spelling, and the month text a report prints.
    cboMonth = ListBox("cboMonth",
        { QStringLiteral("January"), QStringLiteral("Februay"), QStringLiteral("March"), QStringLiteral("April"),
            QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
            QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"),
            QStringLiteral("December") },
        110);
    cboYearMonth = ListBox("cboYearMonth", {}, 70);
    lgMonth = PeriodGroup("lgMonth");
    lgMonth->AddItem(Item("itmMonth", QStringLiteral("Month:"), cboMonth));
    lgMonth->AddItem(Item("itmYearMonth", QStringLiteral("Year:"), cboYearMonth));

    cboYear = ListBox("cboYear", {}, 70);
    lgYear = PeriodGroup("lgYear");
    lgYear->AddItem(Item("itmYear", QStringLiteral("Year:"), cboYear));

    edtProjNo = PickerEdit("edtProjNo", QStringLiteral("project"));
    edtVendorName = PickerEdit("edtVendorName", QStringLiteral("vendor"));

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(lbReport);
    left->addWidget(btnPrint);
    left->addStretch(1);

    // The right column's captions line up on the widest of them.
    const QString projectCaption = QStringLiteral("Project No/CC:");
    const int captionWidth = fontMetrics().horizontalAdvance(projectCaption) + 6;

    auto* periodRow = new QHBoxLayout;
    periodRow->setSpacing(12);
    periodRow->addWidget(Item("itmPeriod", QStringLiteral("Period:"), cboPeriod, captionWidth));
    periodRow->addWidget(lgDate);
    periodRow->addWidget(lgMonth);
    periodRow->addWidget(lgYear);
    periodRow->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addLayout(periodRow);
    right->addWidget(Item("itmProjNo", projectCaption, edtProjNo, captionWidth));
    right->addWidget(Item("itmVendorName", QStringLiteral("Vendor:"), edtVendorName, captionWidth));
    right->addStretch(1);

    // One period group shows at a time (FormShow starts on the dates): the screen never asks
    // its window for the room of all three side by side.
    lgMonth->hide();
    lgYear->hide();

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(24);
    root->addLayout(left);
    root->addLayout(right, 1);
}
