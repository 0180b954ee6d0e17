/*
 * Renders single entries of an album's page list to flat images. The constructor fixes one image
 * size from the album's proportions and trims the list after the last side that holds openings;
 * the other calls work from these two values. For each request generateImage lets getAlbumMat
 * prepare something paintable at that size, fills the background, paints the mat, lays the image
 * names over it if wanted and then disposes of a clone. The list shares its entries with the
 * album, so trimming it leaves the album's own list as it was.
 */
#include "album/GenerateAlbumThumbnails.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/FullScreenClone.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/BuildAlbum.h"
#include "base/PlainText.h"
#include "image/ImageData.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace orvella {

namespace {

// Null for a null entry as well as for a mat that is no page side, so callers may pass entries
// they have not checked.
AlbumMatPage *asPageSide(const std::shared_ptr<AlbumMat> &entry)
{
    return dynamic_cast<AlbumMatPage *>(entry.get());
}

bool hasLayout(const AlbumMat &side)
{
    return !side.getOpeningShapes().isEmpty();
}

} // namespace

GenerateAlbumThumbnails::GenerateAlbumThumbnails(int length,
                                                 const BuildAlbum &album,
                                                 bool blackBackground,
                                                 bool showImageNames)
    : m_blackBackground(blackBackground)
    , m_showImageNames(showImageNames)
{
    const QSize page = album.getAlbumDimension();
    // The longer side gets the length and the other is scaled and truncated: with length 300, a
    // page of 1000 by 500 gives 300 by 150. A page without height counts as ratio 1 and gives a
    // square.
    const double ratio = page.height() > 0 ? double(page.width()) / double(page.height()) : 1.0;
    if (ratio > 1.0)
        m_imageSize = QSize(length, int(length * (double(page.height()) / double(page.width()))));
    else
        m_imageSize
            = QSize(page.height() > 0 ? int(length * (double(page.width()) / double(page.height()))) : length,
                    length);
    m_pages = getNonEmptyPages(album.getMatList());
}

GenerateAlbumThumbnails::Pages GenerateAlbumThumbnails::getNonEmptyPages(const Pages &pages)
{
    const qsizetype count = pages.size();
    // Starting at 1 keeps the first two entries even when no side has a layout. The loop then
    // looks at pairs that begin at even indexes: with layouts at 2 and 5 of ten entries the cut
    // ends at 5 and six entries stay.
    qsizetype cutOff = 1;
    for (qsizetype index = 0; index < count; index += 2) {
        const std::shared_ptr<AlbumMat> &entry = pages.at(index);
        // The left entry decides for its pair: when it is null, a cover or no page side, the
        // partner is not looked at either.
        if (!entry || dynamic_cast<const AlbumMatCover *>(entry.get()) || !asPageSide(entry))
            continue;
        if (hasLayout(*entry))
            cutOff = index;
        if (index + 1 < count) {
            const AlbumMatPage *partner = asPageSide(pages.at(index + 1));
            if (partner && hasLayout(*partner))
                cutOff = index + 1;
        }
    }
    return pages.mid(0, std::min(cutOff + 1, count));
}

std::shared_ptr<AlbumMat> GenerateAlbumThumbnails::getAlbumMat(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    const std::shared_ptr<AlbumMat> &entry = m_pages.at(index);
    if (!entry)
        return nullptr;
    if (AlbumMatPage *side = asPageSide(entry)) {
        // The names are drawn by drawMatImageNames alone, so every caller gets the same pixels and
        // no name is drawn twice.
        const std::shared_ptr<FullScreenClone> clone = side->createClone(m_imageSize, QSize(0, 0));
        if (!dynamic_cast<const AlbumMatPagePanorama *>(side))
            clone->setIsPrintingObject(true);
        // The returned pointer shares ownership of the clone but points at its side, so the clone
        // lives as long as the caller holds the mat.
        return std::shared_ptr<AlbumMat>(clone, &clone->getCloneSide());
    }
    if (const auto *cover = dynamic_cast<const AlbumMatCover *>(entry.get())) {
        std::shared_ptr<AlbumMatCover> made
            = cover->createClone(m_imageSize, int(m_imageSize.width() * 0.12));
        if (m_blackBackground)
            made->setTextColor(Qt::black);
        return made;
    }
    return entry;
}

QImage GenerateAlbumThumbnails::generateImage(int index) const
{
    const std::shared_ptr<AlbumMat> mat = getAlbumMat(index);
    if (!mat)
        return QImage();
    QImage image(m_imageSize, QImage::Format_RGB32);
    QPainter painter(&image);
    // A new QImage of this format starts with undefined pixels, so the whole area is filled before
    // the mat paints on it.
    painter.fillRect(image.rect(), m_blackBackground ? QColor(Qt::black) : mat->getBackground());
    mat->paintMat(painter);
    if (m_showImageNames)
        drawMatImageNames(painter, *mat, m_imageSize);
    painter.end();
    if (auto *clone = dynamic_cast<FullScreenClone *>(mat.get()))
        clone->dispose();
    return image;
}

void GenerateAlbumThumbnails::drawMatImageNames(QPainter &painter, const AlbumMat &mat, QSize imageSize,
                                                int fontPixelSize)
{
    const auto *side = dynamic_cast<const AlbumMatPage *>(&mat);
    if (!side)
        return;
    painter.save();
    // A clip left over from painting the mat would cut the names; save and restore give the caller
    // its own painter state back.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // Pixel sizes, as every album text, so a name has one size whatever the screen.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(fontPixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const AlbumMatPage::ImageTable &images = side->getImageTable();
    const QMap<QString, QPainterPath> &shapes = side->getOpeningShapes();
    for (auto opening = shapes.constBegin(); opening != shapes.constEnd(); ++opening) {
        const auto placed = images.find(opening.key());
        if (placed == images.end() || !placed->second)
            continue;
        const QString name = trimBlanksAndControls(placed->second->getName());
        const QRect bounds = opening->boundingRect().toAlignedRect();
        const int centreX = bounds.x() + bounds.width() / 2;
        // The box is kept from starting below the image. Bounds at 10, 20 of 100 by 80 in an image
        // 90 high give centre 60 and bottom 90; a name 40 wide with height 12 and descent 3 fills
        // 40 to 80 across and 78 to 90 down, with its baseline at 87.
        const int bottom = std::min(bounds.y() + bounds.height(), imageSize.height());
        const int textWidth = metrics.horizontalAdvance(name);
        const int left = centreX - textWidth / 2;
        painter.fillRect(QRect(left, bottom - metrics.height(), textWidth, metrics.height()), Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(left, bottom - metrics.descent()), name);
    }
    painter.restore();
}

} // namespace orvella
