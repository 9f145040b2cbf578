// The Attachments page of a note: its pictures and PDFs with thumbnails, added from a file
// dialog or by dropping files on the page (with the upload's progress), opened and removed.
// Files are read whenever the note is; added and removed while the note may be edited (Open
// or In Inspection, and saved). The list is read when the page is first shown for a note.
// Thumbnails are made off the window's thread and kept by file (a file never changes): a
// picture just added is made from the bytes sent, never fetched back.
#include "core/AttachmentType.h"
#include "core/NoteStatus.h"
#include "grn/DesignHelpers.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/TThumbnailMaker.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/TRestCall.h"
#include "host/ui/Messages.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TImageList.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace lirk;
using namespace lirk::Langresu;
using grn::design::Named;

namespace {

constexpr int kThumbSize = 96;

QString FilesPath(qint64 grnId)
{
    return grn::kNoteFilesPath.arg(grnId);
}

/// Local files among what was dropped.
QStringList DroppedFiles(const QMimeData* data)
{
    // Stays empty for null mime data and for links that are not local files, which callers take as
    // nothing to add.
    QStringList files;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

/// Files dropped on the page or its list go to the screen as files to add; while the note
/// may not be changed the drag is refused, so the desktop shows that nothing would happen.
class TAttachmentDrop : public QObject {
public:
    TAttachmentDrop(TGoodsRecNotesFrm* screen, QObject* parent)
        : QObject(parent)
        , m_screen(screen)
    {
    }

protected:
    // Returning true ends the event here, before the widget's own drag handling sees it. Events
    // without local files go on to the base class and are handled as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event
            // types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!DroppedFiles(drag->mimeData()).isEmpty()) {
                if (m_screen->AttachmentsEditable())
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = DroppedFiles(drop->mimeData());
            if (!files.isEmpty()) {
                // The status is not looked at here: AddAttachmentFiles tests it again when the
                // queued call runs. The list of paths is captured by value because the event and
                // its mime data are gone by then.
                drop->acceptProposedAction();
                // The desktop waits for the drop to end: the files are added once it has.
                QMetaObject::invokeMethod(
                    m_screen, [screen = m_screen, files] { screen->AddAttachmentFiles(files); }, Qt::QueuedConnection);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned; it is also the context of the queued call, so Qt discards that call if the screen
    // is destroyed first.
    TGoodsRecNotesFrm* m_screen;
};

// Needs pcDetail and aclMain to exist already, so it has to run after BuildActions. The table and
// the thumbnail maker are created before the tab signal is connected, because LoadAttachments uses
// both.
void TGoodsRecNotesFrm::BuildAttachmentsPage()
{
    tabAttachments = Named(new QWidget(pcDetail), "tabAttachments");
    pcDetail->addTab(tabAttachments, QStringLiteral("Attachments"));
    auto* page = new QVBoxLayout(tabAttachments);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);

    actAddFile = Named(new QAction(QStringLiteral("Add File"), aclMain), "actAddFile");
    SetImageIndex(actAddFile, 1);
    actOpenFile = Named(new QAction(QStringLiteral("Open"), aclMain), "actOpenFile");
    SetImageIndex(actOpenFile, 10);
    actRemoveFile = Named(new QAction(QStringLiteral("Remove"), aclMain), "actRemoveFile");
    SetImageIndex(actRemoveFile, 3);
    connect(actAddFile, &QAction::triggered, this, &TGoodsRecNotesFrm::actAddFileExecute);
    connect(actOpenFile, &QAction::triggered, this, &TGoodsRecNotesFrm::actOpenFileExecute);
    connect(actRemoveFile, &QAction::triggered, this, &TGoodsRecNotesFrm::actRemoveFileExecute);

    auto* buttons = new QHBoxLayout;
    for (auto [action, name] : { std::pair { actAddFile, "btnAddFile" }, std::pair { actOpenFile, "btnOpenFile" },
             std::pair { actRemoveFile, "btnRemoveFile" } }) {
        auto* button = Named(new QToolButton(tabAttachments), name);
        // The button follows its action's text, icon and enabled state from here on, so
        // UpdateAttachmentActions and TranslateAttachments deal with the actions alone.
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    prgUpload = Named(new QProgressBar(tabAttachments), "prgUpload");
    // Wide enough for a file's name and its percentage on one line.
    prgUpload->setFixedWidth(240);
    prgUpload->hide();
    buttons->addWidget(prgUpload);
    lblAttachHint = Named(new QLabel(tabAttachments), "lblAttachHint");
    buttons->addWidget(lblAttachHint, 1);
    page->addLayout(buttons);

    lstAttachments = Named(new QListWidget(tabAttachments), "lstAttachments");
    lstAttachments->setViewMode(QListView::IconMode);
    lstAttachments->setIconSize(QSize(kThumbSize, kThumbSize));
    lstAttachments->setGridSize(QSize(kThumbSize + 64, kThumbSize + 56));
    lstAttachments->setResizeMode(QListView::Adjust);
    lstAttachments->setMovement(QListView::Static);
    lstAttachments->setWordWrap(true);
    lstAttachments->setAcceptDrops(true);
    lstAttachments->viewport()->setAcceptDrops(true);
    auto* drops = new TAttachmentDrop(this, tabAttachments);
    tabAttachments->setAcceptDrops(true);
    tabAttachments->installEventFilter(drops);
    // An item view gets its drag and drop events on the viewport, so the filter has to sit there
    // as well as on the page around the list.
    lstAttachments->viewport()->installEventFilter(drops);
    connect(lstAttachments, &QListWidget::itemDoubleClicked, this, &TGoodsRecNotesFrm::actOpenFileExecute);
    // The row becomes -1 when the list is emptied, which switches Open and Remove off again.
    connect(lstAttachments, &QListWidget::currentRowChanged, this, &TGoodsRecNotesFrm::UpdateAttachmentActions);
    page->addWidget(lstAttachments, 1);

    tblAttach = Named(new TRecordSet(this), "tblAttach");
    tblAttach->SetCheckRequired(false);
    tblAttach->AddField(QStringLiteral("attachment_id"), TFieldType::LargeInt);
    tblAttach->AddField(QStringLiteral("file_name"), TFieldType::String, 255);
    tblAttach->AddField(QStringLiteral("content_type"), TFieldType::String, 50);
    tblAttach->AddField(QStringLiteral("size_bytes"), TFieldType::LargeInt);
    tblAttach->AddField(QStringLiteral("date_ins"), TFieldType::DateTime);
    tblAttach->AddField(QStringLiteral("uploaded_by"), TFieldType::String, 150);
    tblAttach->Open();

    FThumbnailMaker = new grn::TThumbnailMaker(QSize(kThumbSize, kThumbSize), this);
    connect(FThumbnailMaker, &grn::TThumbnailMaker::Made, this, &TGoodsRecNotesFrm::ShowThumbnail);

    // Passing false makes a return to the page cheap: the list is read again only if the current
    // note differs from the one last loaded.
    connect(pcDetail, &QTabWidget::currentChanged, this, [this] {
        if (pcDetail->currentWidget() == tabAttachments)
            LoadAttachments(false);
    });
}

// True for a saved note in status 1 or 3. A released note (2) gives false, as does a new one whose
// grn_id is still null.
bool TGoodsRecNotesFrm::AttachmentsEditable() const
{
    const int status = tblData->AsInteger(u"data_status");
    return !tblData->IsNull(u"grn_id") && (status == core::note::Open || status == core::note::InInspection);
}

// Brings the three actions and the hint in line with the note's status and the selected row.
// Opening needs just a selection, removing needs an editable note too. The hint asks for a save
// first, explains adding, or is blank when the note is locked.
void TGoodsRecNotesFrm::UpdateAttachmentActions()
{
    const bool editable = AttachmentsEditable();
    actAddFile->setEnabled(editable);
    actRemoveFile->setEnabled(editable && lstAttachments->currentRow() >= 0);
    actOpenFile->setEnabled(lstAttachments->currentRow() >= 0);
    lblAttachHint->setText(tblData->IsNull(u"grn_id") ? Text(_sMsgAttachSaveFirst)
            : editable                                ? Text(_sMsgAttachHint)
                                                      : QString());
}

// Fills the list for the current note. With again false, a note already loaded only has its
// actions refreshed; callers that changed the files pass true, since the note's id alone would not
// show the change.
void TGoodsRecNotesFrm::LoadAttachments(bool again)
{
    const qint64 grnId = tblData->AsLargeInt(u"grn_id");
    if (!again && grnId == FAttachmentsFor)
        return UpdateAttachmentActions();
    FAttachmentsFor = grnId;
    lstAttachments->clear();
    tblAttach->Close();
    tblAttach->Open();
    if (grnId != 0
        && RestGet(FilesPath(grnId), tblAttach, nullptr, nullptr, ErrorHandler(), nullptr, nullptr, true, true)) {
        const QIcon document = style()->standardIcon(QStyle::SP_FileIcon);
        for (int row = 0; row < tblAttach->RecordCount(); ++row) {
            tblAttach->SetRecNo(row);
            const qint64 id = tblAttach->AsLargeInt(u"attachment_id");
            const QString caption = tblAttach->AsString(u"file_name") + QLatin1Char('\n')
                + tblAttach->AsDateTime(u"date_ins").toString(QStringLiteral("dd/MM/yyyy HH:mm"));
            // Constructing the item with the list as its parent appends it and hands over
            // ownership.
            auto* item = new QListWidgetItem(document, caption, lstAttachments);
            // The attachment's id travels with the item; opening, removing and ShowThumbnail find
            // the file by it and not by row number.
            item->setData(Qt::UserRole, id);
            // More than a tip: actOpenFileExecute reads the file name back from here, because the
            // caption also holds the date.
            item->setToolTip(tblAttach->AsString(u"file_name"));
            if (!tblAttach->AsString(u"content_type").startsWith(QLatin1String("image/")))
                continue;
            // A finished thumbnail is reused. One still being made is left to ShowThumbnail, which
            // sets the icon later. Only a picture in neither set is fetched, and if that fetch
            // fails it is not marked pending, so a later load can try again.
            if (const auto made = FThumbnails.constFind(id); made != FThumbnails.constEnd())
                item->setIcon(*made);
            else if (!FThumbnailsPending.contains(id))
                if (auto bytes = AttachmentBytes(id)) {
                    FThumbnailsPending.insert(id);
                    FThumbnailMaker->Make(id, std::move(*bytes));
                }
        }
    }
    UpdateAttachmentActions();
}

// Refreshes tblAttach alone, leaving the list widget as it is and fetching no pictures. Resetting
// FAttachmentsFor is what gets the next LoadAttachments(false) past its early return.
void TGoodsRecNotesFrm::LoadAttachmentsForPrint()
{
    // The page reads them again (with thumbnails) when it next shows.
    FAttachmentsFor = -1;
    tblAttach->Close();
    tblAttach->Open();
    if (!tblData->IsNull(u"grn_id"))
        RestGet(FilesPath(tblData->AsLargeInt(u"grn_id")), tblAttach, nullptr, nullptr, ErrorHandler(), nullptr,
            nullptr, true, true);
}

// Receives the maker's result, possibly after the list was reloaded or another note was shown. The
// icon is therefore stored by id even if no row matches, and rows are searched for the id. A null
// image leaves the file icon in place.
void TGoodsRecNotesFrm::ShowThumbnail(qint64 attachmentId, const QImage& thumbnail)
{
    FThumbnailsPending.remove(attachmentId);
    if (thumbnail.isNull())
        return;
    // QPixmap belongs to the window's thread, so the conversion from QImage is done here and not
    // in the maker.
    const QIcon icon(QPixmap::fromImage(thumbnail));
    FThumbnails.insert(attachmentId, icon);
    for (int row = 0; row < lstAttachments->count(); ++row)
        if (QListWidgetItem* item = lstAttachments->item(row); item->data(Qt::UserRole).toLongLong() == attachmentId)
            item->setIcon(icon);
    // The caption moves with the thumbnail's height; the view repaints only the new place.
    lstAttachments->viewport()->update();
}

// Fetches one file's content, or nothing if the request fails. The path is built from the current
// record's grn_id, so the attachment must belong to the note now in tblData.
std::optional<QByteArray> TGoodsRecNotesFrm::AttachmentBytes(qint64 attachmentId)
{
    TRestCall call("GET", ErrorHandler(), nullptr, true, true);
    const auto answer
        = call.Send(FilesPath(tblData->AsLargeInt(u"grn_id")) + QStringLiteral("/%1").arg(attachmentId), {}, nullptr);
    if (!answer)
        return std::nullopt;
    return answer->ContentRawBytes();
}

void TGoodsRecNotesFrm::actAddFileExecute()
{
    if (!AttachmentsEditable())
        return;
    const QStringList files = QFileDialog::getOpenFileNames(this, Text(_sLabelAddFile), QString(),
        QStringLiteral("%1 (*.png *.jpg *.jpeg *.pdf)").arg(Text(_sLabelAttachments)));
    // A cancelled dialog gives an empty list, which AddAttachmentFiles ignores.
    AddAttachmentFiles(files);
}

// Both the dialog and a drop end here, so the status test covers both. Files pass in two rounds: a
// check of each, then the uploads one after another.
void TGoodsRecNotesFrm::AddAttachmentFiles(const QStringList& files)
{
    if (files.isEmpty() || !AttachmentsEditable())
        return;
    // Every file is looked at before the first goes, so what cannot be added is told at once.
    QStringList accepted;
    QStringList refused;
    for (const QString& path : files) {
        const QFileInfo info(path);
        QFile file(path);
        // Size is tested before opening, and a file of exactly kMaxBytes still passes. The type
        // comes from the first 8 bytes, not the extension, so a text file renamed to .png is
        // refused.
        if (info.size() > core::attachment::kMaxBytes)
            refused << Text(_sMsgAttachTooLarge).arg(info.fileName());
        else if (!file.open(QIODevice::ReadOnly))
            refused << QStringLiteral("\"%1\": %2").arg(info.fileName(), file.errorString());
        else if (core::attachment::contentTypeOf(file.read(8)).isEmpty())
            refused << Text(_sMsgAttachWrongType).arg(info.fileName());
        else
            accepted << path;
    }
    // All refusals are shown in one message; the accepted files are still uploaded afterwards.
    if (!refused.isEmpty())
        MsgErr(refused.join(QLatin1Char('\n')));

    // Taken once before the loop, so the whole batch goes to the same note.
    const qint64 grnId = tblData->AsLargeInt(u"grn_id");
    bool added = false;
    for (const QString& path : accepted) {
        const QFileInfo info(path);
        QFile file(path);
        // The file may have vanished or been locked since the check. That skips this file alone,
        // whereas a failed upload ends the batch.
        if (!file.open(QIODevice::ReadOnly)) {
            MsgErr(QStringLiteral("\"%1\": %2").arg(info.fileName(), file.errorString()));
            continue;
        }
        const QByteArray bytes = file.readAll();
        auto params = std::make_unique<THttpParams>();
        // The body carries nothing but the file's bytes, so the name has to go in the query.
        params->AddParam(QStringLiteral("name"), info.fileName(), pdtString, ptQuery);
        prgUpload->setRange(0, 100);
        prgUpload->setValue(0);
        // The name is cut to 170 of the bar's 240 pixels, leaving room for the percentage that Qt
        // puts in place of %p. Cutting in the middle keeps the extension readable.
        prgUpload->setFormat(
            prgUpload->fontMetrics().elidedText(info.fileName(), Qt::ElideMiddle, 170) + QStringLiteral(" %p%"));
        prgUpload->show();
        TRestCall call("POST", ErrorHandler(), nullptr, true, true);
        call.SetBody(bytes, "application/octet-stream");
        // Multiplying before dividing keeps the integer percentage: 512 of 2048 bytes gives 51200
        // / 2048 = 25. A total of 0 or less is skipped, which also avoids dividing by zero.
        call.SetUploadProgress([this](qint64 sent, qint64 total) {
            if (total > 0)
                prgUpload->setValue(static_cast<int>(sent * 100 / total));
        });
        const auto answer = call.Send(FilesPath(grnId), {}, params.get());
        prgUpload->hide();
        // The remaining files are not tried, but those already sent still lead to the reload
        // below.
        if (!answer)
            break;
        added = true;
        const qint64 id = answer->Member(QStringLiteral("attachment_id")).toInteger();
        // Has to come before the reload: the pending mark keeps LoadAttachments from fetching the
        // picture that was just sent. An answer without a positive id gets no thumbnail at this
        // point.
        if (id > 0 && core::attachment::contentTypeOf(bytes).startsWith(QLatin1String("image/"))) {
            FThumbnailsPending.insert(id);
            FThumbnailMaker->Make(id, bytes);
        }
    }
    if (added)
        LoadAttachments(true);
}

// Writes the attachment to a temporary copy and lets the desktop open it with its own program;
// changes made to that copy are not sent back.
void TGoodsRecNotesFrm::actOpenFileExecute()
{
    const QListWidgetItem* item = lstAttachments->currentItem();
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const auto bytes = AttachmentBytes(id);
    if (!bytes)
        return;
    // Created on first use and kept as a member, because QTemporaryDir deletes its folder when
    // destroyed and the other program may still be reading the copy.
    if (!FAttachmentFolder)
        FAttachmentFolder = std::make_unique<QTemporaryDir>();
    const QString name = item->toolTip();
    // The id in front keeps files of the same name apart, and the extension stays last for the
    // desktop to choose a program by: id 12 and scan.pdf give 12-scan.pdf.
    QFile file(QDir(FAttachmentFolder->path()).filePath(QStringLiteral("%1-%2").arg(id).arg(name)));
    // A write that stores fewer bytes than were fetched counts as a failure too, so a partial copy
    // is not opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
        MsgErr(QStringLiteral("\"%1\": %2").arg(name, file.errorString()));
        return;
    }
    // Closing flushes the buffered bytes, which must be on disk before another program opens the
    // file.
    file.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
}

void TGoodsRecNotesFrm::actRemoveFileExecute()
{
    const QListWidgetItem* item = lstAttachments->currentItem();
    // The order matters: the question is asked only when a file is selected and the note may be
    // changed.
    if (!item || !AttachmentsEditable() || MsgConfirm(mcDeleteData) == mrNo)
        return;
    const QString path
        = FilesPath(tblData->AsLargeInt(u"grn_id")) + QStringLiteral("/%1").arg(item->data(Qt::UserRole).toLongLong());
    // A failed delete leaves the list as it was; after a successful one it is read again from the
    // backend.
    if (RestDelete(path, nullptr, ErrorHandler(), nullptr, nullptr, true, true))
        LoadAttachments(true);
}

// Sets the page's texts in the current language. The hint is chosen by the note's state, so
// UpdateAttachmentActions writes it again.
void TGoodsRecNotesFrm::TranslateAttachments()
{
    pcDetail->setTabText(pcDetail->indexOf(tabAttachments), Text(_sLabelAttachments));
    actAddFile->setText(Text(_sLabelAddFile));
    actOpenFile->setText(Text(_sLabelOpenFile));
    actRemoveFile->setText(Text(_sLabelRemoveFile));
    UpdateAttachmentActions();
}
