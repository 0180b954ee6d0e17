#pragma once

#include "base/IoResult.h"

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace orvella {

class AlbumMatPage;
class CropSet;
class ImageData;

// One album page side taken over into a composite of the current project: a copy of the side's
// openings (bounds, shape, rotation), their placed images and crop masks, made while the album
// holds still, then built off screen as a composite and saved into the project's "Templates".
//
// Threads: copyOf runs on the album's thread (the GUI thread); the copy is then the caller's and
// generate may run on any thread, one at a time.
class AlbumCompositePage
{
public:
    // The layer settings every composite of a run shares.
    struct Settings
    {
        QColor background = Qt::white;
        float backgroundOpacity = 1.0f;
        int borderSize = 2;
        QColor borderColor = Qt::white;
        bool shadows = false;
    };

    // What one generated composite became.
    struct Generated
    {
        QString folder;   // its folder below "Templates"
        QSize pixels;     // the page at 72 pixels per inch
        bool compositesRemoved = false; // a placed image was itself a composite and was left out
    };

    // The side's openings in the order of their ids, with copies of their crop masks; the page
    // is W x H inches (the album's size; twice as wide for a panorama).
    static AlbumCompositePage copyOf(const AlbumMatPage &side, const QSize &albumInches);

    bool isPanorama() const { return m_panorama; }
    int openingCount() const { return int(m_openings.size()); }

    // Builds the composite named name in a new folder of the current project's "Templates" and
    // saves it there as the designer saves and closes a composite; mainWindow (may be null) owns
    // the designer's messages.
    IoResult<Generated> generate(QWidget *mainWindow, const QString &name, const Settings &settings) const;

private:
    struct Opening
    {
        QRectF bounds; // in page pixels
        bool ellipse = false;
        std::optional<double> rotation;
        std::shared_ptr<ImageData> image;
        std::shared_ptr<CropSet> crop; // a copy, turned upright
    };

    QSize m_albumInches;
    QSizeF m_pagePixels;
    bool m_panorama = false;
    std::vector<Opening> m_openings;
};

} // namespace orvella
