/*
 * Turns one album page side into a composite in two steps. The first reads the side's layout into
 * plain openings measured in page pixels, so the second never has to go back to the side. The
 * second sets up a designer and a canvas, places each opening as a layer by its share of the page,
 * puts image, crop mask and lab service on it, and saves. Placed images stay shared with the
 * album, while crop masks are clones.
 */
#include "album/AlbumCompositePage.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"

#include <cmath>

namespace orvella {

namespace {

// The match is exact and case-sensitive; any other text, or a missing Shape, leaves the layer's
// shape unset. A circle needs no case of its own: it is an ellipse in square bounds.
bool albumCompositeIsEllipse(const QString &shapeName)
{
    return shapeName == QLatin1String("Ellipse") || shapeName == QLatin1String("Circle")
           || shapeName == QLatin1String("Oval");
}

// The lab's order service of that id as the document books it; none when the lab lacks it.
QList<QPair<QString, QString>> albumCompositeService(const OrvelLab &lab, const QString &id)
{
    const std::shared_ptr<const Service> service = id.isEmpty() ? nullptr : lab.getLabOrderService(id);
    if (!service)
        return {};
    return {{service->getID(), service->getDescription()}};
}

} // namespace

AlbumCompositePage AlbumCompositePage::copyOf(const AlbumMatPage &side, const QSize &albumInches)
{
    AlbumCompositePage page;
    page.m_albumInches = albumInches;
    page.m_panorama = dynamic_cast<const AlbumMatPagePanorama *>(&side) != nullptr;
    // Kept undoubled for a panorama too: generate doubles this width together with the inches, so
    // the two must change together.
    page.m_pagePixels = QSizeF(side.getMatDimension());
    const AlbumCompany::Table &openings = side.getMatLayout().getOpenings();
    for (const QString &location : side.getLocationIDs()) {
        const auto shape = side.getOpeningShapes().constFind(location);
        // A location without an outline has no place on the page and is dropped, so there can be
        // fewer openings than location ids.
        if (shape == side.getOpeningShapes().cend())
            continue;
        Opening opening;
        opening.bounds = shape->boundingRect();
        opening.ellipse = albumCompositeIsEllipse(openings.value(location).value(QStringLiteral("Shape")));
        const auto rotation = side.getRotations().constFind(location);
        // Without an entry the rotation stays unset, and generate then leaves the layer's rotation
        // alone.
        if (rotation != side.getRotations().cend())
            opening.rotation = *rotation;
        const auto placed = side.getImageTable().find(location);
        // An opening without an image is still kept and becomes an empty layer.
        if (placed != side.getImageTable().end() && placed->second) {
            opening.image = placed->second;
            if (const std::shared_ptr<CropSet> crop = side.getCropSet(location)) {
                opening.crop = crop->cloneCropSet(false);
                // The clone is turned upright because the opening's own rotation goes to the whole
                // layer.
                opening.crop->setCropSetRotation(0.0);
            }
        }
        page.m_openings.push_back(std::move(opening));
    }
    return page;
}

IoResult<AlbumCompositePage::Generated>
AlbumCompositePage::generate(QWidget *mainWindow, const QString &name, const Settings &settings) const
{
    const std::unique_ptr<TemplateDesigner> designer = TemplateDesigner::getRenderingInstance(mainWindow, QSize(600, 600));
    const double widthInches = m_albumInches.width() * (m_panorama ? 2.0 : 1.0);
    const double heightInches = m_albumInches.height();
    const QSizeF pagePixels(m_pagePixels.width() * (m_panorama ? 2.0 : 1.0), m_pagePixels.height());
    // True when either side is zero or less; the fractions below divide by both.
    if (pagePixels.isEmpty())
        return IoStatus::failure(QStringLiteral("The album page ") + name + QStringLiteral(" has no size"));

    DigitalCanvas::Result made
        = DigitalCanvas::getRenderingInstance(AppState::getProject(), designer.get(), widthInches, heightInches, 72);
    if (!made)
        return made.status();
    // Declared after the designer, so it is destroyed before the designer it was made with.
    const std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    canvas->setDescription(name);
    const IoStatus described = canvas->writeDescriptionFile();
    if (!described)
        return described;
    designer->setDigitalCanvas(canvas.get());
    canvas->setCanvasModified(true);

    // Relies on a new canvas already holding a layer, which serves as the background under the
    // openings.
    Layer *background = canvas->getLayers().front().get();
    background->setLayerColor(settings.background);
    background->setOpacity(settings.backgroundOpacity);

    Generated generated;
    generated.folder = canvas->getCanvasDir();
    generated.pixels = canvas->getSize();
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    for (const Opening &opening : m_openings) {
        const QRectF &box = opening.bounds;
        // Layers are placed by fractions of the page. For a panorama of 1000 x 500 pixels a side,
        // the page is 2000 x 500, and an opening at x 500 with width 1000 gets 0.25 and 0.5.
        Layer *layer = canvas->addLayer(QRectF(box.x() / pagePixels.width(),
                                               box.y() / pagePixels.height(),
                                               box.width() / pagePixels.width(),
                                               box.height() / pagePixels.height()),
                                        QColor(192, 192, 192));
        if (settings.shadows) {
            auto shadow = std::make_unique<ImageShadow>(layer);
            // The pointer is taken before the move, which leaves the unique_ptr empty; the layer
            // owns the shadow from then on.
            ImageShadow *added = shadow.get();
            layer->setShadow(std::move(shadow));
            added->setShadowRadius(18);
            added->setShadowOffsetX(5);
            added->setShadowOffsetY(5);
        }
        // Cuts toward zero to whole numbers: 2.9 becomes 2 and -2.9 becomes -2.
        if (opening.rotation)
            layer->setLayerRotation(float(std::trunc(*opening.rotation)));
        ImageArea *area = layer->getFirstImageArea();
        area->setBorderSize(float(settings.borderSize));
        area->setBorderColor(settings.borderColor);
        if (opening.ellipse)
            layer->setImageAreaShape(QStringLiteral("ellipse"));
        // Checked only after border and shape are set, so an empty opening still shows as a
        // finished grey layer.
        if (!opening.image)
            continue;
        if (opening.image->isCompositeImage()) {
            // A composite cannot be put inside another composite.
            generated.compositesRemoved = true;
            continue;
        }
        area->setImageData(opening.image);
        if (opening.crop) {
            area->setCropSet(opening.crop);
            // Black and white is asked first, so a crop that is also sepia gets only that service.
            // Without a lab no service is set.
            if (lab && opening.crop->isBlackAndWhite())
                area->setCropServices(albumCompositeService(*lab, lab->getBlackAndWhiteID()));
            else if (lab && opening.crop->isSepia())
                area->setCropServices(albumCompositeService(*lab, lab->getSepiaID()));
        }
    }
    // The result is held back so that the designer is detached and the canvas flushed after a
    // failed save too.
    const bool saved = designer->saveComposite();
    // The designer lets go of the canvas, which stays this page's.
    designer->setDigitalCanvas(nullptr);
    canvas->flush();
    if (!saved)
        return IoStatus::failure(QStringLiteral("The composite ") + name + QStringLiteral(" could not be saved"));
    return generated;
}

} // namespace orvella
