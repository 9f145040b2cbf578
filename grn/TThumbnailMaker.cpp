/*
 * Make hands the decoding to a pool thread, and a QFutureWatcher brings the image back to this
 * object's thread, where Made is emitted. Thumbnail works only on its arguments, which lets it run
 * off that thread.
 */
#include "grn/TThumbnailMaker.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace grn {

TThumbnailMaker::TThumbnailMaker(QSize size, QObject* parent)
    : QObject(parent)
    , m_size(size)
{
}

void TThumbnailMaker::Make(qint64 id, QByteArray picture)
{
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        emit Made(id, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&TThumbnailMaker::Thumbnail, std::move(picture), m_size));
}

QImage TThumbnailMaker::Thumbnail(const QByteArray& picture, QSize size)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    // Only a larger picture is scaled: 1600x1200 into 200x200 becomes 200x150. A size the reader
    // cannot tell beforehand is left to the check after decoding.
    if (full.isValid() && (full.width() > size.width() || full.height() > size.height()))
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // A reader that cannot scale while decoding gives the picture whole (or a little larger).
    if (!image.isNull() && (image.width() > size.width() || image.height() > size.height()))
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace grn
