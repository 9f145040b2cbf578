// A picture of 10 MB added to a note on the Attachments page, as the clerk adds it, against
// a real grn-backend: how long the window's thread is held at most while the file uploads
// and its thumbnail is made (a heartbeat timer's largest gap), how long it all takes, and
// how often the progress bar moved. Baseline in the same run, on the same bytes: the
// thumbnail decoded and scaled on the window's thread, as the page made it before.
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TThumbnailMaker.h"
#include "harness/BackendProcess.h"
#include "host/rest/RestSettings.h"
#include "host/ui/TDialogProvider.h"
#include "host/ui/TScriptedDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lirk;

namespace {

// 10 × 1024 × 1024 = 10,485,760 bytes. A picture of exactly this size still counts as fitting,
// since only larger ones are turned down.
constexpr qint64 kMostBytes = 10 * 1024 * 1024;

/// The longest the event loop went without turning, while it runs.
class Heartbeat {
public:
    Heartbeat()
    {
        // Qt's coarse timers may shift their ticks to save wake-ups, which would blur the gaps.
        // Even on an idle loop the result stays near the interval of 1 ms, not 0.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        // The lambda holds this without a context object. That works because the timer is a
        // member, so the connection ends together with the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Beat(); });
    }
    void Start()
    {
        m_longestMs = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double Stop()
    {
        // Counts the stretch since the last tick too. If the thread was held right up to this
        // call, no tick has reported that gap yet, and it would be lost.
        Beat();
        m_timer.stop();
        return m_longestMs;
    }

private:
    // Keeps the largest distance between two ticks: ticks at 1, 2 and 52 ms give 50 ms. The clock
    // counts nanoseconds, hence the division by 1e6.
    void Beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestMs = std::max(m_longestMs, (now - m_last) / 1e6);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longestMs = 0;
};

/// A photograph's worth of pixels (12 MP, a gradient with grain) saved as `format`, as
/// close under 10 MB as the grain (PNG) or the quality (JPEG) gets it.
QByteArray Picture(const char* format)
{
    // In this format each pixel is one QRgb, which lets the loop below write whole scan lines
    // directly.
    QImage image(4000, 3000, QImage::Format_RGB32);
    // The fixed seed makes the grain, and with it the file sizes, the same in every run.
    QRandomGenerator random(7);
    // Draws the whole picture anew on each call and encodes it in memory. The sum of gradient and
    // grain is cut to eight bits, so it wraps round: 250 + 10 = 260 becomes 4.
    const auto encode = [&](int grain, int quality) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int g = grain ? int(random.bounded(grain)) : 0;
                line[x] = qRgb((x * 255 / image.width() + g) & 255, (y * 255 / image.height() + g) & 255,
                    ((x + y) * 128 / image.width() + g) & 255);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format, quality);
        return bytes;
    };
    QByteArray best;
    if (qstrcmp(format, "PNG") == 0) {
        // More grain compresses worse, so the size grows with each doubling from 2 to 64. The loop
        // stops at the first picture that is too large and keeps the one before it; if even the
        // first is too large, the result is empty and main gives up. Quality -1 is Qt's default.
        for (int grain = 2; grain <= 64; grain *= 2) {
            QByteArray bytes = encode(grain, -1);
            if (bytes.size() > kMostBytes)
                break;
            best = std::move(bytes);
        }
    } else {
        // For JPEG the grain stays at 48 and the quality climbs from 80 to 100 in steps of 5, with
        // the same rule for stopping.
        for (int quality = 80; quality <= 100; quality += 5) {
            QByteArray bytes = encode(48, quality);
            if (bytes.size() > kMostBytes)
                break;
            best = std::move(bytes);
        }
    }
    return best;
}

QJsonObject Call(QNetworkAccessManager& network, const QUrl& base, const QString& token, const QByteArray& method,
    const QString& path, const QJsonObject& body = {})
{
    QNetworkRequest request(base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.sendCustomRequest(
        request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A local event loop makes the call wait for its answer. The reply reports its end through the
    // event loop, so connecting after the request was sent doesn't miss the signal.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A body that isn't a JSON object turns into an empty one. Callers notice a failure by the
    // missing member, not by a status.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

// Sorts its own copy. With an even count it takes the upper of the two middle values, index 2 of
// 4. The list must not be empty, which main ensures by running at least one round.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each list gets one entry per round and format, so equal positions belong to the same round.
struct Figures {
    std::vector<double> longestGapMs, uploadMs, thumbnailMs, baselineGapMs;
    std::vector<int> progressSteps;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An argument that isn't a number reads as 0 and is raised to 1 round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir folder;
    QFile passwordFile(folder.filePath(QStringLiteral("demo-password")));
    if (!passwordFile.open(QIODevice::WriteOnly) || passwordFile.write("attachment-bench-password") < 0)
        return 1;
    // Closing flushes the password to disk before the backend is started with the file's path.
    passwordFile.close();
    BackendProcess backend;
    QString error;
    // Port 0 lets the system pick a free port, which is read from the backend once it has started.
    if (!backend.start(
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("bench.sqlite")),
                QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), passwordFile.fileName() },
            &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(backend.port()));
    QNetworkAccessManager network;
    const QString token = Call(network, base, {}, "POST", QStringLiteral("/auth/v1/login"),
        QJsonObject { { QStringLiteral("user_name"), QStringLiteral("clerk") },
            { QStringLiteral("password"), QStringLiteral("attachment-bench-password") } })
                              .value(QStringLiteral("token"))
                              .toString();
    const QJsonArray open = Call(network, base, token, "GET", QStringLiteral("/vek/v1/trans/grn?status=1"))
                                .value(QStringLiteral("data"))
                                .toArray();
    if (token.isEmpty() || open.isEmpty()) {
        std::fprintf(stderr, "no login or no Open note in the demo:\n%s\n", qPrintable(backend.log().right(2000)));
        return 1;
    }
    // The address and the token are set before the screen exists, so that its requests go to this
    // backend under the clerk's login.
    SetRestBaseUrl(base);
    SetRestBearerToken(token);
    // Scripted dialogs take the place of real ones, as nobody is there to click a message away.
    auto dialogs = std::make_unique<TScriptedDialogs>();
    dialogs->SetAutoAcknowledge(true);
    SetDialogProvider(std::move(dialogs));

    TGoodsRecNotesFrm screen;
    screen.resize(1024, 560);
    screen.show();
    if (!screen.LoadDetail(open.at(0)[QStringLiteral("grn_id")].toInteger(), true))
        return 1;
    screen.DetailMode();
    // The widgets are found by their object names, which have to match those the screen gives
    // them.
    auto* pages = screen.findChild<QTabWidget*>(QStringLiteral("pcDetail"));
    pages->setCurrentWidget(screen.findChild<QWidget*>(QStringLiteral("tabAttachments")));
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstAttachments"));
    auto* progress = screen.findChild<QProgressBar*>(QStringLiteral("prgUpload"));
    auto* thumbnails = screen.findChild<grn::TThumbnailMaker*>();
    int steps = 0;
    // QProgressBar emits this signal only when the value really changes, so repeated reports of
    // the same value don't count as steps.
    QObject::connect(progress, &QProgressBar::valueChanged, [&steps] { ++steps; });

    Heartbeat heartbeat;
    for (const char* format : { "PNG", "JPEG" }) {
        const QByteArray bytes = Picture(format);
        const QString path = folder.filePath(QStringLiteral("damage.%1").arg(QString::fromLatin1(format).toLower()));
        QFile file(path);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        Figures figures;
        for (int round = 0; round < rounds; ++round) {
            const int before = list->count();
            bool made = false;
            // Connected before the upload starts, because the thumbnail may be ready before the
            // loop below begins to wait. The lambda refers to this round's flag, so it is
            // disconnected again before the round ends.
            const auto connection = QObject::connect(thumbnails, &grn::TThumbnailMaker::Made, [&made] { made = true; });
            steps = 0;
            QElapsedTimer clock;
            clock.start();
            heartbeat.Start();
            screen.AddAttachmentFiles({ path });
            const double uploaded = clock.nsecsElapsed() / 1e6;
            // Keeps the event loop turning while it waits, so the heartbeat goes on ticking and
            // the wait itself doesn't show up as a gap.
            while (!made)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QCoreApplication::processEvents();
            figures.longestGapMs.push_back(heartbeat.Stop());
            figures.thumbnailMs.push_back(clock.nsecsElapsed() / 1e6);
            figures.uploadMs.push_back(uploaded);
            figures.progressSteps.push_back(steps);
            QObject::disconnect(connection);
            // The list grows by one with each round, since the same file is added again and
            // nothing is removed; the count is therefore compared with the one before.
            if (list->count() != before + 1) {
                std::fprintf(stderr, "the file was not added:\n%s\n", qPrintable(backend.log().right(2000)));
                return 1;
            }

            // As before: the picture decoded whole and scaled on the window's thread.
            heartbeat.Start();
            // The work is started from the event loop, as a slot of the page would be, so the
            // heartbeat sees it as one long gap.
            QTimer::singleShot(0, [&] {
                QImage picture;
                picture.loadFromData(bytes);
                const QImage scaled = picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                Q_UNUSED(scaled);
            });
            QElapsedTimer settle;
            settle.start();
            // Turns the loop for at least 20 ms. A decode that takes longer holds the pass it runs
            // in, and the loop ends after that pass; Stop then counts a gap that no tick has
            // reported.
            while (settle.elapsed() < 20)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            figures.baselineGapMs.push_back(heartbeat.Stop());
        }
        const double gap = Median(figures.longestGapMs);
        const double baseline = Median(figures.baselineGapMs);
        // Prints the smallest number of progress steps of all rounds, so a single round in which
        // the bar hardly moved isn't hidden by the others.
        std::printf("%-4s %5.2f MB: window held at most %6.1f ms (median of %d; worst %6.1f ms);"
                    " upload %6.1f ms, thumbnail shown after %6.1f ms; progress moved %d times\n",
            format, bytes.size() / 1048576.0, gap, rounds,
            *std::max_element(figures.longestGapMs.begin(), figures.longestGapMs.end()), Median(figures.uploadMs),
            Median(figures.thumbnailMs), *std::min_element(figures.progressSteps.begin(), figures.progressSteps.end()));
        // A ratio below 1 means that the window is held for less time than with the decode on its
        // own thread.
        std::printf("     baseline, thumbnail decoded on the window's thread: held %6.1f ms;"
                    " ratio held now / baseline %.2f\n",
            baseline, gap / baseline);
    }
    SetRestBearerToken(QString());
    backend.stop();
    return 0;
}
