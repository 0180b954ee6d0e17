#pragma once

#include "album/AlbumMatLayout.h"
#include "album/AlbumStripDisplay.h"

#include <QMap>
#include <QString>

#include <memory>

namespace orvella {

class AlbumCompany;
class AlbumMatPage;
class ImageProject;

// What a page side needs of the page strip that owns it. The strip implements it; a strip
// without a window (the order-file builder) answers false to isOrderCheck, and its sides then
// write nothing and change no image's marks. It holds the strip's display, through which the
// sides have their views painted again. Called on the thread that works on the strip.
class AlbumStrip
{
public:
    // A default mat: the catalogue mat id and its openings.
    struct DefaultMat
    {
        QString matId;
        AlbumMatLayout layout;
    };
    // Number of openings to the default mat; one map shared by all sides of a strip.
    using DefaultMats = QMap<int, DefaultMat>;

    AlbumStrip(const AlbumStrip &) = delete;
    AlbumStrip &operator=(const AlbumStrip &) = delete;
    virtual ~AlbumStrip() = default;

    // True while the strip checks the album against the open order (it has a window); fixed when
    // the strip is made.
    virtual bool isOrderCheck() const { return m_orderCheck; }
    // What the window showing the strip is told; a strip without a window tells nothing.
    AlbumStripDisplay &display() { return m_display; }
    // The project whose images fill the openings: the one open in the program; none when no
    // project is open.
    virtual ImageProject *getProject() const;
    virtual const AlbumCompany &getAlbumCompany() const = 0;
    // The side's page file; null when the side has none (the cover, or not in the strip).
    virtual QString getAlbumPageFile(const AlbumMatPage &side) const = 0;
    // The print size ordered for the opening ("5x7"), "AlreadyInAlbum", or null when no rule
    // gives one yet.
    virtual QString getOrderSize(const QString &albumSize, const QString &matId, const QString &locationId) = 0;
    // Counts one more placement of the image while sides are read.
    virtual void updateImagesInAlbum(const QString &imageId) = 0;
    // The side's information label shows its tool tip again.
    virtual void updateLabel(AlbumMatPage &side) = 0;
    // The strip's default mats, built on first use; none when the strip has none.
    virtual std::shared_ptr<const DefaultMats> getDefaultMats() = 0;

protected:
    explicit AlbumStrip(bool orderCheck)
        : m_orderCheck(orderCheck)
        , m_display(orderCheck)
    {}

private:
    bool m_orderCheck;
    AlbumStripDisplay m_display;
};

} // namespace orvella
