#include "host/ui/TImageList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace lirk {

namespace {

constexpr int kImageCount = 31;
constexpr int kSide = 16;

// Pictures the platform style draws well; the rest are painted below.
struct StandardImage {
    int index;
    QStyle::StandardPixmap pixmap;
};

constexpr StandardImage kStandardImages[] = {
    { 0, QStyle::SP_FileDialogContentsView }, // search
    { 4, QStyle::SP_MediaSkipBackward }, // first
    { 5, QStyle::SP_MediaSkipForward }, // last
    { 6, QStyle::SP_MediaSeekForward }, // next
    { 7, QStyle::SP_ArrowBack }, // previous, back
    { 8, QStyle::SP_DialogSaveButton }, // save
    { 9, QStyle::SP_DialogCancelButton }, // cancel, reject
    { 10, QStyle::SP_FileDialogDetailedView }, // detail
    { 13, QStyle::SP_DialogApplyButton }, // approve
    { 17, QStyle::SP_FileDialogInfoView }, // logs
    { 18, QStyle::SP_BrowserReload }, // track status
};

// A round badge with a sign on it: the pictures no platform style has.
QIcon Badge(const QColor& colour, const QString& sign)
{
    QPixmap pixmap(kSide, kSide);
    // A new QPixmap starts with undefined pixels, so the corners outside the circle must be
    // cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    QFont font = painter.font();
    font.setBold(true);
    // Pixels rather than points, so the sign fits the 16-pixel badge whatever the screen's
    // resolution.
    font.setPixelSize(11);
    painter.setFont(font);
    // The circle was drawn without a pen; the text needs one to show.
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

} // namespace

TImageList::TImageList()
{
    m_icons.resize(kImageCount);
    m_icons[1] = Badge(QColor(0x2e, 0x7d, 0x32), QStringLiteral("+")); // add
    m_icons[2] = Badge(QColor(0x15, 0x65, 0xc0), QStringLiteral("E")); // edit
    m_icons[3] = Badge(QColor(0xc6, 0x28, 0x28), QStringLiteral("−")); // delete
    m_icons[11] = Badge(QColor(0x00, 0x83, 0x8f), QStringLiteral("✓")); // inspection complete
    m_icons[12] = Badge(QColor(0x54, 0x6e, 0x7a), QStringLiteral("▾")); // action menu
    m_icons[22] = Badge(QColor(0x2e, 0x7d, 0x32), QStringLiteral("R")); // release
    m_icons[24] = Badge(QColor(0xef, 0x6c, 0x00), QStringLiteral("I")); // create inspection
    m_icons[26] = Badge(QColor(0x15, 0x65, 0xc0), QStringLiteral("O")); // open
    m_icons[27] = Badge(QColor(0x6a, 0x1b, 0x9a), QStringLiteral("V")); // review
    m_icons[28] = Badge(QColor(0x37, 0x47, 0x4f), QStringLiteral("P")); // print
    m_icons[29] = Badge(QColor(0x00, 0x69, 0x5c), QStringLiteral("÷")); // split a line
    m_icons[30] = Badge(QColor(0x45, 0x5a, 0x64), QStringLiteral("C")); // copy to a new document
    const QStyle* style = QApplication::style();
    for (const StandardImage& image : kStandardImages)
        m_icons[image.index] = style->standardIcon(image.pixmap);
}

const TImageList& TImageList::Small()
{
    static const TImageList list;
    return list;
}

QIcon TImageList::Icon(int index) const
{
    // Index -1 or 29 gives a null icon; so does a gap such as 14, whose slot exists but is not
    // filled.
    return index >= 0 && index < Count() ? m_icons[index] : QIcon();
}

void SetImageIndex(QAction* action, int index)
{
    action->setProperty("imageIndex", index);
    action->setIcon(TImageList::Small().Icon(index));
}

void SetImageIndex(QAbstractButton* button, int index)
{
    button->setProperty("imageIndex", index);
    button->setIcon(TImageList::Small().Icon(index));
}

} // namespace lirk
