#pragma once

#include <QImage>
#include <QString>

namespace orvella {

class AlbumMatPage;
class CropSet;
class ImageData;

// What a kind of album page side does its own way, implemented by the kinds that do: a panorama
// half (AlbumMatPagePanorama) hands its placements to its first half and draws its openings from
// its display rasters, and neither it nor a clone (AlbumMatPageClone) keeps an information label
// in the strip. A plain side has no kind and does each the plain way. The side asks its kind only
// once it is made. Threads as AlbumMatPage.
class AlbumSideKind
{
public:
    virtual ~AlbumSideKind() = default;

    // The side that takes placements for this one: itself, or a panorama's first half.
    virtual AlbumMatPage &leadingSide() = 0;
    // Whether each save renews the side's information label in the strip.
    virtual bool keepsStripLabel() const = 0;
    // The picture drawn in a filled opening before it is scaled into the image rectangle.
    virtual QImage getOpeningPicture(const QString &locationId, ImageData &image, const CropSet *crop) = 0;
};

} // namespace orvella
