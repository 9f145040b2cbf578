// A note's files: added while the note may be edited, typed by their bytes, listed, served
// back as stored, removed; refused past 10 MB, past 50 per note, on a note no longer
// editable, without a token, for a file of another note.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

namespace {

// Only the leading bytes are those of the format; the rest is filler. That is enough for the type
// to be recognised, and it makes this sample 8 + 64 = 72 bytes long.
const QByteArray kPng = QByteArrayLiteral("\x89PNG\r\n\x1a\n") + QByteArray(64, 'p');
const QByteArray kJpeg = QByteArrayLiteral("\xff\xd8\xff\xe0") + QByteArray(64, 'j');
const QByteArray kPdf = QByteArrayLiteral("%PDF-1.4\n") + QByteArray(64, 'd');

} // namespace

// Builds the attachment requests on top of the fixture's notes and tokens; the tests create their
// own notes, so the files of one do not count in another.
class AttachmentTest : public BackendTest {
protected:
    static std::string files(qint64 grnId) { return notePath(grnId) + "/attachments"; }
    // The name goes into the query as it stands, so callers pass it percent-encoded. The content
    // type sent is the same for every file and gives the server no hint of the real one.
    ApiResponse add(qint64 grnId, const std::string& name, const QByteArray& bytes, const char* user = "clerk")
    {
        return api().post(
            files(grnId) + "?name=" + name, bytes, token(user), { { "Content-Type", "application/octet-stream" } });
    }
};

TEST_P(AttachmentTest, FilesAreTypedByTheirBytesListedServedAsStoredAndRemoved)
{
    const qint64 grnId = idOf(createNote(QStringLiteral("PO-2501-001"), { 3 }));
    // Each name carries an extension that contradicts the bytes, so a type taken from the name
    // would fail the check.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* type;
    };
    // The names say nothing: the bytes do.
    const Case cases[] = { { "damage.jpg", kPng, "image/png" }, { "crate%202.png", kJpeg, "image/jpeg" },
        { "delivery.txt", kPdf, "application/pdf" } };
    // Keeps the ids in the order of upload; the requests below pick files by that position.
    std::vector<qint64> ids;
    for (const Case& c : cases) {
        const ApiResponse added = add(grnId, c.name, c.bytes);
        ASSERT_EQ(added.status, 201) << added.body;
        EXPECT_EQ(added.json[QStringLiteral("content_type")].toString(), QLatin1String(c.type)) << c.name;
        EXPECT_EQ(added.json[QStringLiteral("size_bytes")].toInteger(), c.bytes.size());
        ids.push_back(added.json[QStringLiteral("attachment_id")].toInteger());
    }
    // Read with another user's token than the one that added the files: viewing is not limited to
    // the uploader.
    const ApiResponse listed = api().get(files(grnId), token("reviewer"));
    ASSERT_EQ(listed.status, 200) << listed.body;
    const QJsonArray rows = listed.json[QStringLiteral("data")].toArray();
    ASSERT_EQ(rows.size(), 3);
    // The name arrived as "crate%202.png" and is stored decoded.
    EXPECT_EQ(rows[1][QStringLiteral("file_name")].toString(), u"crate 2.png");
    EXPECT_FALSE(rows[0][QStringLiteral("date_ins")].toString().isEmpty());
    EXPECT_FALSE(rows[0].toObject().contains(QStringLiteral("content"))) << "the list carries no bytes";

    const ApiResponse served = api().get(files(grnId) + "/" + std::to_string(ids[1]), token("reviewer"));
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(QByteArray::fromStdString(served.body), kJpeg);
    EXPECT_EQ(served.header("Content-Type"), "image/jpeg");
    // Tells browsers to keep to the declared type and not to guess one from the content.
    EXPECT_EQ(served.header("X-Content-Type-Options"), "nosniff");
    // The space is encoded again here, because the filename* form of the header carries
    // percent-encoded UTF-8.
    EXPECT_EQ(served.header("Content-Disposition"), "attachment; filename*=UTF-8''crate%202.png");

    // After the removal the list is one shorter, and the file's own address answers 404.
    ASSERT_EQ(api().remove(files(grnId) + "/" + std::to_string(ids[0]), token("clerk")).status, 200);
    EXPECT_EQ(api().get(files(grnId), token("clerk")).json[QStringLiteral("data")].toArray().size(), 2);
    EXPECT_EQ(api().get(files(grnId) + "/" + std::to_string(ids[0]), token("clerk")).status, 404);
}

TEST_P(AttachmentTest, WhatIsNoPictureOrPdfTooLargeOrNamelessIsRefused)
{
    const qint64 grnId = idOf(createNote(QStringLiteral("PO-2501-001"), { 3 }));
    // The extension claims a picture but the bytes match no accepted format, hence 415.
    const ApiResponse text = add(grnId, "notes.png", QByteArrayLiteral("just text, named as a picture"));
    EXPECT_EQ(text.status, 415) << text.body;
    EXPECT_EQ(text.errorCode(), u"unsupported_media_type");
    EXPECT_EQ(add(grnId, "", kPng).status, 400);
    // %01 decodes to a control character, which the name may not contain, although the bytes are a
    // valid sample.
    EXPECT_EQ(add(grnId, "a%01b.png", kPng).status, 400) << "a control character in the name";
    EXPECT_EQ(add(grnId, "empty.png", QByteArray()).status, 400);
    // Past the server's usual body limit but within a file's: taken.
    EXPECT_EQ(add(grnId, "big.png", kPng + QByteArray(3 * 1024 * 1024, 'x')).status, 201);
    // The 72 bytes of the sample come on top of 10 * 1024 * 1024, so the file is just 72 bytes
    // over 10 MiB.
    const ApiResponse tooBig = add(grnId, "huge.png", kPng + QByteArray(10 * 1024 * 1024, 'x'));
    EXPECT_EQ(tooBig.status, 413);
    // Decodes to "../../etc/passwd.pdf". The upload is accepted, but the folders are dropped from
    // the stored name.
    const ApiResponse path = add(grnId, "..%2F..%2Fetc%2Fpasswd.pdf", kPdf);
    ASSERT_EQ(path.status, 201);
    EXPECT_EQ(path.json[QStringLiteral("file_name")].toString(), u"passwd.pdf") << "only the last part of a path";
    EXPECT_EQ(api().get(files(grnId), QString()).status, 401);
    EXPECT_EQ(add(999999, "a.png", kPng).status, 404);
}

TEST_P(AttachmentTest, FilesChangeOnlyWhileTheNoteMayBeEditedAndStayWithTheirNote)
{
    // Both notes belong to the same order, so the 404 below comes from the note in the path and
    // not from a different order.
    const qint64 grnId = idOf(createNote(QStringLiteral("PO-2501-001"), { 3 }));
    const qint64 other = idOf(createNote(QStringLiteral("PO-2501-001"), { 1 }));
    const ApiResponse added = add(grnId, "a.png", kPng);
    ASSERT_EQ(added.status, 201);
    // Starts with a slash so that it can be appended to the attachment path of either note.
    const std::string file = "/" + std::to_string(added.json[QStringLiteral("attachment_id")].toInteger());
    EXPECT_EQ(api().get(files(other) + file, token("clerk")).status, 404) << "a file of another note";
    // The id exists, but under the other note it can be neither read nor removed.
    EXPECT_EQ(api().remove(files(other) + file, token("clerk")).status, 404);

    // Once the status has changed, adding and removing both answer 409, while reading goes on.
    ASSERT_EQ(setStatus(grnId, 2, "clerk").status, 200);
    const ApiResponse late = add(grnId, "b.png", kPng);
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.errorCode(), u"not_editable");
    EXPECT_EQ(api().remove(files(grnId) + file, token("clerk")).status, 409);
    // Also shows that the refused removals left the file in place.
    EXPECT_EQ(api().get(files(grnId) + file, token("clerk")).status, 200) << "viewing always";
}

TEST_P(AttachmentTest, ANoteHoldsAtMostFiftyFiles)
{
    const qint64 grnId = idOf(createNote(QStringLiteral("PO-2501-001"), { 3 }));
    // Files p0 to p49 fill the note, so p50 is the fifty-first and the first to be refused.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(add(grnId, "p" + std::to_string(i) + ".png", kPng).status, 201) << i;
    const ApiResponse refused = add(grnId, "p50.png", kPng);
    EXPECT_EQ(refused.status, 409);
    // The code tells this 409 from the one for a note that is no longer editable.
    EXPECT_EQ(refused.errorCode(), u"too_many_attachments");
}

INSTANTIATE_TEST_SUITE_P(Databases, AttachmentTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
