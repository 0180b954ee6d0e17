#include "lighttable/ImageCompareComparePanel.h"

#include "base/BackgroundWorker.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectImports.h"
#include "project/group/RankedImageGroup.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPointer>

namespace orvella {

namespace {

// Has the generator build the proxy of an image it still holds queued, then shows the image again
// if the surface still shows it. Touches no widget on its own thread; the hold keeps the project
// until the load is over.
class ImageCompareProxyLoad final : public BackgroundWorker
{
public:
    ImageCompareProxyLoad(ImageCompare::ImagePtr image, ImageProject &project, ImageCompare::ComparePanel *surface)
        : m_image(std::move(image))
        , m_hold(std::make_unique<ProjectImports::ImporterHold>(project))
        , m_surface(surface)
    {}

protected:
    QVariant construct() override
    {
        m_hold->loadImageNow(*m_image);
        m_hold.reset();
        return {};
    }
    void finished() override
    {
        // A proxy that comes after the pane moved on would put the earlier image back.
        auto *surface = static_cast<ImageCompare::ComparePanel *>(m_surface.data());
        if (surface && surface->getImagePtr() == m_image) {
            surface->update();
            surface->repaint();
        }
    }

private:
    ImageCompare::ImagePtr m_image;
    std::unique_ptr<ProjectImports::ImporterHold> m_hold;
    QPointer<QWidget> m_surface;
};

} // namespace

// The pane that holds this surface is asked back (its colour mode, whether it frames the drop
// target) through SurfaceHost: one pane and its part, calling each other.
ImageCompare::ComparePanel::ComparePanel(ImageCompare *view, SurfaceHost *pane, QWidget *parent)
    : ImageDisplayPanel(nullptr, parent)
    , m_view(view)
    , m_pane(pane)
{}

ImageCompare::ComparePanel::~ComparePanel() = default;

void ImageCompare::ComparePanel::setImageData(const ImagePtr &image)
{
    m_image = image;
    ImageDisplayPanel::setImageData(image.get());
    ImageProject *project = m_view->getProject();
    if (!image || !project)
        return;
    PassiveImageImporter *importer = project->getRunningImageImporter();
    if (importer && importer->contains(*image))
        std::make_shared<ImageCompareProxyLoad>(image, *project, this)->start();
}

QImage ImageCompare::ComparePanel::makeRaster()
{
    QImage raster;
    ImageProject *project = m_view->getProject();
    if (m_view->getCropImages() && project && project->getCurrentOrder()) {
        // The generator changes the crop masks under the record's lock.
        const QMutexLocker lock(&m_image->getLock());
        if (const std::shared_ptr<CropSet> crop = m_image->getDefaultCropSet(*project->getCurrentOrder()))
            raster = m_image->getCroppedLowResImage(*crop);
    }
    if (raster.isNull())
        raster = m_image->getLowResImage();
    switch (m_pane->getColourMode()) {
    case ColourMode::BlackAndWhite:
        return ImageUtils::toBlackAndWhite(raster);
    case ColourMode::Sepia:
        return ImageUtils::toSepia(raster);
    case ColourMode::Plain:
        break;
    }
    return raster;
}

QImage ImageCompare::ComparePanel::getImage()
{
    if (!m_image)
        return QImage();
    const int mode = int(m_pane->getColourMode());
    const quint64 version = ImageProxies(*m_image).version();
    if (m_cachedFor != m_image.get() || m_cachedMode != mode || m_cachedVersion != version || m_cached.isNull()) {
        m_cached = makeRaster();
        m_cachedFor = m_image.get();
        m_cachedMode = mode;
        m_cachedVersion = version;
    }
    return m_cached;
}

QSize ImageCompare::ComparePanel::getImageDimension()
{
    return getImage().size();
}

bool ImageCompare::ComparePanel::isPointOnImage(const QPoint &point) const
{
    return getImageRect().contains(point);
}

void ImageCompare::ComparePanel::paintEvent(QPaintEvent *event)
{
    ImageDisplayPanel::paintEvent(event);
    if (!m_image)
        return;
    const QRect image = getImageRect();
    if (image.isEmpty())
        return;
    QPainter painter(this);
    const int width = m_pane->framesAsTarget(this) ? 2 : 1;
    QPen pen(Qt::white, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = width / 2.0;
    painter.drawRect(QRectF(image).adjusted(-half, -half, half, half));
    ImageProject *project = m_view->getProject();
    if (!project)
        return;
    for (const std::shared_ptr<RankedImageGroup> &ranking : project->getRankedImageGroups()) {
        if (!ranking->contains(m_image))
            continue;
        const QImage mark = ranking->getLargeIcon();
        if (!mark.isNull())
            painter.drawImage(3, 3, mark);
        break;
    }
}

} // namespace orvella
