#pragma once

#include "image/ImageResult.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <optional>

namespace orvella {

class ImageData;

// What an image record owns of its proxies: the pictures cached until their files hold them, the
// low-resolution size, the outdated mark and the proxy version that tells caches a picture is out
// of date. Guarded by the record's lock, except the version, which any thread reads.
struct ImageProxyCache
{
    // The version drawn from the program-wide sequence.
    ImageProxyCache();
    ImageProxyCache(const ImageProxyCache &) = delete;
    ImageProxyCache &operator=(const ImageProxyCache &) = delete;

    // The import's thumbnail stays until the proxies are built; what saveAll writes lives only
    // until it is written: ten thousand records keep none.
    QImage thumbnail;
    QImage lowRes;
    std::optional<QSize> lowResSize;
    bool outdated = false;
    std::atomic<quint64> version;
};

// The two JPEG proxies of one image record, thumbs/<id> and lowres/<id> in the project folder:
// built from the original (by the background generator, or at once) and turned with the image,
// over the record's ImageProxyCache. Holds nothing but the record, so whoever needs the proxies
// makes one on the spot: the record, the project's generator and import, and the viewers that
// cache thumbnails.
//
// Threads: build works on any thread with no lock; everything else takes the record's lock, and
// version is any thread's. No original is decoded and no proxy encoded under the lock by the
// generator: it builds first and takes the lock only to put the build in.
class ImageProxies
{
public:
    // The decoded and scaled proxies of an original, made with no lock held.
    struct Build
    {
        QImage low;
        QImage thumb;
        // The two pictures as their files hold them, at the qualities of the settings.
        QByteArray lowJpeg;
        QByteArray thumbJpeg;
        QSize fullSize;
        int quarterTurns = 0; // the turns the proxies were built with
    };

    explicit ImageProxies(ImageData &record);
    ImageProxies(const ImageProxies &) = delete;
    ImageProxies &operator=(const ImageProxies &) = delete;

    // Fails as ImageData::updateImages does.
    static ImageResult<Build> build(const QString &originalFile, int quarterTurns);
    // write, swapIn and the record's file, in that order.
    ImageStatus putIn(Build built);
    // The encoded proxies to their files, with no lock held; derived files, not forced to disk.
    ImageStatus write(const Build &built) const;
    // Under the record's lock: the written proxies, their sizes and the size event go in; the
    // record's file is left to the caller. When the record was turned since the build, the
    // proxies are turned the rest of the way and written again here.
    ImageStatus swapIn(Build built);

    // The record's proxies built now, from its original, with the record's turns.
    ImageStatus update();
    // Both proxies from an original decoded in full; sizes and events stay.
    ImageStatus rebuildFrom(QImage original);
    // The low-resolution proxy from the original, unturned, with the original's size as the
    // high-resolution size and a size event.
    ImageStatus rebuildLowRes();
    // The cached pictures that are there written to their files and forgotten once written.
    ImageStatus saveAll();

    // The cached pictures turned a quarter, the low-resolution one decoded from its file when
    // there is one; the answer is that file (null without one), none when it could not be turned.
    std::optional<QString> turnPictures(bool clockwise);
    // After turnPictures: both pictures written when the record had a low-resolution file, else
    // the thumbnail alone.
    void writeTurned(const QString &lowResFile);
    void forgetLowResSize();

    QImage lowResImage(bool showErrors);
    QImage thumbImage(bool showErrors);
    QSize lowResDimension();

    // The import's thumbnail, kept until the proxies are built.
    const QImage &thumbnail() const { return m_cache.thumbnail; }
    void setThumbnail(QImage thumbnail) { m_cache.thumbnail = std::move(thumbnail); }
    // Writes the thumbnail: the given JPEG of it, or encoded here when none is given.
    ImageStatus writeThumbnail(const QByteArray &encoded = QByteArray());
    // The thumbnail file was written by someone else.
    void markWritten();

    // Whether a proxy file is there but cut short (empty, or a JPEG without its end, as a power
    // cut can leave a write that was not forced to disk): such a record's proxies are made again.
    bool hasTornFile() const;
    // The signed quarter turns of the image's rotation, read under the record's lock.
    int quarterTurns() const;
    // Changes, to a value no record ever had, after every write of a proxy file of the record, so
    // that a picture cached under it is known to be out of date. Any thread.
    quint64 version() const { return m_cache.version.load(std::memory_order_acquire); }
    bool isOutdated() const { return m_cache.outdated; }
    void markOutdated() { m_cache.outdated = true; }

    // The thumbnail as its file holds it; any thread.
    static ImageResult<QByteArray> encodeThumbnail(const QImage &thumbnail);
    // Turned by the signed number of quarter turns; null when memory ran out.
    static QImage quarterTurned(QImage image, int quarterTurns);

private:
    QImage errorAwareProxy(const QString &file, bool lowRes, bool showErrors);

    ImageData &m_record;
    ImageProxyCache &m_cache; // the record's
};

} // namespace orvella
