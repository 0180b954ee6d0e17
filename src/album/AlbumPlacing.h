#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvella {

class AlbumMatPage;
class BuildAlbum;
class ImageData;

// The values with which an interrupted placement on a page side is carried out again, once the
// question that interrupted it (a duplicate, a low resolution, a missing print size) is answered.
// One struct per action; the sides are held weakly, so a side that left the album meanwhile ends
// the placement quietly. GUI thread.
namespace AlbumPlacing {

using ImagePtr = std::shared_ptr<ImageData>;
using ImageList = QList<ImagePtr>;

// An image moved from an opening of one side into an empty opening of another.
struct MoveValues
{
    QString destination;
    ImagePtr image;
    std::weak_ptr<AlbumMatPage> source;
    QString sourceLocation;
    bool skipResolutionCheck = false;
    bool setToMinimum = false;
};

// Two placed images exchanged between openings.
struct SwapValues
{
    QString location1;
    ImagePtr image1;
    std::weak_ptr<AlbumMatPage> side2;
    QString location2;
    ImagePtr image2;
    bool skipResolutionCheck1 = false;
    bool setToMinimum1 = false;
    bool skipResolutionCheck2 = false;
    bool setToMinimum2 = false;
};

// A re-lay of images into the side's current openings. With no images to place (null) the side's
// own images are re-laid.
struct ReplaceValues
{
    std::optional<ImageList> toPlace;
    ImageList toSkip;
    ImageList acceptedDuplicates;
    ImageList acceptedAtLowResolution;
    ImageList setToMinimum;
};

} // namespace AlbumPlacing

// The question "Correlate Print Sizes": which of the lab's print sizes to order for an opening
// whose album size the lab does not sell. The prompt records the answer for the opening and then
// runs resume; cancelled, it runs cancel (which re-lays the other images of a re-lay, and does
// nothing for the other actions).
struct OrderSizeQuestion
{
    BuildAlbum *strip = nullptr;     // not owned; the open album
    QString albumSize;               // the opening's album size, "10x8"
    std::shared_ptr<ImageData> image;
    QString locationId;
    QString matId;
    QString action;                  // "AddImage", "MoveImage", "SwapImage" or "ReplaceImages"
    std::function<void()> resume;
    std::function<void()> cancel;
};

} // namespace orvella
