/*
 * Collects what an import needs from a picture file and prepares its thumbnail. read() comes first
 * and fills the EXIF data, thumbnail and size; prepareThumbnail then turns and encodes the
 * thumbnail, using the orientation found in the EXIF data. Running out of memory is caught in
 * both.
 */
#include "image/ImportedFileFacts.h"

#include "image/ImageDimensions.h"
#include "image/ImageProxies.h"
#include "image/ImageUtils.h"

#include "base/settings/ImagePreferences.h"

#include <algorithm>
#include <new>

namespace orvella {

ImportedFileFacts ImportedFileFacts::read(const QString &file)
{
    ImportedFileFacts facts;
    try {
        facts.exif = ImageMetadata::readExif(file);
        facts.embeddedThumb = ImageUtils::getEmbeddedThumb(file);
        // Two tests, since a file without an embedded thumbnail is a success that holds a null
        // picture.
        if (facts.embeddedThumb && !facts.embeddedThumb->isNull())
            facts.thumbnail = importThumbnail(facts.embeddedThumb.value());
        facts.size = ImageDimensions::getImageDimensions(file);
    } catch (const std::bad_alloc &failure) {
        facts.outOfMemory = QStringLiteral("std::bad_alloc: ") + QString::fromLocal8Bit(failure.what());
    }
    return facts;
}

int ImportedFileFacts::cameraQuarterTurns() const
{
    if (!exif)
        return 0;
    // The last entry of the name counts, as in the record's table.
    QString orientation;
    for (const auto &[name, value] : exif.value()) {
        if (filterExifText(name) == QLatin1String("Orientation"))
            orientation = filterExifText(value);
    }
    return orientationQuarterTurns(orientation);
}

void ImportedFileFacts::prepareThumbnail()
{
    // After a failure in read() the facts may be incomplete, so nothing is prepared from them.
    if (thumbnail.isNull() || !outOfMemory.isEmpty())
        return;
    try {
        const int turns = importQuarterTurns();
        QImage turned = thumbnail;
        for (int i = 0; i < turns; ++i)
            turned = ImageUtils::rotate(turned, true);
        ImageResult<QByteArray> encoded = ImageProxies::encodeThumbnail(turned);
        if (!encoded)
            return;
        // The three fields are set only once the encoding has succeeded, so picture and JPEG
        // belong together. The turns are kept because the preference behind them may change later.
        preparedTurns = turns;
        turnedThumbnail = std::move(turned);
        turnedThumbnailJpeg = std::move(encoded).value();
    } catch (const std::bad_alloc &) {
        // The record makes the thumbnail itself.
        turnedThumbnail = QImage();
        turnedThumbnailJpeg.clear();
    }
}

// The longer side becomes 125 and the other is cut down: 4000 x 3000 gives 125 x 93. At least 1 is
// kept for thin pictures, and the 64-bit product cannot overflow. The preview must not be null, as
// its height would then divide by zero.
QImage ImportedFileFacts::importThumbnail(const QImage &preview)
{
    constexpr int kSide = 125;
    const int w = preview.width();
    const int h = preview.height();
    const QSize side = h < w ? QSize(kSide, std::max(1, int(qint64(h) * kSide / w)))
                             : QSize(std::max(1, int(qint64(w) * kSide / h)), kSide);
    return ImageUtils::imageToBufferedImage(
        preview.scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Keeps printable ASCII, blanks, tabs and line ends; a NUL or an accented letter is dropped. Null
// stays null.
QString ImportedFileFacts::filterExifText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x21 && u <= 0x7E) || u == u' ' || u == u'\t' || u == u'\r' || u == u'\n')
            kept += c;
    }
    return text.isNull() ? QString() : kept;
}

QMap<QString, QString> ImportedFileFacts::filterExif(const QMap<QString, QString> &exif)
{
    QMap<QString, QString> kept;
    for (auto entry = exif.cbegin(); entry != exif.cend(); ++entry) {
        const QString name = filterExifText(entry.key());
        // Names with nothing left are skipped. When two names become equal, the later one in key
        // order replaces the earlier.
        if (!name.isEmpty())
            kept.insert(name, filterExifText(entry.value()));
    }
    return kept;
}

// Compares what follows the first blank, or the whole text without one: "6 right-top" gives 1
// clockwise turn. Any other wording, mirrored positions included, gives 0.
int ImportedFileFacts::orientationQuarterTurns(const QString &orientation)
{
    const qsizetype blank = orientation.indexOf(QLatin1Char(' '));
    const QString text = blank < 0 ? orientation : orientation.mid(blank + 1);
    if (text == QLatin1String("right-top"))
        return 1;
    if (text == QLatin1String("bottom-right"))
        return 2;
    if (text == QLatin1String("left-bottom"))
        return 3;
    return 0;
}

int ImportedFileFacts::importQuarterTurns() const
{
    return ImagePreferences::getRotateOnImport() ? cameraQuarterTurns() : 0;
}

} // namespace orvella
