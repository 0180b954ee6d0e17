/*
 * Turns the black-and-white and sepia services of the current crop mask on or off in the current
 * order, and keeps two toggles in step with the mask. A click reaches setTone through the setter
 * for its tone; setTone then flags the mask, hands the lab the sizes the order holds for it, and
 * refreshes the pane, the thumbnail strip and the services. That refresh comes back to showTones
 * by way of ImageEditor::updateImageServices, so the mask's flags decide what the toggles finally
 * show.
 */
#include "editor/ImageEditorTones.h"

#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageOrderThumbView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace orvella {

ImageEditorTones::ImageEditorTones(ImageEditor &editor, QWidget *mainWindow)
    : m_editor(editor)
    , m_mainWindow(mainWindow)
{
    m_sepButton = new QPushButton(QStringLiteral("Sep"), &editor);
    m_sepButton->setObjectName(QStringLiteral("sepButton"));
    m_sepButton->setCheckable(true);
    // Qt reads a single ampersand in a button's text as a shortcut mark, so the doubled one shows
    // as B&W.
    m_bwButton = new QPushButton(QStringLiteral("B&&W"), &editor);
    m_bwButton->setObjectName(QStringLiteral("bwButton"));
    m_bwButton->setCheckable(true);
    // clicked fires for a press but not for setChecked, so showTones can set the toggles without
    // ordering anything.
    QObject::connect(
        m_bwButton, &QAbstractButton::clicked, &editor, [this](bool on) { setBlackAndWhite(on); });
    QObject::connect(m_sepButton, &QAbstractButton::clicked, &editor, [this](bool on) { setSepia(on); });
}

void ImageEditorTones::showTones(const CropSet &crop)
{
    m_sepButton->setChecked(crop.isSepia());
    m_bwButton->setChecked(crop.isBlackAndWhite());
}

void ImageEditorTones::setBlackAndWhite(bool on)
{
    setTone(true, on);
}

void ImageEditorTones::setSepia(bool on)
{
    setTone(false, on);
}

void ImageEditorTones::setTone(bool blackAndWhite, bool on)
{
    const std::shared_ptr<CropSet> crop = m_editor.getCurrentCropSet();
    const std::shared_ptr<ImageData> image = m_editor.getImageData();
    ImageProject *project = m_editor.getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = project ? project->getLab() : nullptr;
    if (!crop || !image || !order || !lab)
        return;
    // The sizes are collected once, before any flag changes, so removing one tone and ordering the
    // other cover the same prints.
    std::vector<std::shared_ptr<ImageSize>> sizes;
    for (const auto &[size, quantity] : order->getCropsOrders(*image, *crop))
        sizes.push_back(size);
    const auto orderTone = [&](bool toneIsBlackAndWhite, bool ordered) {
        if (toneIsBlackAndWhite) {
            crop->setIsBlackAndWhite(ordered);
            lab->orderBW(*image, *crop, sizes, *order, ordered);
        } else {
            crop->setIsSepia(ordered);
            lab->orderSepia(*image, *crop, sizes, *order, ordered);
        }
    };
    if (on) {
        // The two tones exclude each other: the other one's service goes and its toggle is cleared.
        if (blackAndWhite ? crop->isSepia() : crop->isBlackAndWhite())
            orderTone(!blackAndWhite, false);
        if (QAbstractButton *other = blackAndWhite ? m_sepButton : m_bwButton) {
            const QSignalBlocker blocker(other);
            other->setChecked(false);
        }
    }
    // With sepia set and B&W pressed, the calls run as orderTone(false, false) and then
    // orderTone(true, true).
    orderTone(blackAndWhite, on);
    if (m_mainWindow)
        m_mainWindow->setCursor(Qt::WaitCursor);
    m_editor.getImagePane()->update();
    // The look lives in the order's services, not in the record: the listeners only hear of it.
    crop->cropSetSaved(image->getID());
    if (ImageOrderThumbView *strip = m_editor.getImageOrderThumbView())
        strip->updateCrops();
    m_editor.updateImageServices();
    if (m_mainWindow)
        m_mainWindow->unsetCursor();
    m_editor.showOrderingMessage();
}

} // namespace orvella
