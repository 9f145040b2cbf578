// The Attachments page: the note's files read when the page shows, pictures with their
// thumbnails (made off the window's thread, a picture just added from the bytes sent); a
// file added uploads as it is (its name in the query), one past 10 MB or neither picture nor
// PDF by its bytes is refused before anything is sent; files dropped on the page as the
// desktop drops them; a file removed after the question; nothing but viewing on a note
// past Open.
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

constexpr const char* kFilesPath = "/vek/v1/trans/grn/11/attachments";

QByteArray Png()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Files(const QByteArray& rows)
{
    return R"({"data":[)" + rows + "]}";
}

const QByteArray kPictureRow = R"({"attachment_id":5,"grn_id":11,"file_name":"crate.png","content_type":"image/png",
    "size_bytes":70,"date_ins":"2025-03-15T10:20:00","uploaded_by":"Clerk"})";
const QByteArray kPdfRow = R"({"attachment_id":6,"grn_id":11,"file_name":"delivery.pdf",
    "content_type":"application/pdf","size_bytes":900,"date_ins":"2025-03-15T10:21:00","uploaded_by":"Clerk"})";

/// The colour in the middle of an item's icon.
QColor IconMiddle(const QListWidgetItem* item)
{
    const QImage icon = item->icon().pixmap(96, 96).toImage();
    return icon.pixelColor(icon.width() / 2, icon.height() / 2);
}

class GrnAttachments : public GrnScreenFixture {
protected:
    QListWidget* List() const { return Find<QListWidget>("lstAttachments"); }

    /// Waits until the item's icon is the red picture's thumbnail.
    bool ShowsThePicture(int row) const
    {
        return QTest::qWaitFor([&] { return List()->count() > row && IconMiddle(List()->item(row)) == Qt::red; });
    }

    /// `name` holding `bytes`, in the case's folder.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QStringList Paths() const
    {
        QStringList paths;
        for (const TRestRequest& request : net->Requests())
            paths << QString::fromLatin1(request.Method + ' ' + request.Path);
        return paths;
    }

    QTemporaryDir folder;

    /// Opens note 11 in `status` and shows its Attachments page, answered with `rows`.
    void ShowFiles(int status, const QByteArray& rows)
    {
        OpenScreen();
        OpenNote(NoteDocument(status));
        net->Expect("GET", kFilesPath, TScriptedAnswer::Json(200, Files(rows)));
        if (rows.contains("image/png"))
            net->Expect("GET", QByteArray(kFilesPath) + "/5", TScriptedAnswer::Json(200, Png()));
        Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabAttachments"));
        ASSERT_EQ(net->PendingAnswers(), 0);
        ForgetTraffic();
    }
};

TEST_F(GrnAttachments, ThePageListsTheFilesWithThumbnailsOfThePictures)
{
    ShowFiles(1, kPictureRow + "," + kPdfRow);
    ASSERT_EQ(List()->count(), 2);
    EXPECT_TRUE(List()->item(0)->text().startsWith(u"crate.png"));
    EXPECT_TRUE(List()->item(0)->text().contains(u"15/03/2025 10:20"));
    EXPECT_TRUE(ShowsThePicture(0)) << "the picture itself, scaled";
    EXPECT_NE(IconMiddle(List()->item(1)), Qt::red) << "a PDF shows as a document";
    EXPECT_TRUE(Find<QAction>("actAddFile")->isEnabled());
    EXPECT_EQ(RequestCount(), 0);

    // Read again (after a removal), the list keeps the thumbnail it made: no second fetch.
    List()->setCurrentRow(1);
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("DELETE", QByteArray(kFilesPath) + "/6", TScriptedAnswer::Json(200, R"({"deleted":true})"));
    net->Expect("GET", kFilesPath, TScriptedAnswer::Json(200, Files(kPictureRow)));
    Find<QAction>("actRemoveFile")->trigger();
    ASSERT_EQ(List()->count(), 1);
    EXPECT_EQ(IconMiddle(List()->item(0)), Qt::red);
    EXPECT_EQ(Paths(), (QStringList { QString("DELETE ") + kFilesPath + "/6", QString("GET ") + kFilesPath }));
}

TEST_F(GrnAttachments, AFileIsUploadedAsItIsAndOnePastTenMegabytesIsNotSent)
{
    ShowFiles(1, kPdfRow);
    const QString picture = WriteFile(QStringLiteral("crate.png"), Png());
    const QString huge = folder.filePath(QStringLiteral("huge.pdf"));
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(10 * 1024 * 1024 + 1));
    big.close();

    boxes->Answer(TMsgKind::Error, mrOk);
    net->Expect("POST", kFilesPath, TScriptedAnswer::Json(201, kPictureRow));
    net->Expect("GET", kFilesPath, TScriptedAnswer::Json(200, Files(kPdfRow + "," + kPictureRow)));
    screen->AddAttachmentFiles({ huge, picture });

    EXPECT_EQ(boxes->Boxes().constFirst().Text, Text(_sMsgAttachTooLarge).arg(QStringLiteral("huge.pdf")));
    ASSERT_GE(RequestCount(), 1);
    const TRestRequest& upload = net->Requests().at(0);
    EXPECT_EQ(upload.Method, "POST");
    EXPECT_EQ(upload.Body, Png());
    EXPECT_EQ(upload.Header("Content-Type"), "application/octet-stream");
    ASSERT_EQ(upload.Query.size(), 1);
    EXPECT_EQ(upload.Query[0].Name, u"name");
    EXPECT_EQ(upload.Query[0].Value, u"crate.png");
    ASSERT_EQ(List()->count(), 2) << "the list read again";
    EXPECT_TRUE(ShowsThePicture(1)) << "the thumbnail of the bytes sent";
    EXPECT_EQ(Paths(), (QStringList { QString("POST ") + kFilesPath, QString("GET ") + kFilesPath }))
        << "the picture just sent is not fetched back";
}

// As the desktop drops files: a drag entering the page (or its list) with file URLs, then
// the drop. A picture is sent; a file that is neither picture nor PDF by its bytes (whatever
// its name) is refused, told, and nothing is sent for it.
TEST_F(GrnAttachments, FilesDroppedOnThePageAreAddedAndOtherKindsRefusedWithAMessage)
{
    ShowFiles(1, kPdfRow);
    const QString picture = WriteFile(QStringLiteral("crate.png"), Png());
    const QString text = WriteFile(QStringLiteral("notes.txt"), "delivered short\n");
    const QString disguised = WriteFile(QStringLiteral("photo.jpg"), "GIF89a not a JPEG");
    for (QWidget* target : { Find<QWidget>("tabAttachments"), List()->viewport() }) {
        SCOPED_TRACE(target->objectName().toStdString());
        QMimeData files;
        files.setUrls({ QUrl::fromLocalFile(text), QUrl::fromLocalFile(picture), QUrl::fromLocalFile(disguised) });
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());

        boxes->Answer(TMsgKind::Error, mrOk);
        net->Expect("POST", kFilesPath, TScriptedAnswer::Json(201, kPictureRow));
        net->Expect("GET", kFilesPath, TScriptedAnswer::Json(200, Files(kPdfRow + "," + kPictureRow)));
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(RequestCount(), 0) << "nothing is added while the desktop waits for the drop to end";
        QApplication::processEvents();

        ASSERT_EQ(boxes->Boxes().size(), 1) << "one box for everything refused";
        EXPECT_EQ(boxes->Boxes().constFirst().Text,
            Text(_sMsgAttachWrongType).arg(QStringLiteral("notes.txt")) + QLatin1Char('\n')
                + Text(_sMsgAttachWrongType).arg(QStringLiteral("photo.jpg")));
        ASSERT_EQ(Paths(), (QStringList { QString("POST ") + kFilesPath, QString("GET ") + kFilesPath }));
        EXPECT_EQ(net->Requests().at(0).Body, Png());
        EXPECT_TRUE(ShowsThePicture(1));
        ForgetTraffic();
        boxes->Clear();
    }
}

TEST_F(GrnAttachments, ADragIsRefusedOnANoteNoLongerEditable)
{
    ShowFiles(2, kPdfRow);
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(WriteFile(QStringLiteral("crate.png"), Png())) });
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(GrnAttachments, AFileIsRemovedAfterTheQuestion)
{
    ShowFiles(1, kPdfRow);
    List()->setCurrentRow(0);
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("DELETE", QByteArray(kFilesPath) + "/6", TScriptedAnswer::Json(200, R"({"deleted":true})"));
    net->Expect("GET", kFilesPath, TScriptedAnswer::Json(200, Files("")));
    Find<QAction>("actRemoveFile")->trigger();
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(GrnAttachments, ANoteNoLongerEditableOnlyShowsItsFiles)
{
    ShowFiles(2, kPdfRow);
    EXPECT_EQ(List()->count(), 1);
    List()->setCurrentRow(0);
    EXPECT_FALSE(Find<QAction>("actAddFile")->isEnabled());
    EXPECT_FALSE(Find<QAction>("actRemoveFile")->isEnabled());
    EXPECT_TRUE(Find<QAction>("actOpenFile")->isEnabled());
    screen->AddAttachmentFiles({ QStringLiteral("/nowhere/a.png") });
    EXPECT_EQ(RequestCount(), 0);
}

} // namespace
} // namespace grn::test
