#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

namespace orvella {

class ImageData;
class ImageOrder;
class ImageProject;
class ImageSize;
class OrvelLab;

// What one rebuild of the Invoicing tab reads of the open project's current order, copied on the
// GUI thread, so that the worker that computes the table's cells and the tiles never reads the live
// order, which the GUI thread goes on changing. The image records, sizes and lab are shared: the
// worker reads only the records' names and thumbnails (guarded by each record's lock) and the
// catalogue, which nothing changes while a project is open.
struct InvoiceSnapshot
{
    struct Entry
    {
        std::shared_ptr<ImageData> image;
        QString name;
        // A private copy of the image's order lines.
        std::shared_ptr<ImageOrder> lines;
        // Per line of lines, in their order: the crop type of its mask (0 without a mask) and the
        // services recorded for that print ("--"-joined ids; null when none).
        std::vector<int> cropTypes;
        QStringList lineServices;
        // The image's own services ("--"-joined ids; null when none).
        QString imageServices;
    };

    std::shared_ptr<OrvelLab> lab;
    // The print sizes and packages the project offers, priced by its price list, in its order.
    std::vector<std::shared_ptr<ImageSize>> sizes;
    // Every image the order holds lines for (or held), in the images' natural order.
    std::vector<Entry> entries;
    // The entries that get a tile (those with lines), as indexes into entries, in tile order.
    std::vector<std::size_t> tileOrder;

    // The project's current order as it is now; empty without one. GUI thread.
    static InvoiceSnapshot take(ImageProject &project);
};

} // namespace orvella
