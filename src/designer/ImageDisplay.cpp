/*
 * Shows an image's low-resolution picture and passes mouse input to the cropper lying over it. The
 * picture is made lazily: a change of image, zoom or fitted size only clears m_picture and asks
 * for a repaint, and the next paintEvent calls loadPicture. That sets m_imageSize and m_offset,
 * which painting and mouse handling share, and may start a MyScaleThread. The job's result comes
 * back through storeScaledImage, which replaces the pixels but leaves size and offset alone. A
 * null m_picture therefore means that size and offset may be out of date.
 */
#include "designer/ImageDisplay.h"

#include "base/BackgroundWorker.h"
#include "base/settings/SystemPlatform.h"
#include "designer/FlushCropper.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageDisplayPane.h"
#include "framework/GuiThreadCheck.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace orvella {

namespace {

std::mutex imageDisplayHooksMutex;
ImageDisplay::ScaleJobHooks imageDisplayHooks;

// Returns a copy, so the hooks run without the lock held. A started hook that blocks would
// otherwise stall setScaleJobHooks and the other jobs.
ImageDisplay::ScaleJobHooks imageDisplayScaleJobHooks()
{
    std::lock_guard<std::mutex> lock(imageDisplayHooksMutex);
    return imageDisplayHooks;
}

} // namespace

// Rescales the picture bilinearly to its displayed size and tones it sepia for a sepia mask, on a
// thread of its own at the lowest priority. It hands its picture back, in finished, unless its
// stop flag was raised meanwhile.
class ImageDisplay::MyScaleThread : public BackgroundWorker
{
public:
    // Copies the view's picture and size on the GUI thread, so loadPicture must have set both
    // before it makes a job.
    MyScaleThread(ImageDisplay *display, quint64 number, bool rescale, bool sepia)
        : m_display(display)
        , m_number(number)
        , m_picture(display->m_picture)
        , m_target(display->m_imageSize)
        , m_rescale(rescale)
        , m_sepia(sepia)
    {}

    // Only raises the flag and does not wait; the scaling asks for it through the callback given
    // in construct().
    void stopThread() { m_stopped = true; }

protected:
    QVariant construct() override
    {
        const ScaleJobHooks hooks = imageDisplayScaleJobHooks();
        if (hooks.started)
            hooks.started(m_number);
        m_result = ImageDisplayPane::scaleProxy(
            m_picture, m_target, m_rescale, m_sepia, [this] { return m_stopped.load(); });
        return {};
    }

    void finished() override
    {
        bool stored = false;
        // The flag is tested again because a stop can come after the scaling is done but before
        // this runs. m_display is null once the view is destroyed.
        if (m_display && !m_result.isNull() && !m_stopped) {
            m_display->storeScaledImage(m_result);
            stored = true;
        }
        const ScaleJobHooks hooks = imageDisplayScaleJobHooks();
        if (hooks.ended)
            hooks.ended(m_number, stored);
    }

private:
    QPointer<ImageDisplay> m_display; // read on the GUI thread only
    const quint64 m_number;
    const QImage m_picture;
    const QSize m_target;
    const bool m_rescale;
    const bool m_sepia;
    std::atomic<bool> m_stopped = false;
    QImage m_result;
};

// Jobs fetch the hooks afresh at their start and at their end, so a job already running reports
// its end to the new ones.
void ImageDisplay::setScaleJobHooks(ScaleJobHooks hooks)
{
    std::lock_guard<std::mutex> lock(imageDisplayHooksMutex);
    imageDisplayHooks = std::move(hooks);
}

ImageDisplay::ImageDisplay(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

ImageDisplay::~ImageDisplay()
{
    // A running job finds the view gone and keeps its picture.
    stopScaleJob();
}

void ImageDisplay::setImage(const std::shared_ptr<ImageData> &image,
                            const std::shared_ptr<CropSet> &crop,
                            Cropper::Editor *editor)
{
    showImage(image, crop);
    if (image && crop) {
        // Without an editor, or with an empty high-resolution size, the cropper gets a ratio of
        // -1.0 instead of one worked out from the crop set.
        const QSize d = editor ? editor->getHighResSize() : QSize();
        const double ratio = d.isEmpty() ? -1.0 : crop->getCropSetAspectRatio(d);
        m_cropper = std::make_unique<CropSetCropper>(this, crop, editor, ratio);
        m_cropper->setEnabled(true);
    }
}

void ImageDisplay::setImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop)
{
    showImage(image, crop);
    // A crop set without a location leaves the view with no cropper at all, since showImage has
    // dropped both kinds.
    if (image && crop && crop->getCropSetLocation())
        m_areaCropper = std::make_unique<flush::Cropper>(image, crop, this);
}

void ImageDisplay::showImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop)
{
    GuiThreadCheck::assertGuiThread("ImageDisplay::setImage");
    // Stopped before anything changes, so that a job for the previous image cannot store its
    // picture over the new one.
    stopScaleJob();
    m_image = image;
    m_crop = crop;
    m_cropper.reset();
    m_areaCropper.reset();
    m_picture = QImage();
    update();
}

void ImageDisplay::zoom(float factor)
{
    m_zoom = factor;
    updateSize();
}

// With a proxy of 600 x 400 and a zoom of 0.5 the view becomes 308 x 208: 300 x 200 for the
// picture and INSET on both sides. When fitting, or without an image, only the minimum is lifted
// and the view keeps its size. The closing updateImage is needed because resizeEvent drops the
// picture only when fitting.
void ImageDisplay::updateSize()
{
    if (m_zoom > 0 && m_image) {
        const QSize low = m_image->getLowResDimension();
        const QSize zoomed(qRound(low.width() * m_zoom) + 2 * INSET,
                           qRound(low.height() * m_zoom) + 2 * INSET);
        setMinimumSize(zoomed);
        resize(zoomed);
    } else {
        setMinimumSize(0, 0);
    }
    updateGeometry();
    updateImage();
}

void ImageDisplay::updateImage()
{
    stopScaleJob();
    m_picture = QImage();
    update();
}

QImage ImageDisplay::getLowResImage() const
{
    if (!m_image)
        return {};
    return m_crop && m_crop->isBlackAndWhite() ? m_image->getLowResImageBW() : m_image->getLowResImage();
}

// Tests the picture and not the size, because m_imageSize keeps its old value after the picture is
// dropped.
std::optional<QSize> ImageDisplay::getCurrentImageDim() const
{
    if (m_picture.isNull())
        return std::nullopt;
    return m_imageSize;
}

QSizeF ImageDisplay::getCurrentImageDimension() const
{
    return m_picture.isNull() ? QSizeF() : QSizeF(m_imageSize);
}

void ImageDisplay::loadPicture()
{
    stopScaleJob();
    m_picture = getLowResImage();
    // m_picture stays null here, so the next paint tries again.
    if (m_picture.isNull())
        return;
    const QSize box(std::max(0, width() - 2 * INSET), std::max(0, height() - 2 * INSET));
    m_imageSize = m_zoom > 0 ? QSize(qRound(m_picture.width() * m_zoom), qRound(m_picture.height() * m_zoom))
                             : ImageUtils::fitImageDimension(m_picture.size(), box);
    // Centres the picture in the box: a 300 x 100 picture in a 308 x 208 view sits at (4, 54). One
    // larger than the box starts at INSET instead of at a negative offset.
    m_offset = QPoint(INSET + std::max(0, (box.width() - m_imageSize.width()) / 2),
                      INSET + std::max(0, (box.height() - m_imageSize.height()) / 2));
    const bool mac = SystemPlatform::isMac();
    const bool toned = m_crop && (m_crop->isBlackAndWhite() || m_crop->isSepia());
    // On a Mac the painter's own scaling of a plain picture is good enough.
    if (mac && !toned)
        return;
    // At zoom 1 the displayed size is the proxy's own, so the job is told not to rescale. A fitted
    // view has a zoom of 0 or less and so does rescale, except on a Mac, where the job is there
    // for the toning.
    m_scaleJob = std::make_shared<MyScaleThread>(
        this, ++m_jobCount, !mac && m_zoom != 1.0f, m_crop && m_crop->isSepia());
    m_scaleJob->setPriority(1);
    m_scaleJob->start();
}

void ImageDisplay::stopScaleJob()
{
    if (m_scaleJob)
        m_scaleJob->stopThread();
    m_scaleJob.reset();
}

void ImageDisplay::storeScaledImage(const QImage &picture)
{
    GuiThreadCheck::assertGuiThread("ImageDisplay::storeScaledImage");
    // Copied before the job is released: the reference points into the job, and m_scaleJob may be
    // its last owner.
    m_picture = picture;
    m_scaleJob.reset();
    update();
}

void ImageDisplay::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull() && m_image && m_crop)
        loadPicture();
    if (m_picture.isNull())
        return;
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.translate(m_offset);
    // Drawn into m_imageSize whatever the pixel size, so the unscaled proxy already fills the
    // right place while a job is running. The croppers paint after it, with the picture's corner
    // as their origin.
    g.drawImage(QRect(QPoint(0, 0), m_imageSize), m_picture);
    if (m_cropper)
        m_cropper->paint(g);
    if (m_areaCropper)
        m_areaCropper->paintCropper(g);
}

void ImageDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A fitted picture follows the view's size.
    if (m_zoom <= 0)
        updateImage();
}

// Turns a view position into one relative to the picture's corner: with an offset of (4, 54), a
// press at (104, 154) becomes (100, 100).
QPoint ImageDisplay::cropperPoint(const QMouseEvent &event) const
{
    return event.position().toPoint() - m_offset;
}

void ImageDisplay::mousePressEvent(QMouseEvent *event)
{
    // Without a picture m_offset cannot be relied on, so the press is dropped.
    if (m_picture.isNull())
        return;
    if (m_cropper)
        m_cropper->mousePressed(cropperPoint(*event));
    if (m_areaCropper)
        m_areaCropper->mousePressed(cropperPoint(*event));
}

void ImageDisplay::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a button held are no drags and do not reach the croppers.
    if (event->buttons() == Qt::NoButton || m_picture.isNull())
        return;
    if (m_cropper)
        m_cropper->mouseDragged(cropperPoint(*event));
    if (m_areaCropper)
        m_areaCropper->mouseDragged(cropperPoint(*event));
}

void ImageDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_picture.isNull())
        return;
    if (m_cropper)
        m_cropper->mouseReleased(cropperPoint(*event));
    if (m_areaCropper)
        m_areaCropper->mouseReleased();
}

// A set action takes precedence over the cropper. The cropper gets the whole event, in view
// coordinates, unlike the other mouse handlers. With neither, QWidget's handler calls
// mousePressEvent, so an area cropper sees a second press.
void ImageDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_doubleClicked)
        m_doubleClicked();
    else if (m_cropper)
        m_cropper->mouseClicked(*event);
    else
        QWidget::mouseDoubleClickEvent(event);
}

} // namespace orvella
