/*
 * Turns a press on an orientation toggle into a new type for the editor's current mask. A press
 * first replaces an album mask by an editable copy, then either changes the type at once or, when
 * the mask has orders, queues a question that makes the change later. Both ways share the same
 * type change and then bring the quantities panel and the cropper's bounds up to date. The current
 * mask is read again from the editor at each stage, because it can be replaced in between.
 */
#include "editor/ImageEditorCropType.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/PackageCropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"

#include <QPointer>

namespace orvella {

namespace {

// Words for the question's text; a value that is neither vertical nor square reads as horizontal.
QString cropTypeWord(int type)
{
    switch (type) {
    case CropSet::CROP_VERTICAL:
        return QStringLiteral("vertical");
    case CropSet::CROP_SQUARE:
        return QStringLiteral("square");
    default:
        return QStringLiteral("horizontal");
    }
}

Order *cropTypeCurrentOrder(const ImageEditor &editor)
{
    ImageProject *project = editor.getProject();
    return project ? project->getCurrentOrder() : nullptr;
}

} // namespace

ImageEditorCropType::ImageEditorCropType(ImageEditor &editor)
    : m_editor(editor)
{}

void ImageEditorCropType::pressed(int type)
{
    if (!m_editor.getCurrentCropSet() || !m_editor.getImageData())
        return;
    if (m_editor.getCurrentCropSet()->getParent() == CropSet::PARENT_ALBUM) {
        if (!m_editor.showAlbumCropWarning()) {
            m_editor.setCropTypeButtons();
            return;
        }
        const std::shared_ptr<CropSet> album = m_editor.getCurrentCropSet();
        // The copy gets its own rectangle, so later edits to it leave the album mask's rectangle
        // alone. Its parent is the edit/order one, so another press on it skips this branch.
        auto copy = std::make_shared<CropSet>(CropSet::getNewId(),
                                              std::make_shared<QRectF>(*album->getCropSetLocation()),
                                              album->getCropType(),
                                              CropSet::PARENT_EDIT_ORDER,
                                              0.0,
                                              album->getOrderNumber());
        m_editor.getImageData()->addCropSet(copy, false);
        m_editor.saveCropSet();
        m_editor.updateCropSetList(int(m_editor.getCropListNoComposites().indexOf(copy)));
    }
    // Read again because the list update above is meant to have made the copy current; the rest
    // must work on that mask, not on the album's.
    const std::shared_ptr<CropSet> crop = m_editor.getCurrentCropSet();
    if (!crop)
        return;
    // Recorded before the type is compared or the person asked, so it can differ from the mask's
    // type after a refusal.
    m_lastPressed = type;
    const int oldType = crop->getCropType();
    if (oldType == type) {
        m_editor.ensureCropperBounds();
        return;
    }
    const Order *order = cropTypeCurrentOrder(m_editor);
    if (order && order->cropSetHasOrders(*m_editor.getImageData(), *crop)) {
        // Asked after the current event, so the toggle's own handling is over first. This lives
        // as long as its editor.
        QPointer<ImageEditor> editor(&m_editor);
        // The queued call goes ahead only if the editor still exists and shows the same mask;
        // otherwise the press is dropped without a question.
        UiUtils::invokeLater([this, editor, type, oldType, crop] {
            if (editor && editor->getCurrentCropSet() == crop)
                askChange(type, oldType);
        });
        return;
    }
    change(type);
    // Only the old type decides here: square to vertical sets the text fields again, while
    // vertical to square just updates the resolutions.
    if (oldType == CropSet::CROP_SQUARE)
        m_editor.getOrderDisplay()->setTextFields();
    else
        m_editor.getOrderDisplay()->updateResolutions();
    m_editor.ensureCropperBounds();
}

// Needs a current mask, which both callers have checked. The mask takes its type first, as the
// aspect ratio and toggle calls are not passed one.
void ImageEditorCropType::change(int type)
{
    const std::shared_ptr<CropSet> crop = m_editor.getCurrentCropSet();
    crop->setCropType(type);
    if (auto *package = dynamic_cast<PackageCropSetCropper *>(m_editor.getCropSetCropper()))
        package->setPackageCropType(type);
    m_editor.setCropSetAspectRatio(false);
    m_editor.setCropTypeButtons();
    m_editor.getImagePane()->repaint();
}

void ImageEditorCropType::askChange(int type, int oldType)
{
    const std::shared_ptr<CropSet> crop = m_editor.getCurrentCropSet();
    // Orders can be carried over only between horizontal and vertical. Horizontal to vertical
    // replaces them; horizontal to square, or square to vertical, removes them.
    const bool replace = oldType != CropSet::CROP_SQUARE && type != CropSet::CROP_SQUARE;
    QString text = QStringLiteral("<html>There are ") + cropTypeWord(oldType);
    if (replace)
        text += QStringLiteral(" prints ordered for this Crop Mask. Switching to <p>a ") + cropTypeWord(type)
                + QStringLiteral(" Crop Mask will change these to ") + cropTypeWord(type)
                + QStringLiteral(" print orders!</p><p>Do you wish to continue?</p></html>");
    else
        text += QStringLiteral(" prints ordered for this Crop Mask. <p>Switching to a ") + cropTypeWord(type)
                + QStringLiteral(
                    " Crop Mask will remove these orders!</p><p>Do you wish to continue?</p></html>");
    const IoResult<UserDialogs::Answer> answer
        = Question::cancelOrContinue(&m_editor,
                                     replace ? QStringLiteral("Replace Orders?")
                                             : QStringLiteral("Remove Orders?"),
                                     text,
                                     UserDialogs::WARNING_MESSAGE)
              .ask();
    // The question is modal: the editor may show another mask or image by now.
    const std::shared_ptr<ImageData> image = m_editor.getImageData();
    // Only option 1 goes on. A failed question, another answer, or a changed mask or image leaves
    // the type as it was, and the toggles are set again.
    if (!answer.ok() || answer.value().option != 1 || m_editor.getCurrentCropSet() != crop || !image) {
        m_editor.setCropTypeButtons();
        return;
    }
    change(type);
    Order *order = cropTypeCurrentOrder(m_editor);
    if (replace) {
        // The old type is passed along because the mask already carries the new one by now.
        m_editor.getOrderDisplay()->updateCropTypeOrder(crop, oldType);
        m_editor.checkSizeResolutions();
    } else {
        // Orders go before the text fields are set, so that the fields are filled from what
        // remains.
        if (order)
            order->removeCropsOrders(*image, *crop);
        m_editor.getOrderDisplay()->setTextFields();
    }
    m_editor.ensureCropperBounds();
}

} // namespace orvella
