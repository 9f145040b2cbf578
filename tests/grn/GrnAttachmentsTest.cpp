// The Attachments page: the note's files read when the page shows, pictures with their
// thumbnails; a file added uploads as it is (its name in the query), one past 10 MB is
// refused before anything is sent; a file removed after the question; nothing but viewing
// on a note past Open.
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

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

class GrnAttachments : public GrnScreenFixture {
protected:
    QListWidget* List() const { return Find<QListWidget>("lstAttachments"); }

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
    const QImage thumbnail = List()->item(0)->icon().pixmap(96, 96).toImage();
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), QColor(Qt::red))
        << "the picture itself, scaled";
    EXPECT_TRUE(Find<QAction>("actAddFile")->isEnabled());
    EXPECT_EQ(RequestCount(), 0);
}

TEST_F(GrnAttachments, AFileIsUploadedAsItIsAndOnePastTenMegabytesIsNotSent)
{
    ShowFiles(1, kPdfRow);
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("crate.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Png());
    file.close();
    const QString huge = folder.filePath(QStringLiteral("huge.pdf"));
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(10 * 1024 * 1024 + 1));
    big.close();

    boxes->Answer(TMsgKind::Error, mrOk);
    net->Expect("POST", kFilesPath, TScriptedAnswer::Json(201, kPictureRow));
    net->Expect("GET", kFilesPath, TScriptedAnswer::Json(200, Files(kPdfRow + "," + kPictureRow)));
    net->Expect("GET", QByteArray(kFilesPath) + "/5", TScriptedAnswer::Json(200, Png()));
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
    EXPECT_EQ(List()->count(), 2) << "the list read again";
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
