/*
 * Draws the crop frame over the displayed picture and passes mouse strokes on to an
 * ImageAreaCropper, which holds the geometry and the current drag action. A press sets the
 * starting point, drags change the crop while an action is under way, and the release ends it and
 * may queue a warning about a small crop. Points and frame are always taken together with the size
 * at which the picture is shown at that moment, so nothing is drawn or dragged while the display
 * has no picture size.
 */
#include "designer/FlushCropper.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "canvas/ImageAreaCropper.h"
#include "designer/ImageDisplay.h"
#include "image/CropSet.h"
#include "image/ImageData.h"

#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPointer>

namespace orvella::flush {

namespace {

// Opposite corners share a cursor because their resize directions lie on the same diagonal. The
// crop's rotation is not considered. Without a default label, a compiler that checks enum switches
// can point out an action added later.
Qt::CursorShape flushCropperCursor(ImageAreaCropper::DragAction action)
{
    switch (action) {
    case ImageAreaCropper::MOVE:
        return Qt::SizeAllCursor;
    case ImageAreaCropper::UPPER_LEFT:
    case ImageAreaCropper::LOWER_RIGHT:
        return Qt::SizeFDiagCursor;
    case ImageAreaCropper::UPPER_RIGHT:
    case ImageAreaCropper::LOWER_LEFT:
        return Qt::SizeBDiagCursor;
    case ImageAreaCropper::NONE:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

const QString &Cropper::smallCropTitle()
{
    static const QString title = QStringLiteral("Crop Too Small");
    return title;
}

QString Cropper::smallCropMessage()
{
    // The limit is a fraction and is shown as a percentage. Rounding matters: 0.29 * 100 is
    // slightly below 29 in floating point and would be cut to 28.
    return QStringLiteral("<html>You are cropping an image to less than ")
           + QString::number(qRound(ImageAreaCropper::SMALL_CROP * 100)) + QStringLiteral("% of the original image.<br>")
           + QStringLiteral("Because our program is non-destructive, we strongly recommend<br>")
           + QStringLiteral("performing your crop in an external editor. After doing this, save<br>")
           + QStringLiteral("the file as a new image (e.g. dsc0001-crop.jpg), re-import it into<br>")
           + QStringLiteral("the software, and replace it in your current composite design.<br><br>")
           + QStringLiteral("This will greatly improve performance, and create much more<br>")
           + QStringLiteral("manageable files for lab ordering or when exporting composites to<br>")
           + QStringLiteral("PSD files in ") + QString::fromLatin1(AppState::PROGRAM_NAME) + QStringLiteral(".");
}

const QString &Cropper::ignoreCaption()
{
    static const QString caption = QStringLiteral("Ignore for the rest of this session");
    return caption;
}

Cropper::Cropper(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop, ImageDisplay *display)
    : m_display(display)
{
    // The full resolution size is preferred and the low resolution one is used when it is unknown
    // or empty. Without an image the size stays empty.
    QSize picture = image ? image->getHighResSize().value_or(QSize()) : QSize();
    if (picture.isEmpty() && image)
        picture = image->getLowResDimension();
    m_geometry = std::make_shared<ImageAreaCropper>(crop, picture);
}

Cropper::~Cropper() = default;

void Cropper::paintCropper(QPainter &g) const
{
    const std::optional<QSize> shown = m_display->getCurrentImageDim();
    const std::shared_ptr<CropSet> &crop = m_geometry->getCropSet();
    // A mask without a location has no frame to draw.
    if (!shown || !crop || !crop->getCropSetLocation())
        return;
    const QRectF r(m_geometry->getPosition(*shown));
    g.save();
    // The rotation is stored in hundredths of its value in degrees: 0.05 turns the frame by 5
    // degrees, clockwise on screen.
    const double degrees = crop->getCropSetRotation() * 100;
    if (degrees != 0.0) {
        // Moving the origin to the frame's centre and back makes the frame turn about its own
        // middle, not about the picture's corner.
        const QPointF centre = r.center();
        g.translate(centre);
        g.rotate(degrees);
        g.translate(-centre);
    }
    g.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::green, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawRect(r);
    // The painter keeps its own copy of the pen, so the thinner one has to be set again.
    pen.setWidth(1);
    g.setPen(pen);
    // Each handle is a square of 6 centred on its corner: a corner at (100, 50) gives (97, 47) to
    // (103, 53). The handles are drawn before the restore and so turn with the frame.
    for (const QPointF &corner : {r.topLeft(), r.bottomLeft(), r.topRight(), r.bottomRight()})
        g.drawRect(QRectF(corner - QPointF(3, 3), QSizeF(6, 6)));
    g.restore();
}

void Cropper::mousePressed(const QPoint &point)
{
    if (const std::optional<QSize> shown = m_display->getCurrentImageDim())
        m_geometry->setStartingPoint(point, *shown);
}

void Cropper::mouseDragged(const QPoint &point)
{
    const std::optional<QSize> shown = m_display->getCurrentImageDim();
    // A drag counts only if the press picked an action, such as moving or a corner.
    if (!shown || m_geometry->getCurrentAction() == ImageAreaCropper::NONE)
        return;
    m_display->setCursor(flushCropperCursor(m_geometry->getCurrentAction()));
    m_geometry->mouseDragged(point, *shown);
    m_display->update();
}

void Cropper::mouseReleased()
{
    // Read before endAction, which finishes the drag; the cursor and repaint below still need to
    // know whether there was one.
    const bool acted = m_geometry->getCurrentAction() != ImageAreaCropper::NONE;
    if (m_geometry->endAction()) {
        // The question runs later, when the cropper or its window may be gone, so neither is held
        // by a plain pointer. The geometry is locked only after the answer, because it can also
        // disappear while the question is open.
        const std::weak_ptr<ImageAreaCropper> geometry = m_geometry;
        const QPointer<QWidget> parent = m_display->window();
        UiUtils::invokeLater([geometry, parent] {
            const UserDialogs::Answer answer = Question(parent, smallCropTitle(), smallCropMessage())
                                                   .kind(UserDialogs::WARNING_MESSAGE)
                                                   .defaultButton(-1)
                                                   .checkBox(ignoreCaption())
                                                   .answer();
            // The check box: ticked, small crops of this picture are no longer warned about.
            if (const std::shared_ptr<ImageAreaCropper> alive = geometry.lock())
                alive->setWarnSmallCrops(!answer.ticked);
        });
    }
    // Restores the cursor that mouseDragged set; a click without an action changed nothing.
    if (acted) {
        m_display->unsetCursor();
        m_display->update();
    }
}

} // namespace orvella::flush
