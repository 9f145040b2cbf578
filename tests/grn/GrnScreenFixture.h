#pragma once
// A goods receipt notes screen against a scripted transport and scripted message boxes:
// OpenScreen() answers the three lookups and the first list page, shows the screen and
// forgets those requests, so a test sees only what its own actions send. An unscripted
// request or box fails the test where it happens; unused answers fail it at its end.

#include "grn/GoodsRecNotesFrmU.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/TQueryItem.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/QueryItemPrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <ostream>

namespace grn::test {

inline constexpr const char* kListPath = "/vek/v1/trans/grn";
inline constexpr const char* kLocationsPath = "/dru/v1/master/locations";
inline constexpr const char* kProjectsPath = "/zu/v1/lookup/project-cc";

/// A list answer: the rows (a JSON array text) and its paging block.
QByteArray ListBody(const QByteArray& rows, int page = 1, int pageRows = 20, int totalRows = -1, int totalPages = -1);
/// Two notes, one page.
QByteArray TwoNotes();
/// The statuses of notes: 1 "Open", 2 "Released", 3 "In Inspection", and 9 with an empty name.
QByteArray Statuses();
/// The same statuses as the backend names them for a request in Indonesian.
QByteArray IndonesianStatuses();

/// The day the screen's clock tells during a test.
inline const QDate kToday(2025, 3, 20);

/// "/vek/v1/trans/grn/<id>".
QByteArray NotePath(qint64 grnId);
/// One line of a note as the backend sends it: 10 received, 2 rejected, at 15.
QByteArray SteelLine();
/// Two steps of an authorization chain.
QByteArray TwoAuthRows();
/// A note document ("master", "details", "auth") as GET of one note answers: note 11 of
/// order 501, project P-001, location 1, rate 1, tax 11 %, last changed 2025-03-14 09:30.
QByteArray NoteDocument(int dataStatus = 1, const QByteArray& details = "[" + SteelLine() + "]",
    const QByteArray& auth = TwoAuthRows(), qint64 grnId = 11);

QString Today();

/// The query of a list request as the screen sends it right after showing.
QList<lirk::TQueryItem> FirstListQuery();
/// The same query with one value replaced (the name must be one of the nine).
QList<lirk::TQueryItem> With(QList<lirk::TQueryItem> query, const QString& name, const QString& value);

class GrnScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the screen without showing it.
    void CreateScreen();
    /// Scripts the lookups and the first list page, creates (if needed) and shows the
    /// screen, then forgets the requests and boxes so far.
    void OpenScreen(const QByteArray& firstList = TwoNotes());
    void ExpectLookups(const QByteArray& statuses = Statuses());
    void ExpectList(const QByteArray& body = TwoNotes());
    void ExpectListFailure(int status = 500);
    void ForgetTraffic();

    /// Double-clicks the list row, which loads its note (answered with document) into the
    /// detail view; then forgets the traffic.
    void OpenNote(const QByteArray& document = NoteDocument(), int row = 0);
    /// Opens the note read-only, then presses Edit (answering the reload with the same document).
    void EditNote(const QByteArray& document = NoteDocument(), int row = 0);
    /// Presses Add.
    void StartNewNote();
    void Click(const char* buttonName);
    void DoubleClickRow(QAbstractItemView* grid, int row, int column = 1);
    /// The JSON body of the last request.
    QJsonObject LastBody() const;
    int ErrorBoxCount() const;
    QString LastErrorBoxText() const;

    qsizetype RequestCount() const { return net->Requests().size(); }
    /// The last request, which must be a GET of the list; its query items.
    QList<lirk::TQueryItem> LastListQuery() const;
    QString LastListValue(const QString& name) const;

    template <class T> T* Find(const char* name) const
    {
        T* found = screen ? screen->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name << " on the screen";
        return found;
    }

    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    lirk::test::ScriptedSeams seams;
    lirk::TScriptedRestTransport* net = seams.Net();
    lirk::TScriptedDialogs* boxes = seams.Boxes();
    QPointer<TGoodsRecNotesFrm> screen;
};

} // namespace grn::test
