/*
 * Reads a template as a temporary canvas off screen, asks the user what to do with it and replaces
 * the layout of the composite on show. The temporary canvas supplies the size, the aspect ratio
 * check and the pictures to copy, while the new layout itself comes from the XML document. Once
 * opened, that canvas must be flushed on every way out. A user who backs out gets a success
 * status, so a failure means that reading, applying or saving went wrong.
 */
#include "canvas/TemplateLayoutSwap.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "templates/CompositeUtils.h"

#include <QFileInfo>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

TemplateLayoutSwap::TemplateLayoutSwap(TemplateDesigner &designer)
    : m_designer(designer)
{}

QString TemplateLayoutSwap::swapSizeText(double inches)
{
    // A fraction is written with six significant digits, QString's default, so 8.1234567 becomes
    // "8.12346".
    return inches == std::floor(inches) ? QString::number(qint64(inches)) : QString::number(inches);
}

IoStatus TemplateLayoutSwap::swapInteractively(const QString &templateFile,
                                               const pugi::xml_document &document)
{
    DigitalCanvas &canvas = *m_designer.getDigitalCanvas();
    // Declared before layout, so it is destroyed after the canvas that was opened on it.
    const std::unique_ptr<TemplateDesigner> offScreen
        = TemplateDesigner::getRenderingInstance(m_designer.getImageMain(), QSize(600, 600));
    DigitalCanvas::Result read
        = DigitalCanvas::open(offScreen.get(), AppState::getProject(), templateFile, false);
    if (!read)
        return read.status();
    std::unique_ptr<DigitalCanvas> layout = std::move(read).value();
    // The status passed in is worked out before the flush, so applyTemplateLayout can still read
    // the layout when its call is the argument.
    const auto done = [&layout](const IoStatus &status) {
        layout->flush();
        return status;
    };
    // A composite with nothing of the user's in it is swapped without the question.
    if (canvas.hasImages() || canvas.hasClientOnlyLayers()) {
        const IoResult<UserDialogs::Answer> answer
            = Question(
                  m_designer.getParentWindow(),
                  QStringLiteral("New or Swap?"),
                  QStringLiteral(
                      "<html>Do you want to swap the current template or <p>create a new Composite Image?"))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons({QStringLiteral("Cancel"),
                            QStringLiteral("Swap Template"),
                            QStringLiteral("Create New")})
                  .defaultButton(1)
                  .ask();
        // The option is the button's index: 0 cancels, 1 swaps, 2 creates. No answer counts as a
        // closed dialog.
        const int option = answer ? answer.value().option : UserDialogs::CLOSED_OPTION;
        if (option == 2) {
            // Both sizes are read before the flush, and the layout is let go before the new
            // composite is opened.
            const QString width = swapSizeText(layout->getCanvasWidth());
            const QString height = swapSizeText(layout->getCanvasHeight());
            done(IoStatus::success());
            m_designer.createNewDigitalCanvas(width, height);
            return IoStatus::success();
        }
        if (option != 1)
            return done(IoStatus::success());
    }
    if (!m_designer.checkAR(*layout, canvas))
        return done(IoStatus::success());

    return done(applyTemplateLayout(templateFile, *layout, document));
}

IoStatus TemplateLayoutSwap::applyTemplateLayout(const QString &templateFile,
                                                 const DigitalCanvas &layout,
                                                 const pugi::xml_document &document)
{
    DigitalCanvas &canvas = *m_designer.getDigitalCanvas();
    // The layout's shadow and frame pictures come along into the composite's folder.
    const QString templateFolder = QFileInfo(templateFile).absolutePath();
    const QString compositeFolder = canvas.getCanvasDir();
    // A picture that can't be copied is logged and the swap goes on. Within one layer the frame is
    // copied only if the shadow's copy succeeded, so a layer logs at most one message here.
    for (const std::unique_ptr<Layer> &layer : layout.getLayers()) {
        IoStatus copied = IoStatus::success();
        if (ImageShadow *shadow = layer->getShadow())
            copied = CompositeUtils::copyImageShadowAttributes(
                templateFolder, compositeFolder, *shadow, false, false);
        if (auto *frame = dynamic_cast<ImageFrame *>(layer->getFirstImageArea()); frame && copied)
            copied = CompositeUtils::copyImageFrameAttributes(
                templateFolder, compositeFolder, *frame, false, false);
        if (!copied)
            Console::errorLog(copied.errorMessage());
    }

    // The new layout's own save takes the first snapshot; the masks' copies the second.
    const IoStatus swapped = canvas.setCanvasLayout(document);
    if (!swapped)
        return swapped;
    // The masks belong to the layers that setCanvasLayout has just built, so this has to follow
    // it. Areas without a mask, or whose mask file is gone, are passed over.
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        ImageArea *area = layer->getFirstImageArea();
        if (area && !area->getUserMaskFile().isEmpty() && QFileInfo::exists(area->getUserMaskFile())) {
            const IoStatus copied
                = CompositeUtils::copyUserMaskAttributes(compositeFolder, area->getUserMaskFile(), *area);
            if (!copied)
                Console::errorLog(copied.errorMessage());
        }
    }
    // The save follows the mask copies so that it includes them. Its status is returned only after
    // the repaint, so the screen shows the new layout even when saving failed.
    const IoStatus saved = m_designer.saveCanvas();
    canvas.repaint();
    if (DesignerViews *views = m_designer.getContainer())
        views->revalidateCanvasSize();
    return saved;
}

} // namespace orvella
