#include "editor/ImageDisplayPane.h"

// The pane is a part of the editor that owns it, not a view of its own: it calls back into the
// editor for the current image and mask, its panel, the thumb view and "Preview Crop", which the
// editor keeps for all its parts.

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/settings/ViewerPreferences.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageOrderThumbView.h"
#include "editor/PackageCropSetCropper.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "image/LookupTable.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <mutex>

namespace orvella {

namespace {

std::mutex displayPaneHooksMutex;
ImageDisplayPane::ScaleJobHooks displayPaneHooks;

ImageDisplayPane::ScaleJobHooks displayPaneScaleJobHooks()
{
    std::lock_guard<std::mutex> lock(displayPaneHooksMutex);
    return displayPaneHooks;
}

// The pane's scroll area asks for the pane's size whole: a plain scroll area caps its wish at a
// few dozen lines of text, which would give a fitted picture scroll bars in a large window.
class DisplayPaneScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

} // namespace

// Rescales the picture to its fitted size (bilinear) and tones it sepia for a sepia mask, on a
// thread of its own at the lowest priority. It works on copies taken on the GUI thread and hands
// its picture back there, in finished, only while its number is still the pane's.
class ImageDisplayPane::MyScaleThread : public BackgroundWorker
{
public:
    MyScaleThread(ImageDisplayPane *pane, quint64 number, bool sepia)
        : m_pane(pane)
        , m_current(pane->m_currentJob)
        , m_number(number)
        , m_picture(pane->m_displayedImage)
        , m_target(pane->m_imageSize)
        // At 100 % the proxy is shown one to one.
        , m_rescale(pane->m_zoom != 1.0f)
        , m_sepia(sepia)
    {}

protected:
    QVariant construct() override
    {
        const ScaleJobHooks hooks = displayPaneScaleJobHooks();
        if (hooks.started)
            hooks.started(m_number);
        m_result = scaleProxy(m_picture, m_target, m_rescale, m_sepia, [this] { return stopped(); }, &m_rescaled);
        return {};
    }

    void finished() override
    {
        bool stored = false;
        if (m_pane && !m_result.isNull() && !stopped()) {
            m_pane->storeScaledImage(m_result, m_rescaled);
            stored = true;
        }
        const ScaleJobHooks hooks = displayPaneScaleJobHooks();
        if (hooks.ended)
            hooks.ended(m_number, stored);
    }

private:
    bool stopped() const { return m_current->load() != m_number; }

    QPointer<ImageDisplayPane> m_pane; // read on the GUI thread only
    std::shared_ptr<const std::atomic<quint64>> m_current;
    const quint64 m_number;
    const QImage m_picture;
    const QSize m_target;
    const bool m_rescale;
    const bool m_sepia;
    QImage m_result;
    bool m_rescaled = false;
};

QImage ImageDisplayPane::scaleProxy(const QImage &proxy,
                                    const QSize &target,
                                    bool rescale,
                                    bool sepia,
                                    const std::function<bool()> &stopped,
                                    bool *rescaled)
{
    if (proxy.isNull() || stopped())
        return QImage();
    QImage result = proxy;
    const int targetSide = std::max(target.width(), target.height());
    const int sourceSide = std::max(proxy.width(), proxy.height());
    if (rescale && targetSide > 0 && sourceSide > 0) {
        const QImage scaled = ImageUtils::scaleImage(proxy, double(targetSide) / sourceSide);
        if (!scaled.isNull()) {
            result = scaled;
            if (rescaled)
                *rescaled = true;
        }
    }
    if (stopped())
        return QImage();
    // The black-and-white proxy is already grey; a sepia mask tones the grey through the table.
    if (sepia) {
        const QImage grey = ImageUtils::toBlackAndWhite(result).convertToFormat(QImage::Format_RGB32);
        result = ImageUtils::createSepiaLUT().apply(grey);
    }
    return result;
}

void ImageDisplayPane::setScaleJobHooks(ScaleJobHooks hooks)
{
    std::lock_guard<std::mutex> lock(displayPaneHooksMutex);
    displayPaneHooks = std::move(hooks);
}

ImageDisplayPane::ImageDisplayPane(ImageEditor *editor)
    : m_editor(editor)
    , m_proxyLoader(std::make_unique<ImageEditorProxyLoader>(*editor))
    , m_cropperEditor(std::make_unique<ImageEditorCropperLink>(*editor))
    , m_currentJob(std::make_shared<std::atomic<quint64>>(0))
{
    setContentsMargins(0, 0, 0, 0);
    setupColorAttributes();
}

ImageDisplayPane::~ImageDisplayPane()
{
    // A job gives up at its next look at the number. Waited for, none outlives the program when
    // the pane goes with the main window; a job never waits for the GUI thread itself.
    m_currentJob->fetch_add(1);
    for (const std::weak_ptr<MyScaleThread> &started : m_scaleJobs) {
        if (const std::shared_ptr<MyScaleThread> job = started.lock())
            job->get();
    }
}

void ImageDisplayPane::zoom(float factor)
{
    m_zoom = factor;
    update();
}

void ImageDisplayPane::update()
{
    GuiThreadCheck::assertGuiThread("ImageDisplayPane::update");
    const std::shared_ptr<ImageData> &image = m_editor->getImageData();
    QSize size;
    if (m_zoom <= 0 || !image) {
        size = getPanelSize();
    } else {
        const QSize low = image->getLowResDimension();
        size = QSize(qRound(low.width() * m_zoom), qRound(low.height() * m_zoom));
    }
    m_preferredSize = size;
    setMinimumSize(size);
    resize(size);
    updateGeometry();
    // The scroll area and the panel holding it size themselves after the pane.
    ImageEditor::MyPanel *panel = m_editor->m_myPanel;
    for (QWidget *holder = parentWidget(); holder && holder != panel; holder = holder->parentWidget())
        holder->updateGeometry();
    if (panel && panel->layout())
        panel->layout()->invalidate();

    stopScaleJob();
    m_displayedImage = QImage();
    m_loadFailed = false;
    if (ImageOrderThumbView *strip = m_editor->getImageOrderThumbView())
        strip->updateCrops();
    QWidget::update();
}

QSize ImageDisplayPane::getPanelSize() const
{
    const ImageEditor::MyPanel *panel = m_editor->m_myPanel;
    if (!panel)
        return {};
    const QSize inside = panel->contentsRect().size();
    return QSize(std::max(0, inside.width() - MARGIN), std::max(0, inside.height() - MARGIN));
}

QSize ImageDisplayPane::pictureBox() const
{
    return QSize(width() - MARGIN, height() - MARGIN);
}

std::optional<QSize> ImageDisplayPane::getCurrentImageDim() const
{
    const std::shared_ptr<ImageData> &image = m_editor->getImageData();
    if (!image)
        return std::nullopt;
    // A record still waiting for its size is fitted at the size it answers meanwhile.
    if (!image->getHighResSize()) {
        const QSize answered = image->loadDefaultHighResDim();
        if (!image->getHighResSize())
            return ImageUtils::fitImageDimension(answered, pictureBox());
    }
    return image->getDimension(pictureBox());
}

std::optional<QSizeF> ImageDisplayPane::getCurrentImageDimDouble() const
{
    const std::shared_ptr<ImageData> &image = m_editor->getImageData();
    if (!image)
        return std::nullopt;
    const QSize box = pictureBox();
    if (!image->getHighResSize()) {
        const QSize answered = image->loadDefaultHighResDim();
        if (!image->getHighResSize())
            return QSizeF(ImageUtils::fitImageDimension(answered, box));
    }
    return image->getDimensionDouble(box.width(), box.height());
}

QSizeF ImageDisplayPane::getCropFitSize() const
{
    // The fit works in fractions, so the image's own size stands in for the picture on screen.
    const std::optional<QSizeF> shown = getCurrentImageDimDouble();
    if (shown && shown->width() >= 1 && shown->height() >= 1)
        return *shown;
    return QSizeF(m_editor->getHighResSize());
}

QImage ImageDisplayPane::lowResImage(ImageData &image, bool showErrors) const
{
    const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet();
    const QImage low = image.getLowResImage(showErrors);
    return crop && crop->isBlackAndWhite() ? ImageUtils::toBlackAndWhite(low) : low;
}

QImage ImageDisplayPane::getLowResImage() const
{
    const std::shared_ptr<ImageData> &image = m_editor->getImageData();
    return image ? lowResImage(*image, true) : QImage();
}

void ImageDisplayPane::addCropSetCropper(std::unique_ptr<CropSetCropper> cropper)
{
    removeCropSetCropper();
    removeCropper();
    if (cropper)
        m_editor->m_currentCropSet = cropper->getCropSet();
    m_cropSetCropper = std::move(cropper);
    QWidget::update();
}

void ImageDisplayPane::removeCropSetCropper()
{
    if (!m_cropSetCropper)
        return;
    m_cropSetCropper.reset();
    QWidget::update();
}

void ImageDisplayPane::setCropper(Cropper *cropper)
{
    m_cropper = cropper;
    QWidget::update();
}

void ImageDisplayPane::removeCropper()
{
    if (!m_cropper)
        return;
    m_cropper = nullptr;
    if (m_cropSetCropper)
        m_cropSetCropper->setEnabled(true);
    QWidget::update();
}

void ImageDisplayPane::setCropType(int type)
{
    if (const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet())
        crop->setCropType(type);
    if (auto *package = dynamic_cast<PackageCropSetCropper *>(m_cropSetCropper.get()))
        package->setPackageCropType(type);
}

bool ImageDisplayPane::hasCropperOutsideBounds() const
{
    const auto *package = dynamic_cast<const PackageCropSetCropper *>(m_cropSetCropper.get());
    return package && package->hasCropperOutsideBounds();
}

void ImageDisplayPane::setDisplayEnabled(bool enabled)
{
    m_displayEnabled = enabled;
    QWidget::update();
}

void ImageDisplayPane::setupColorAttributes()
{
    // The setting is a decimal RGB value; its alpha, if any, is ignored.
    const QColor background(QRgb(ViewerPreferences::getLightTableBackgroundColor()));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

QSizeF ImageDisplayPane::getCurrentImageDimension() const
{
    return getCurrentImageDimDouble().value_or(QSizeF(0, 0));
}

void ImageDisplayPane::setClip(bool clip)
{
    // Out of clip mode while the cropper changes, so that it takes the change instead of ending
    // clip mode again.
    m_clipped = false;
    if (m_cropSetCropper)
        m_cropSetCropper->setEnabled(!clip);
    m_clipped = clip;
    if (!clip) {
        if (QAbstractButton *toggle = m_editor->m_previewCrop)
            toggle->setChecked(false);
    }
    QWidget::update();
}

void ImageDisplayPane::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    g.fillRect(rect(), palette().color(QPalette::Window));
    if (ImageOrderThumbView *strip = m_editor->getImageOrderThumbView())
        strip->QWidget::update();

    const std::shared_ptr<ImageData> &image = m_editor->getImageData();
    if (m_displayedImage.isNull() && m_displayEnabled && image && !m_loadFailed)
        loadPicture(image);
    if (m_displayedImage.isNull() || !m_displayEnabled)
        return;

    g.translate(MARGIN / 2, MARGIN / 2);
    if (m_cropSetCropper && m_clipped) {
        const QPainterPath crop = m_cropSetCropper->paintCropSet(g);
        g.setClipPath(crop);
        g.drawImage(QRect(QPoint(1, 1), m_imageSize), m_displayedImage);
        m_cropSetCropper->paintCropSet(g);
        return;
    }
    g.drawImage(QRect(QPoint(0, 0), m_imageSize), m_displayedImage);
    if (m_cropSetCropper)
        m_cropSetCropper->paint(g);
    if (m_cropper)
        m_cropper->paint(g);
}

void ImageDisplayPane::loadPicture(const std::shared_ptr<ImageData> &image)
{
    stopScaleJob();
    if (m_shownImage.lock() != image) {
        m_shownImage = image;
        m_proxyErrorShown = false;
    }
    // The person hears of an unreadable proxy once for the image, not on every paint.
    m_displayedImage = lowResImage(*image, !m_proxyErrorShown);
    if (m_displayedImage.isNull()) {
        m_proxyErrorShown = true;
        m_loadFailed = true;
        return;
    }
    m_imageSize = getCurrentImageDim().value_or(QSize());
    startScaleJob();
}

void ImageDisplayPane::startScaleJob()
{
    const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet();
    const quint64 number = m_currentJob->fetch_add(1) + 1;
    const bool sepia = crop && crop->isSepia() && !AppState::isProductionEdition();
    m_scaleJob = std::make_shared<MyScaleThread>(this, number, sepia);
    m_scaleJob->setPriority(1);
    std::erase_if(m_scaleJobs, [](const std::weak_ptr<MyScaleThread> &started) { return started.expired(); });
    m_scaleJobs.push_back(m_scaleJob);
    m_scaleJob->start();
}

void ImageDisplayPane::stopScaleJob()
{
    // The job sees the new number and stops; it is not interrupted, so that it can be waited for.
    m_currentJob->fetch_add(1);
    m_scaleJob.reset();
}

void ImageDisplayPane::storeScaledImage(const QImage &picture, bool rescaled)
{
    GuiThreadCheck::assertGuiThread("ImageDisplayPane::storeScaledImage");
    m_displayedImage = picture;
    if (rescaled)
        m_imageSize = picture.size();
    m_scaleJob.reset();
    QWidget::update();
}

QPoint ImageDisplayPane::cropperPoint(const QMouseEvent &event)
{
    return event.position().toPoint() - QPoint(MARGIN / 2, MARGIN / 2);
}

void ImageDisplayPane::mousePressEvent(QMouseEvent *event)
{
    if (Cropper *cropper = activeCropper())
        cropper->mousePressed(cropperPoint(*event));
}

void ImageDisplayPane::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a button pressed mean nothing to a cropper.
    if (event->buttons() == Qt::NoButton)
        return;
    if (Cropper *cropper = activeCropper())
        cropper->mouseDragged(cropperPoint(*event));
}

void ImageDisplayPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (Cropper *cropper = activeCropper())
        cropper->mouseReleased(cropperPoint(*event));
}

void ImageDisplayPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click, then the click itself.
    if (Cropper *cropper = activeCropper()) {
        cropper->mousePressed(cropperPoint(*event));
        cropper->mouseClicked(*event);
    }
}

Cropper *ImageDisplayPane::activeCropper() const
{
    return m_cropper ? m_cropper : m_cropSetCropper.get();
}

ImageEditor::MyPanel::MyPanel(ImageEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("imagePanel"));
    setContentsMargins(0, 0, 0, 0);
    new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
}

QScrollArea *ImageEditor::MyPanel::setImagePane(ImageDisplayPane *pane)
{
    auto *scroll = new DisplayPaneScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(pane);
    static_cast<TableLayout *>(layout())->addWidget(scroll, QStringLiteral("0,0,C,C"));
    return scroll;
}

void ImageEditor::MyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A fitted picture follows the panel.
    ImageDisplayPane *pane = m_editor->getImagePane();
    if (pane && pane->getZoom() <= 0)
        pane->update();
}

} // namespace orvella
