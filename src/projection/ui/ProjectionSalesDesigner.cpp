/*
 * Shows one projection canvas and acts as the view of the designer core, passing user actions on
 * to the projection window. Loading a frame goes from swapCanvas through the window's showFrame,
 * and then a worker reads the sharper pictures and queues them back to the GUI thread. A
 * generation number ties each queued picture to the copy that asked for it. A change of canvas
 * therefore stops the worker first, then repoints the core, and only then frees the old canvas.
 */
#include "projection/ui/ProjectionSalesDesigner.h"

#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/TemplateDesigner.h"
#include "projection/ProjectionCanvas.h"
#include "image/ImageUtils.h"
// The projection screen that opened this designer, whose frames it shows there: one window and
// its part, calling each other.
#include "projection/ui/FullScreenProjection.h"
#include "templates/ui/TemplateDropTarget.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace orvella {

// Reads the full-resolution pictures of a frame's areas, given as (area index, file), and hands
// each to the designer on the GUI thread. It holds no canvas: the designer stops it, and waits,
// before the canvas goes, and drops pictures that arrive for a canvas it no longer shows.
class FrameHighResCopy : public BackgroundWorker
{
public:
    using Delivery = std::function<void(int area, const QImage &picture)>;
    FrameHighResCopy(std::vector<std::pair<int, QString>> files, Delivery delivery)
        : m_files(std::move(files))
        , m_delivery(std::move(delivery))
    {}

protected:
    QVariant construct() override
    {
        int delivered = 0;
        for (const auto &[area, file] : m_files) {
            // The stop request is seen between files, so whoever waits for the job may wait for
            // the picture being read to finish.
            if (isInterrupted())
                break;
            ImageResult<QImage> picture = ImageUtils::getImage(file);
            // A file that cannot be read is passed over, and its area keeps the picture it already
            // has.
            if (!picture)
                continue;
            // The queued call owns copies of the callback and the picture, so it does not depend
            // on this job still existing when it runs.
            UiUtils::invokeLater([delivery = m_delivery, area = area, image = std::move(picture).value()] {
                delivery(area, image);
            });
            ++delivered;
        }
        return delivered;
    }

private:
    const std::vector<std::pair<int, QString>> m_files;
    const Delivery m_delivery;
};

ProjectionSalesDesigner::ProjectionSalesDesigner(FullScreenProjection &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_designer(std::make_unique<TemplateDesigner>(&window, QSize()))
{
    m_designer->setContainer(this);
    new TemplateDropTarget(this, *this);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ProjectionCanvas::backgroundColor());
    setPalette(colours);
}

ProjectionSalesDesigner::~ProjectionSalesDesigner()
{
    // The canvas goes while the core is still alive, and the core is then detached so that it
    // holds no pointer to a view being destroyed.
    closeCanvas();
    m_designer->setContainer(nullptr);
}

void ProjectionSalesDesigner::setCanvas(std::unique_ptr<ProjectionCanvas> canvas)
{
    // The previous canvas is held in a local until the core points at the new one, so the core is
    // never left with a freed canvas. A fixed size already chosen is applied to the newcomer at
    // once.
    stopHighResCopy();
    std::unique_ptr<ProjectionCanvas> previous = std::move(m_canvas);
    m_canvas = std::move(canvas);
    m_designer->setDigitalCanvas(m_canvas ? &m_canvas->canvas() : nullptr);
    if (m_canvas && !m_fixedSize.isEmpty())
        m_canvas->canvas().setSize(m_fixedSize);
    previous.reset();
    update();
}

void ProjectionSalesDesigner::closeCanvas()
{
    setCanvas(nullptr);
}

bool ProjectionSalesDesigner::swapCanvas(const QString &templateFile)
{
    // The frame is loaded before anything on screen is touched, which is why a failure can simply
    // return false.
    ProjectionCanvas::Result frame = ProjectionCanvas::frame(&m_window.project(), m_designer.get(), templateFile);
    if (!frame) {
        UiUtils::showMessageLater(&m_window,
                                  QStringLiteral("<html>There was an error loading your template:<p><p> ")
                                      + frame.errorMessage().toHtmlEscaped(),
                                  QStringLiteral("Error"), UserDialogs::ERROR_MESSAGE);
        return false;
    }
    m_window.showFrame(std::move(frame.value()));
    // The copy reads its files from m_canvas, so it can start only after the window has shown the
    // frame.
    startHighResCopy();
    return true;
}

void ProjectionSalesDesigner::stopHighResCopy()
{
    if (m_highResCopy) {
        m_highResCopy->interrupt();
        // Waits for the worker to end. Pictures it had already queued can still arrive afterwards,
        // and the raised generation makes their callback drop them.
        m_highResCopy->get();
        m_highResCopy.reset();
    }
    ++m_copyGeneration;
    m_highRes.clear();
}

void ProjectionSalesDesigner::startHighResCopy()
{
    stopHighResCopy();
    if (!m_canvas)
        return;
    std::vector<std::pair<int, QString>> files;
    const std::vector<ImageArea *> areas = m_canvas->canvas().getImageAreasList();
    // The index counts all areas, not just the frames, because takeHighResPicture looks the area
    // up in the same full list. With filled frames at 0 and 2 and another kind of area at 1, the
    // files are numbered 0 and 2.
    for (std::size_t index = 0; index < areas.size(); ++index) {
        if (const auto *frame = dynamic_cast<const ImageFrame *>(areas[index]); frame && !frame->getImageFile().isEmpty())
            files.emplace_back(int(index), frame->getHighResFile());
    }
    if (files.empty())
        return;
    const QPointer<ProjectionSalesDesigner> view(this);
    const int generation = m_copyGeneration;
    m_highResCopy = std::make_shared<FrameHighResCopy>(std::move(files), [view, generation](int area, const QImage &picture) {
        // Checked on the GUI thread when the picture arrives: the view may be gone, the canvas
        // closed, or a newer copy begun since the call was queued.
        if (view && view->m_canvas && view->m_copyGeneration == generation)
            view->takeHighResPicture(area, picture);
    });
    m_highResCopy->setPriority(1);
    m_highResCopy->start();
}

void ProjectionSalesDesigner::takeHighResPicture(int area, const QImage &picture)
{
    const std::vector<ImageArea *> areas = m_canvas->canvas().getImageAreasList();
    if (area < 0 || area >= int(areas.size()))
        return;
    // Kept as well as shown, so that a later resize can put it back without reading the file
    // again.
    m_highRes[area] = picture;
    areas[std::size_t(area)]->setBi(picture);
    update();
}

void ProjectionSalesDesigner::setFixedCanvasSize(const QSize &size)
{
    m_fixedSize = size;
    setFixedSize(size);
    // Areas are refreshed only when the size really changes. Those with a kept high-resolution
    // picture get it back, and the others reload their own.
    if (m_canvas && m_canvas->canvas().getSize() != size) {
        m_canvas->canvas().setSize(size);
        const std::vector<ImageArea *> areas = m_canvas->canvas().getImageAreasList();
        for (std::size_t index = 0; index < areas.size(); ++index) {
            const auto kept = m_highRes.find(int(index));
            if (kept != m_highRes.end())
                areas[index]->setBi(kept->second);
            else
                areas[index]->reloadImage();
        }
    }
    updateGeometry();
    update();
}

QSize ProjectionSalesDesigner::sizeHint() const
{
    if (!m_fixedSize.isEmpty())
        return m_fixedSize;
    if (m_canvas)
        return m_canvas->canvas().getSize();
    // With neither a fixed size nor a canvas, the hint is 95 percent of the screen, rounded down:
    // the 1024 by 768 fallback gives 972 by 729.
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = shown ? shown->size() : QSize(1024, 768);
    return QSize(int(screenSize.width() * 0.95), int(screenSize.height() * 0.95));
}

QSize ProjectionSalesDesigner::minimumSizeHint() const
{
    return m_fixedSize.isEmpty() ? QSize(0, 0) : m_fixedSize;
}

QSize ProjectionSalesDesigner::getContainerSize() const
{
    return m_fixedSize.isEmpty() ? size() : m_fixedSize;
}

void ProjectionSalesDesigner::repaint(DigitalCanvas *)
{
    // The update is queued and the view checked again when it runs, since it may have been
    // destroyed in between.
    const QPointer<ProjectionSalesDesigner> view(this);
    UiUtils::invokeLater([view] {
        if (view)
            view->update();
    });
}

void ProjectionSalesDesigner::showOutOfMemoryError(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(window(), message, title, UserDialogs::ERROR_MESSAGE);
}

void ProjectionSalesDesigner::showWarning(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(window(), message, title, UserDialogs::WARNING_MESSAGE);
}

QWidget *ProjectionSalesDesigner::getParentWindow() const
{
    return &m_window;
}

void ProjectionSalesDesigner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ProjectionCanvas::backgroundColor());
    if (m_canvas)
        m_canvas->canvas().paint(painter);
}

void ProjectionSalesDesigner::mousePressEvent(QMouseEvent *event)
{
    // A right press leaves the focus alone, as it leads to the pop-up menu.
    if (event->button() != Qt::RightButton)
        m_window.setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void ProjectionSalesDesigner::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The canvas receives the click count of 2. Other double clicks go to Qt's default handler,
    // which treats them as a press.
    if (event->button() == Qt::LeftButton && m_canvas)
        m_canvas->canvas().mouseClicked(event->position().toPoint(), 2);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void ProjectionSalesDesigner::editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                                        ImageArea *area)
{
    m_window.showEditImage(image, crop, area);
}

void ProjectionSalesDesigner::contextMenuEvent(QContextMenuEvent *event)
{
    showPopupMenu(event->pos());
}

void ProjectionSalesDesigner::setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &)
{
    if (!images.empty() && images.front())
        m_window.setProjectionImage(images.front());
}

void ProjectionSalesDesigner::showPopupMenu(const QPoint &point)
{
    if (!m_canvas)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("projectionPopup"));
    // The menu is built afresh at each opening, so its entries and check marks follow the canvas
    // and the window's current orientation. The command is copied for each action because the loop
    // item does not outlive the loop.
    for (const CanvasPopupItem &item : m_canvas->getPopupMenu(m_window.getOrientation())) {
        QAction *action = menu.addAction(item.text);
        action->setCheckable(item.kind == CanvasPopupItem::Kind::Check);
        action->setChecked(item.checked);
        const QString command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { m_window.actionPerformed(command); });
    }
    menu.exec(mapToGlobal(point));
}

} // namespace orvella
