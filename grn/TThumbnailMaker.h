#pragma once
// TThumbnailMaker: the thumbnails of a note's pictures, made on the thread pool so that a
// picture of 10 MB does not hold the window while it is decoded. The picture is decoded
// at the size of the thumbnail where its format allows (JPEG), and scaled down otherwise.

#include <QImage>
#include <QObject>
#include <QSize>

namespace grn {

class TThumbnailMaker : public QObject {
    Q_OBJECT
public:
    explicit TThumbnailMaker(QSize size, QObject* parent = nullptr);

    /// Starts making the thumbnail of `picture`; Made tells it (a null image when the
    /// bytes are no picture) unless this object is gone by then.
    void Make(qint64 id, QByteArray picture);

    /// The thumbnail itself, on the calling thread: no larger than `size`, in proportion.
    static QImage Thumbnail(const QByteArray& picture, QSize size);

signals:
    void Made(qint64 id, const QImage& thumbnail);

private:
    QSize m_size;
};

} // namespace grn
