// Notes on their whole road against a real grn-backend on 127.0.0.1. One: a new note on
// an approved purchase order picked in the order picker (its chain and lines arriving), a
// quantity changed, saved; a second note on the order offered only the rest and refused
// when it asks more; the first reopened read-only, edited and saved, refused when someone
// else changed it meanwhile, and deleted. Two: a note taken from open to approved by each
// demo user in turn (release, inspection with a rejected quantity, review, approval), a
// step refused to the wrong user, and a second note rejected with its reason. The screen
// goes through the real Qt transport; only the message boxes, the pickers' choices and the
// approval prompts are answered by the test.
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TEditGridView.h"
#include "harness/BackendProcess.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/report/DisplayList.h"
#include "host/reportshell/TLirkDm.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportRun.h"
#include "host/rest/RestSettings.h"
#include "host/ui/Messages.h"
#include "host/ui/TApprovalDlg.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TLookupComboBox.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/grn/WidgetDriving.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

using lirk::test::AnswerApprovalOk;

// Runs the notes screen against a backend child process that each test starts on its own temporary
// database and stops afterwards. Requests reach the backend on two ways: from the screen through
// the REST settings, and from the test through Call, which prepares notes, plays another clerk or
// reads what is stored. LoginAs switches both ways to another user, and OpenScreenOn then builds a
// fresh screen for that user. CreateNote leaves the note's id in m_grnId, which Stored,
// StoredStatus and OpenScreenOn read, so it has to run before them.
struct Answer {
    int status = 0;
    QJsonObject body;
};

/// grn-backend as a child process on a throwaway SQLite file with the demo data.
class Backend {
public:
    // Returns false with a reason in error when the folder or the password file fails; otherwise
    // the result and the reason are those of the process start.
    bool Start(QString* error)
    {
        if (!m_folder.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        QFile passwordFile(m_folder.filePath(QStringLiteral("demo-password")));
        // Made afresh for each start from the clock. The backend gets it through the file, and the
        // tests log in with the same string through Password().
        m_password = QStringLiteral("road-%1").arg(QDateTime::currentMSecsSinceEpoch());
        if (!passwordFile.open(QIODevice::WriteOnly) || passwordFile.write(m_password.toUtf8()) < 0) {
            *error = QStringLiteral("cannot write the password file");
            return false;
        }
        // Closing flushes the buffered password to disk; the backend must not start reading before
        // that.
        passwordFile.close();
        // Port 0 lets the system pick a free port, so runs side by side don't collide. The port
        // actually taken is asked from the process in Url().
        return m_process.start(
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                QStringLiteral("sqlite:") + m_folder.filePath(QStringLiteral("x.sqlite")),
                QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), passwordFile.fileName() },
            error);
    }

    void Stop() { m_process.stop(); }
    // Only the last 4000 characters, enough to see the end of a failed run without flooding the
    // test output.
    QString Log() const { return m_process.log().right(4000); }

    // Built from the process's port at each call, so it is of use only after Start has succeeded.
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_process.port())); }
    const QString& Password() const { return m_password; }

private:
    // Declared before the process, so it is destroyed after it: the folder with the database is
    // removed only once the process object is gone.
    QTemporaryDir m_folder;
    BackendProcess m_process;
    QString m_password;
};

class GrnBackendRoad : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a running
    // backend and a logged-in clerk.
    void SetUp() override
    {
        SetLanguage(QStringLiteral("en"));
        QString error;
        ASSERT_TRUE(m_backend.Start(&error)) << error.toStdString();
        // m_token is still empty at this point, so Call sends the login without an Authorization
        // header.
        const Answer login = Call("POST", QStringLiteral("/auth/v1/login"),
            QJsonObject { { QStringLiteral("user_name"), QStringLiteral("clerk") },
                { QStringLiteral("password"), m_backend.Password() } });
        ASSERT_EQ(login.status, 200) << m_backend.Log().toStdString();
        m_token = login.body.value(QStringLiteral("token")).toString();
        ASSERT_FALSE(m_token.isEmpty());
        // Possible only now, since the port is unknown before the backend runs.
        SetRestBaseUrl(m_backend.Url());
        SetRestBearerToken(m_token);
        m_seams.UseTransport(nullptr); // the real backend answers
        // Plain messages need no scripted answer but are still recorded, which is what Boxes and
        // LastBoxText read. Questions get their answer scripted by the tests.
        m_boxes->SetAutoAcknowledge(true);
    }

    void TearDown() override
    {
        // The screen goes first, while the backend it talks to is still running. When a test never
        // made one the pointer is null, and deleting null does nothing.
        delete m_screen.data();
        // The backend's log is printed only for a failed test, and before Stop, while the process
        // is still there to ask.
        if (HasFailure())
            std::cerr << "backend log:\n" << m_backend.Log().toStdString() << '\n';
        m_backend.Stop();
        // The token and the base URL are global settings; clearing them keeps a later test in the
        // same program from calling a backend that has stopped.
        SetRestBearerToken(QString());
        SetRestBaseUrl(QUrl());
    }

    /// A request of the test itself, beside the screen (another clerk, or a look behind it).
    Answer Call(const QByteArray& method, const QString& pathAndQuery, const QJsonObject& body = {})
    {
        // The path starts with a slash, so resolving it keeps the scheme, host and port of the
        // backend and replaces the rest, the query included.
        QNetworkRequest request(m_backend.Url().resolved(QUrl(pathAndQuery)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // An empty token means no header at all, which is how both logins are sent.
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        // An empty object sends no payload rather than "{}", so GET requests go out without a
        // body.
        const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        // sendCustomRequest takes the verb as text, so one helper serves GET, POST and PATCH.
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, payload);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Waits for the reply in a nested event loop, which makes Call look synchronous. Events of
        // the screen are handled during this wait too.
        loop.exec();
        Answer answer;
        // Without an HTTP response the attribute is missing and toInt gives 0, so a failed
        // connection shows up as status 0 in the assertions.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object becomes an empty object; missing keys then read as
        // empty strings, zeros or empty arrays.
        answer.body = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    template <class T> T* Find(const char* name) const
    {
        // Searches the whole tree below the current screen by object name. A miss is reported but
        // doesn't stop the test, so the caller receives null.
        T* found = m_screen ? m_screen->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name;
        return found;
    }
    void Click(const char* name)
    {
        auto* button = Find<QAbstractButton>(name);
        // A button that isn't shown fails here, because the clerk could not press it either. The
        // fatal check leaves only Click itself; the calling test goes on.
        ASSERT_TRUE(button && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Counts the boxes of one kind since the record was last cleared, not just the newest one.
    // Tests therefore compare with a running total or take a baseline first.
    int Boxes(TMsgKind kind) const
    {
        int count = 0;
        for (const auto& box : m_boxes->Boxes())
            count += box.Kind == kind ? 1 : 0;
        return count;
    }
    // The empty case is handled apart because constLast needs a list with at least one element.
    QString LastBoxText() const { return m_boxes->Boxes().isEmpty() ? QString() : m_boxes->Boxes().constLast().Text; }
    TRecordSet& Set(const char* name) const { return *Find<TRecordSet>(name); }

    /// Lists the notes of the order and opens the one with this delivery note read-only.
    void OpenFromList(const QString& orderNo, const QString& deliveryNote)
    {
        auto* search = Find<TButtonEdit>("edtSearchB");
        search->setText(orderNo);
        // Return starts the search, as typing in the field and confirming it would.
        QTest::keyClick(search, Qt::Key_Return);
        TRecordSet& list = Set("tblList");
        // Locate also moves the record set to the row it finds, and the next step takes its row
        // number from there.
        ASSERT_TRUE(list.Locate(u"delv_note_no", deliveryNote)) << "the note is not listed";
        // The record number serves as the row in the grid, which holds as long as the grid shows
        // the list in the order of the record set.
        DoubleClickCell(Find<QAbstractItemView>("tvData"), list.RecNo());
        ASSERT_EQ(m_screen->DataMode(), dmDetail);
    }

    /// With LIRK_SHOT_DIR set, a picture of the screen as it stands, for people to look at.
    void SaveShot(const char* name) const
    {
        const QString folder = qEnvironmentVariable("LIRK_SHOT_DIR");
        // Without the variable nothing is written, so ordinary runs leave no pictures behind.
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // A page just switched is laid out on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString file = QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png"));
        EXPECT_TRUE(m_screen->grab().save(file)) << file.toStdString();
    }

    /// Picks the order in the order picker, as the clerk does with the ellipsis of PO No.
    void PickOrder(const QString& orderNo)
    {
        // Scripted before the click, because the picker is opened and answered while the click is
        // being handled.
        m_boxes->AnswerBrowse([orderNo](TBrowseDlg& dialog) {
            TRecordSet& rows = dialog.GetDataset();
            if (!rows.Locate(u"po_no", orderNo)) {
                // ADD_FAILURE is used because the fatal ASSERT macros can't return from a lambda
                // that yields a value. Cancelling then lets the picker close and the click finish.
                ADD_FAILURE() << "the picker does not list " << orderNo.toStdString();
                dialog.Cancel();
                return 0;
            }
            return dialog.ChooseRow(rows.RecNo()) ? dialog.result() : 0;
        });
        QTest::mouseClick(Find<TButtonEdit>("edtPoNo")->Button(0), Qt::LeftButton);
        // Checks that the choice reached the note itself and not just the dialog.
        ASSERT_EQ(Set("tblData").AsString(u"po_no"), orderNo);
    }

    /// Logs in as a demo user: the screen's requests and the test's own go as that user.
    void LoginAs(const char* user)
    {
        // Cleared first so that the login doesn't carry the previous user's token.
        m_token.clear();
        const Answer login = Call("POST", QStringLiteral("/auth/v1/login"),
            QJsonObject { { QStringLiteral("user_name"), QLatin1String(user) },
                { QStringLiteral("password"), m_backend.Password() } });
        ASSERT_EQ(login.status, 200) << user;
        m_token = login.body.value(QStringLiteral("token")).toString();
        // Call reads m_token while the screen uses the global setting; both must change together,
        // or the test and the screen would act as different users.
        SetRestBearerToken(m_token);
    }

    /// Creates a note on the order through the API (as the logged-in user): every line
    /// received in full; its delivery note number.
    QString CreateNote(const QString& orderNo)
    {
        const Answer orders = Call("GET", QStringLiteral("/vek/v1/trans/grn/po/browse?q=%1").arg(orderNo));
        const QJsonArray orderRows = orders.body.value(QStringLiteral("data")).toArray();
        EXPECT_FALSE(orderRows.isEmpty()) << orderNo.toStdString();
        // The check above is not fatal, since a function returning a value can't use ASSERT. The
        // empty result tells the caller, who asserts on it.
        if (orderRows.isEmpty())
            return {};
        const QJsonObject order = orderRows.at(0).toObject();
        const int poId = order.value(QStringLiteral("po_id")).toInt();
        const Answer items = Call("GET", QStringLiteral("/vek/v1/trans/grn/po/items?po_id=%1").arg(poId));
        QJsonArray details;
        // The quantity the backend offers for a line is sent back as the quantity received, so the
        // order has nothing left to receive on these lines.
        for (const QJsonValue& value : items.body.value(QStringLiteral("data")).toArray())
            details.append(QJsonObject { { QStringLiteral("po_det_id"), value[QStringLiteral("po_det_id")] },
                { QStringLiteral("qty_received"), value[QStringLiteral("qty")] } });
        // The counter keeps notes of one test apart and the clock's last digits add a per-run
        // part: the first note at ...23456 becomes "WF-123456".
        const QString deliveryNote
            = QStringLiteral("WF-%1").arg(++m_notes) + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000);
        const Answer created = Call("POST", QStringLiteral("/vek/v1/trans/grn"),
            QJsonObject { { QStringLiteral("master"),
                              QJsonObject { { QStringLiteral("po_id"), poId },
                                  { QStringLiteral("delv_loc_id"), order.value(QStringLiteral("delv_loc_id")) },
                                  { QStringLiteral("delv_note_no"), deliveryNote } } },
                { QStringLiteral("details"), details } });
        EXPECT_EQ(created.status, 201) << QJsonDocument(created.body).toJson().toStdString();
        // Replaces the id of any earlier note, so from here on Stored and StoredStatus speak of
        // this one.
        m_grnId = created.body[QStringLiteral("master")][QStringLiteral("grn_id")].toInteger();
        return deliveryNote;
    }

    // Asks the backend each time instead of the screen, so it shows what was really saved, as seen
    // by the user logged in now.
    QJsonObject Stored() { return Call("GET", QStringLiteral("/vek/v1/trans/grn/%1").arg(m_grnId)).body; }
    int StoredStatus() { return Stored()[QStringLiteral("master")][QStringLiteral("data_status")].toInt(); }

    /// Opens a fresh screen (as the logged-in user) on this note, read-only.
    void OpenScreenOn(const QString& orderNo, const QString& deliveryNote)
    {
        // The old screen is dropped before the new one is built, so nothing loaded for the
        // previous user remains. Pointers and references taken from it are invalid afterwards and
        // must be fetched again.
        delete m_screen.data();
        m_screen = new TGoodsRecNotesFrm;
        m_screen->resize(1071, 555);
        m_screen->show();
        // The list shows open notes at first; the clerk picks the note's status.
        Find<TLookupComboBox>("cboStatusB")->SetEditValue(StoredStatus());
        // The status filter has to be set before this search, or a note past Open would not be
        // listed.
        OpenFromList(orderNo, deliveryNote);
    }

    Backend m_backend;
    QNetworkAccessManager m_network;
    qint64 m_grnId = 0;
    int m_notes = 0;
    QString m_token;
    lirk::test::ScriptedSeams m_seams;
    // Initialised from m_seams, so it must stay declared after it; the seams keep ownership, and
    // this is only a shortcut.
    TScriptedDialogs* m_boxes = m_seams.Boxes();
    // A QPointer turns null when the screen is deleted, which lets both OpenScreenOn and TearDown
    // delete it without keeping track.
    QPointer<TGoodsRecNotesFrm> m_screen;
};

// One screen lives through this whole test, so the references to its record sets and the delivery
// field stay valid across every save and reopening.
TEST_F(GrnBackendRoad, ANoteIsAddedSavedReopenedEditedProtectedAgainstAnOlderCopyAndDeleted)
{
    // The order and its lines, as the order picker and its default lines will bring them.
    const Answer orders = Call("GET", QStringLiteral("/vek/v1/trans/grn/po/browse?page=1&page_rows=20"));
    ASSERT_EQ(orders.status, 200);
    const QJsonArray orderRows = orders.body.value(QStringLiteral("data")).toArray();
    ASSERT_FALSE(orderRows.isEmpty()) << "the demo data has an approved order left to receive";
    // The first order whose project has an authorization chain.
    QJsonObject order;
    for (const QJsonValue& row : orderRows) {
        // The chain is looked up by the order's project. An order without one is passed over,
        // because the test later expects the default chain to arrive with the picked order.
        const Answer chain = Call("GET",
            QStringLiteral("/kel/v1/master/tr-auth/default?tr_code=GRN&cc_prj_id=%1")
                .arg(row.toObject().value(QStringLiteral("cc_prj_id")).toInt()));
        if (!chain.body.value(QStringLiteral("data")).toArray().isEmpty()) {
            order = row.toObject();
            break;
        }
    }
    ASSERT_FALSE(order.isEmpty()) << "the demo data has an order of a project with a chain";
    const int poId = order.value(QStringLiteral("po_id")).toInt();
    const Answer items = Call("GET", QStringLiteral("/vek/v1/trans/grn/po/items?po_id=%1").arg(poId));
    ASSERT_EQ(items.status, 200);
    const QJsonArray itemRows = items.body.value(QStringLiteral("data")).toArray();
    ASSERT_FALSE(itemRows.isEmpty());

    // Made only after the order is chosen, with the clerk's token already set for its first
    // requests.
    m_screen = new TGoodsRecNotesFrm;
    m_screen->resize(1071, 555);
    m_screen->show();
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();

    // Add: the order picked in its picker brings its fields, its chain and every line still
    // to receive; the clerk lowers the first line's quantity by one.
    Click("btnAdd");
    TRecordSet& header = Set("tblData");
    TRecordSet& lines = Set("tblDet");
    const QString orderNo = order.value(QStringLiteral("po_no")).toString();
    PickOrder(orderNo);
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    EXPECT_EQ(header.AsLargeInt(u"po_id"), poId);
    EXPECT_EQ(header.AsString(u"vendor_name"), order.value(QStringLiteral("vendor_name")).toString());
    EXPECT_GT(Set("tblAuth").RecordCount(), 0) << "the project's default chain arrived";
    // Every line the backend offers must become a line of the note, none dropped or doubled.
    ASSERT_EQ(lines.RecordCount(), itemRows.size());
    SaveShot("new-note-lines");
    auto* subPages = Find<QTabWidget>("pcDetail");
    subPages->setCurrentWidget(Find<QWidget>("tabAuthorization"));
    SaveShot("new-note-authorization");
    subPages->setCurrentWidget(Find<QWidget>("tabItemDetail"));
    const double firstLeft = itemRows.at(0).toObject().value(QStringLiteral("qty")).toDouble();
    // One unit is held back below, so more than one must be left: with 10 left the note takes 9,
    // and the second note can be offered exactly 1.
    ASSERT_GT(firstLeft, 1);
    ASSERT_TRUE(lines.SetRecNo(0));
    ASSERT_TRUE(lines.Edit());
    ASSERT_TRUE(lines.SetValue(u"qty_received", firstLeft - 1));
    ASSERT_TRUE(lines.Post()) << lines.LastError().toStdString();
    // Up to eight digits of the clock make the number differ between runs, so the note can later
    // be found by it alone.
    const QString deliveryNote = QStringLiteral("RD-%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
    // Typed into the field rather than set in the record, so the binding from the widget to the
    // header is tested too.
    QTest::keyClicks(Find<QLineEdit>("edtDelvNo"), deliveryNote);
    // Any employee will do, so the first row is taken; its name is read back from the header
    // below.
    m_boxes->AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(0) ? dialog.result() : 0; });
    QTest::mouseClick(Find<TButtonEdit>("edtReceived")->Button(0), Qt::LeftButton);
    const QString receiver = header.AsString(u"receive_name");
    ASSERT_FALSE(receiver.isEmpty()) << "the employee picker listed the backend's employees";
    // The totals as the screen worked them out, kept as text to compare with the backend's own
    // figures when the note is reopened.
    const QString subTotal = header.AsCurrency(u"sub_total").toString();
    const QString grandTotal = header.AsCurrency(u"grand_total").toString();

    Click("btnSave");
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    EXPECT_EQ(LastBoxText(), MsgInfoText(miDataSaved));
    EXPECT_EQ(m_screen->DataMode(), dmBrowse);

    // A second note on the order is offered only the rest, and asking more is refused.
    Click("btnAdd");
    PickOrder(orderNo);
    ASSERT_EQ(lines.RecordCount(), 1) << "the other lines were received whole";
    // Exactly the unit held back by the first note.
    EXPECT_DOUBLE_EQ(lines.AsFloat(u"qty_received"), 1);
    ASSERT_TRUE(lines.Edit());
    ASSERT_TRUE(lines.SetValue(u"qty_received", 2.0));
    // The record set accepts the 2 although only 1 is left; the refusal is expected at Save.
    ASSERT_TRUE(lines.Post());
    m_boxes->AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(0) ? dialog.result() : 0; });
    QTest::mouseClick(Find<TButtonEdit>("edtReceived")->Button(0), Qt::LeftButton);
    Click("btnSave");
    ASSERT_EQ(Boxes(TMsgKind::Error), 1);
    EXPECT_TRUE(LastBoxText().startsWith(Text(_sMsgOverReceipt))) << LastBoxText().toStdString();
    EXPECT_TRUE(LastBoxText().contains(itemRows.at(0).toObject().value(QStringLiteral("item_name")).toString()))
        << LastBoxText().toStdString();
    EXPECT_EQ(m_screen->DataMode(), dmAdd) << "the edit stays open";
    EXPECT_DOUBLE_EQ(lines.AsFloat(u"qty_received"), 2) << "nothing the clerk entered is lost";
    m_boxes->Answer(TMsgKind::Confirm, mrYes); // the entries are given up
    Click("btnCancel");
    // Empties the record so that the checks for zero errors further down don't count the refusal
    // just tested.
    m_boxes->Clear();

    // The receipt status page, reached from the list and left with Back.
    Click("btnTrackStatus");
    ASSERT_EQ(m_screen->DataMode(), dmCustom1);
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    EXPECT_GT(Set("tblPoStatus").RecordCount(), 0) << "the demo data has a note in inspection";
    SaveShot("status-page");
    Click("btnBack");
    ASSERT_EQ(m_screen->DataMode(), dmBrowse);

    // Reopened read-only: the stored note, its totals as the backend worked them out.
    OpenFromList(orderNo, deliveryNote);
    // The same references as before the save now show the reopened note, this time locked until
    // Edit is pressed.
    EXPECT_TRUE(header.ReadOnly());
    EXPECT_EQ(header.AsInteger(u"data_status"), 1);
    EXPECT_EQ(header.AsString(u"receive_name"), receiver);
    EXPECT_EQ(header.AsCurrency(u"sub_total").toString(), subTotal);
    EXPECT_EQ(header.AsCurrency(u"grand_total").toString(), grandTotal);
    EXPECT_EQ(lines.RecordCount(), itemRows.size());
    // Kept for the requests beside the screen and for the last check, when the note is no longer
    // there to read it from.
    const qint64 grnId = header.AsLargeInt(u"grn_id");

    // Edit: the delivery note and a lot number in the grid.
    Click("btnEdit");
    ASSERT_EQ(m_screen->DataMode(), dmEdit);
    auto* delivery = Find<QLineEdit>("edtDelvNo");
    delivery->setFocus();
    // Moves the cursor to the end without selecting, so the typing appends "-2" instead of
    // replacing the number.
    delivery->end(false);
    QTest::keyClicks(delivery, QStringLiteral("-2"));
    auto* grid = Find<TEditGridView>("tvDet");
    // The column is looked up through its grid column object, so the test doesn't depend on the
    // order of the columns.
    grid->setCurrentIndex(grid->model()->index(0, grid->ModelColumnOf(Find<TGridColumn>("tvDetprod_no"))));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->Editing());
    QTest::keyClicks(grid->indexWidget(grid->currentIndex()), QStringLiteral("LOT-7"));
    // Pressed while the cell editor is still open: saving has to take over the unfinished entry,
    // or the lot number would be missing after the reopening.
    Click("btnSave");
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    EXPECT_EQ(m_screen->DataMode(), dmBrowse);

    OpenFromList(orderNo, deliveryNote + QStringLiteral("-2"));
    EXPECT_EQ(lines.ValueAt(0, lines.FieldIndex(u"prod_no")).toString(), QStringLiteral("LOT-7"));

    // Someone else saves the note while this clerk has it open for editing.
    Click("btnEdit");
    ASSERT_EQ(m_screen->DataMode(), dmEdit);
    // Read after this clerk began editing, so the other clerk works from the current state and his
    // save is accepted. That save is what makes the copy on the screen outdated.
    const Answer seen = Call("GET", QStringLiteral("/vek/v1/trans/grn/%1").arg(grnId));
    ASSERT_EQ(seen.status, 200);
    QJsonObject otherMaster = seen.body.value(QStringLiteral("master")).toObject();
    otherMaster.insert(QStringLiteral("notes"), QStringLiteral("checked by the other clerk"));
    // The master goes back whole as it was read, with only the notes changed.
    const Answer other = Call("PATCH", QStringLiteral("/vek/v1/trans/grn/%1").arg(grnId),
        QJsonObject { { QStringLiteral("master"), otherMaster } });
    ASSERT_EQ(other.status, 200) << QJsonDocument(other.body).toJson().toStdString();
    QTest::keyClicks(delivery, QStringLiteral("-3"));
    Click("btnSave");
    // The first error since the record was cleared, so a count of one means exactly this refusal.
    ASSERT_EQ(Boxes(TMsgKind::Error), 1);
    EXPECT_TRUE(LastBoxText().startsWith(Text(_sMsgChangedMeanwhile))) << LastBoxText().toStdString();
    EXPECT_EQ(m_screen->DataMode(), dmEdit) << "the edit stays open";
    // The clerk's own entry must survive the refusal: "-3" was typed behind the "-2" saved
    // earlier.
    EXPECT_EQ(header.AsString(u"delv_note_no"), deliveryNote + QStringLiteral("-2-3"));
    const Answer after = Call("GET", QStringLiteral("/vek/v1/trans/grn/%1").arg(grnId));
    EXPECT_EQ(after.body.value(QStringLiteral("master")).toObject().value(QStringLiteral("notes")).toString(),
        QStringLiteral("checked by the other clerk"))
        << "the other clerk's change stands";
    m_boxes->Answer(TMsgKind::Confirm, mrYes); // the refused edit is given up
    Click("btnCancel");

    // Delete, confirmed.
    OpenFromList(orderNo, deliveryNote + QStringLiteral("-2"));
    m_boxes->Answer(TMsgKind::Confirm, mrYes);
    Click("btnDelete");
    // Still the one error of the refused save; the deletion must not add a second.
    ASSERT_EQ(Boxes(TMsgKind::Error), 1) << LastBoxText().toStdString();
    EXPECT_EQ(LastBoxText(), MsgInfoText(miDataDeleted));
    EXPECT_EQ(m_screen->DataMode(), dmBrowse);
    // Both sides are checked: the list on the screen no longer has the note, and the backend
    // answers 404 for its id.
    EXPECT_FALSE(Set("tblList").Locate(u"delv_note_no", deliveryNote + QStringLiteral("-2")));
    EXPECT_EQ(Call("GET", QStringLiteral("/vek/v1/trans/grn/%1").arg(grnId)).status, 404);
}

TEST_F(GrnBackendRoad, ANoteOfTheListPrintsWithTheCompanyLogoAndItsChainsFirstAndLastStep)
{
    // Read by hand here because it needs the token that SetUp has just set; the logo on the
    // printed note comes from this header.
    ASSERT_TRUE(LirkDm().LoadHeader()) << "the company header is read after login";
    EXPECT_FALSE(LirkDm().CompanyLogo().isNull());
    report::DisplayList printed;
    // Takes the laid-out sheets in place of a preview window. The hook holds references to locals
    // of this test, so it is removed again as soon as the report has run.
    OrvanReport.SetPreviewHook([&](TReportComponent& report) {
        ASSERT_TRUE(report.PreparedReport()->LayOutAll());
        printed = report.PreparedReport()->AllSheets();
    });
    m_screen = new TGoodsRecNotesFrm;
    m_screen->show();
    auto* search = Find<TButtonEdit>("edtSearchB");
    search->setText(QStringLiteral("PO-2501-001"));
    QTest::keyClick(search, Qt::Key_Return);
    // Locate makes the demo note the current record, which is the one the print action takes.
    ASSERT_TRUE(Set("tblList").Locate(u"delv_note_no", QStringLiteral("DN-NW-7781"))) << "the open demo note";
    Find<QAction>("miTrans")->trigger();
    OrvanReport.SetPreviewHook({});

    ASSERT_EQ(printed.sheets.size(), 1u);
    // Maps each printed text to its left edge in millimetres. A text printed more than once keeps
    // the position of its last occurrence.
    std::map<QString, double> leftOf;
    bool logo = false;
    for (const report::DisplayItem& item : printed.sheets[0].items) {
        if (item.kind == report::ItemKind::Text)
            leftOf[item.text] = item.rectMm.left();
        logo = logo || (item.kind == report::ItemKind::Picture && !item.picture.isNull());
    }
    EXPECT_TRUE(logo) << "the demo company's logo is on the note";
    EXPECT_TRUE(leftOf.count(QStringLiteral(": PO-2501-001")));
    // The project's chain: inspection first (left), approval last (right), each by its signer.
    const std::pair<const char*, double> signers[]
        = { { "Inspection", 18 }, { "Budi Santoso", 18 }, { "Approval", 175 }, { "Dimas Wirawan", 175 } };
    for (const auto& [text, left] : signers) {
        ASSERT_TRUE(leftOf.count(QLatin1String(text))) << text << " is not printed";
        // Within a hundredth of a millimetre: each label and the name of its signer must start at
        // the same edge, 18 for the first step and 175 for the last.
        EXPECT_NEAR(leftOf[QLatin1String(text)], left, 0.01) << text;
    }
    EXPECT_FALSE(leftOf.count(QStringLiteral("Review"))) << "the middle step has no block on the note";
    EXPECT_EQ(m_screen->DataMode(), dmBrowse);
}

// The note passes through the stored statuses 2, 4, 5 and 6, with a login and a fresh screen for
// each user. The order of the steps matters, since each one is offered only in the status the one
// before has reached.
TEST_F(GrnBackendRoad, EachDemoUserTakesTheirStepFromOpenToApprovedAndTheWrongOneIsRefused)
{
    const QString orderNo = QStringLiteral("PO-2503-001");
    const QString deliveryNote = CreateNote(orderNo);
    ASSERT_FALSE(deliveryNote.isEmpty());

    // The clerk releases it.
    OpenScreenOn(orderNo, deliveryNote);
    Find<QAction>("actRelease")->trigger();
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    EXPECT_EQ(LastBoxText(), MsgInfoText(miDataReleased));
    EXPECT_EQ(m_screen->DataMode(), dmBrowse);
    // The backend is asked as well, because the message and the return to the list alone don't
    // prove that the step was stored.
    EXPECT_EQ(StoredStatus(), 2);

    // The inspector creates the inspection and records a rejected quantity and the note.
    LoginAs("inspector");
    OpenScreenOn(orderNo, deliveryNote);
    // The yes is scripted ahead for the question that the inspection button asks.
    m_boxes->Answer(TMsgKind::Confirm, mrYes);
    Click("btnInspect");
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    // Creating the inspection leads straight into editing, so the inspector enters his findings
    // without pressing Edit.
    ASSERT_EQ(m_screen->DataMode(), dmEdit);
    TRecordSet& lines = Set("tblDet");
    ASSERT_GE(lines.RecordCount(), 1);
    // Read from the current line before anything is changed, as the base for the accepted quantity
    // below.
    const double received = lines.AsFloat(u"qty_received");
    lines.SetValue(u"qty_rejected", 1.0);
    lines.SetValue(u"item_status", QStringLiteral("Hold"));
    lines.SetValue(u"inspect_remarks", QStringLiteral("one coil kinked"));
    Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabInspect"));
    // The page must be the current one before the typing, since a field on a hidden page can't
    // take the focus.
    auto* inspectionNote = Find<QPlainTextEdit>("edtInspect");
    inspectionNote->setFocus();
    QTest::keyClicks(inspectionNote, QStringLiteral("One coil kinked, held back."));
    SaveShot("inspect-tab");
    Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabItemDetail"));
    SaveShot("inspection-columns");
    Click("btnSave");
    ASSERT_EQ(Boxes(TMsgKind::Error), 0) << LastBoxText().toStdString();
    // A snapshot used twice: for the inspector's entries here, and to show that the reviewer's
    // visit changed nothing.
    const QJsonObject inspected = Stored();
    EXPECT_EQ(inspected[QStringLiteral("master")][QStringLiteral("inspect_notes")].toString(),
        QStringLiteral("One coil kinked, held back."));
    const QJsonObject firstLine = inspected[QStringLiteral("details")].toArray().at(0).toObject();
    EXPECT_DOUBLE_EQ(firstLine[QStringLiteral("qty_rejected")].toDouble(), 1.0);
    // Only the rejected quantity was entered; the accepted one is derived from it. With 10
    // received and 1 rejected, 9 must be stored.
    EXPECT_DOUBLE_EQ(firstLine[QStringLiteral("qty_accepted")].toDouble(), received - 1.0);

    // The reviewer may not complete the inspection: the backend says so, the step is not
    // offered to him, and its tooltip names who may take it.
    LoginAs("reviewer");
    OpenScreenOn(orderNo, deliveryNote);
    // A baseline for the steps further down, each of which must leave the number of errors
    // unchanged.
    const int errorsBefore = Boxes(TMsgKind::Error);
    EXPECT_FALSE(Find<QAction>("actComplete")->isEnabled());
    // The expected hint is put together from the translated pieces: the signer the chain names for
    // this step, the word for "or", and the administrator.
    EXPECT_EQ(Find<QAction>("actComplete")->toolTip(),
        Text(_sHintStepTakers).arg(QStringLiteral("Budi Santoso") + Text(_sHintOr) + Text(_sHintAdministrator)));
    EXPECT_TRUE(Find<QToolButton>("btnEdit")->isHidden()) << "nor may he change it";
    EXPECT_EQ(m_screen->DataMode(), dmDetail);
    // Compares the whole master with the snapshot, so a change to any of its fields by merely
    // opening the note would fail.
    EXPECT_EQ(Stored()[QStringLiteral("master")], inspected[QStringLiteral("master")]);

    // Inspection Complete, Review and Approve, each by the one the chain names.
    const struct {
        const char* user;
        const char* action;
        // The caption expected on the prompt. Completing the inspection and approving share one,
        // so the message and the reached status are what tell these two apart.
        TTextId title;
        TTextId message;
        // The status the backend must hold after the step, which is also the one the next user
        // finds the note in.
        int reached;
    } steps[] = {
        { "inspector", "actComplete", _sLabelApprove, _sMsgCompleted, 4 },
        { "reviewer", "actReview", _sLabelReview, _sMsgReviewed, 5 },
        { "approver", "actApprove", _sLabelApprove, _sMsgApproved, 6 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.user);
        LoginAs(step.user);
        // A new screen after every login, because which steps are enabled depends on the user as
        // well as on the status.
        OpenScreenOn(orderNo, deliveryNote);
        QString title;
        // The prompt's caption is written into title when the prompt is answered, so title has its
        // value only after the trigger below. The comment carries the user's name to be found
        // again in the authorization rows.
        AnswerApprovalOk(*m_boxes, QStringLiteral("ok by %1").arg(QLatin1String(step.user)), &title);
        Find<QAction>(step.action)->trigger();
        ASSERT_EQ(Boxes(TMsgKind::Error), errorsBefore) << LastBoxText().toStdString();
        EXPECT_EQ(title, Text(step.title));
        EXPECT_EQ(LastBoxText(), Text(step.message));
        EXPECT_EQ(m_screen->DataMode(), dmBrowse);
        EXPECT_EQ(StoredStatus(), step.reached);
    }

    // The authorization rows say who did what, when, with which comment.
    const QJsonArray chain = Stored()[QStringLiteral("auth")].toArray();
    // Fatal, because the loop below reads three rows by index.
    ASSERT_EQ(chain.size(), 3);
    // Both arrays follow the order of the chain's steps: row 0 is the inspector's, row 1 the
    // reviewer's and row 2 the approver's.
    const char* const signers[] = { "Budi Santoso", "Citra Lestari", "Dimas Wirawan" };
    const char* const users[] = { "inspector", "reviewer", "approver" };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject row = chain.at(i).toObject();
        EXPECT_EQ(row[QStringLiteral("auth_status")].toInt(), 1) << i;
        EXPECT_EQ(row[QStringLiteral("auth_by_name")].toString(), QLatin1String(signers[i]));
        EXPECT_EQ(
            row[QStringLiteral("auth_comment")].toString(), QStringLiteral("ok by %1").arg(QLatin1String(users[i])));
        // The first ten characters of the timestamp are its date in the form yyyy-MM-dd, so the
        // time of day is left out of the comparison.
        EXPECT_EQ(row[QStringLiteral("auth_date")].toString().left(10), QDate::currentDate().toString(Qt::ISODate));
    }
    OpenScreenOn(orderNo, deliveryNote);
    Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabAuthorization"));
    SaveShot("authorization-approved");
    EXPECT_EQ(Set("tblAuth").RecordCount(), 3);

    // A second note, rejected by the inspector with a reason.
    LoginAs("clerk");
    // m_grnId now holds the second note's id; the first note is not read again after this.
    const QString second = CreateNote(QStringLiteral("PO-2502-001"));
    ASSERT_FALSE(second.isEmpty());
    // Released through the API instead of the screen, whose release was already tested above;
    // action 2 is the one that takes a note to status 2.
    ASSERT_EQ(Call("PATCH", QStringLiteral("/vek/v1/trans/grn/%1/status").arg(m_grnId),
                  QJsonObject { { QStringLiteral("auth_action"), 2 }, { QStringLiteral("auth_comment"), QString() } })
                  .status,
        200);
    LoginAs("inspector");
    OpenScreenOn(QStringLiteral("PO-2502-001"), second);
    m_boxes->Answer(TMsgKind::Confirm, mrYes);
    Click("btnInspect");
    ASSERT_EQ(m_screen->DataMode(), dmEdit);
    // Leaves the edit without findings. The inspection itself was created by the button before, so
    // the reopened note is one that can be rejected.
    Click("btnCancel");
    OpenScreenOn(QStringLiteral("PO-2502-001"), second);
    // The empty prompt is examined first, with OK still disabled, and only then is the reason
    // entered. If Accept refuses, the answer counts as a cancelled prompt and the checks below
    // fail.
    m_boxes->AnswerApproval([](TApprovalDlg& dialog) {
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "a rejection needs its reason";
        dialog.SetComment(QStringLiteral("Cable drums soaked."));
        return dialog.Accept() ? dialog.result() : int(QDialog::Rejected);
    });
    // Counts boxes of every kind, so a plain message after the rejection would be noticed as well
    // as an error.
    const qsizetype boxesBefore = m_boxes->Boxes().size();
    Find<QAction>("actReject")->trigger();
    EXPECT_EQ(m_boxes->Boxes().size(), boxesBefore) << "a rejection returns without a message";
    EXPECT_EQ(m_screen->DataMode(), dmBrowse);
    const QJsonObject rejected = Stored();
    EXPECT_EQ(rejected[QStringLiteral("master")][QStringLiteral("data_status")].toInt(), 7);
    // The reason must be stored on the first row of the chain, the inspector's step, since that is
    // where the note was rejected.
    EXPECT_EQ(rejected[QStringLiteral("auth")].toArray().at(0)[QStringLiteral("auth_comment")].toString(),
        QStringLiteral("Cable drums soaked."));
}

} // namespace
} // namespace grn::test
