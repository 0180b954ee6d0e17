/*
 * Shows one image area's picture under its crop and turns the tone, service, editor and return
 * buttons into changes of the crop mask, the area and the project's current order. A new picture
 * comes in through setImage, which sets the toggles from the mask's marks and runs them through
 * setTone, so merely showing a picture also books or takes back its tones. The methods that need
 * the order and the lab fetch them again from the project and cope with null: a tone is then still
 * marked on the mask, but not booked. After the services dialog the same path runs again, with the
 * mask's marks as the source.
 */
#include "designer/EditImage.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesigner.h"
#include "designer/ImageDisplay.h"
#include "editor/OpenImageInEditor.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "widgets/ServicesButton.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace orvella {

namespace {

using ServiceList = QList<QPair<QString, QString>>;

// The lab's services of a services text, (id, description), among its image services or else its
// order services; ids the lab does not know are left out.
ServiceList editImageServices(const OrvelLab &lab, const QStringList &ids)
{
    // The order of the ids is kept and an id given twice is listed twice. An id known as an image
    // service is not looked up among the order services.
    ServiceList services;
    for (const QString &id : ids) {
        if (id.isEmpty())
            continue;
        std::shared_ptr<const Service> service = lab.getLabImageService(id);
        if (!service)
            service = lab.getLabOrderService(id);
        if (service)
            services.append({service->getID(), service->getDescription()});
    }
    return services;
}

// The tones are booked for the image itself, not for ordered prints: on the zero print size.
std::vector<std::shared_ptr<ImageSize>> editImageZeroSize()
{
    return {std::make_shared<ImageSize>(0.0, 0.0)};
}

} // namespace

// The delegated constructor has made and connected all the parts by the time this body runs, so
// only the placing is left. setImage comes last because it drives the toggles and the display.
EditImage::EditImage(QWidget *parent,
                     TemplateDesigner &designer,
                     std::shared_ptr<EditedImage> edited,
                     const std::shared_ptr<ImageData> &image,
                     const std::shared_ptr<CropSet> &crop,
                     ImageArea *area)
    : EditImage(parent, designer, std::move(edited), Unplaced{})
{
    // Cells are written as "column,row", or as two such corners for a span. The display's "2,4" is
    // the 0.8 column in the FILL row; the tool bar's "1,2,3,2" is the first row of height 28
    // across the three middle columns.
    auto *layout
        = new TableLayout({10, 0.1, 0.8, 0.1, 10}, {10, 40, 28, 10, TableLayout::FILL, 10, 28, 30, 10}, this);
    layout->addWidget(TableLayout::centred(buildToolBar(), 400), QStringLiteral("1,2,3,2"));
    layout->addWidget(m_display, QStringLiteral("2,4"));
    layout->addWidget(TableLayout::centred(m_returnButton, 200), QStringLiteral("1,6,3,6"));
    setImage(image, crop, area);
}

EditImage::EditImage(QWidget *parent,
                     TemplateDesigner &designer,
                     std::shared_ptr<EditedImage> edited,
                     Unplaced)
    : QWidget(parent)
    , m_designer(designer)
    , m_edited(std::move(edited))
    , m_project(AppState::getProject())
    , m_display(new ImageDisplay)
    , m_bwButton(new QPushButton(QStringLiteral("Black && White")))
    , m_sepiaButton(new QPushButton(QStringLiteral("Sepia")))
    , m_servicesButton(new ServicesButton(QStringLiteral("Services")))
    , m_editorButton(new QPushButton(QStringLiteral("Open in external editor")))
    , m_returnButton(new QPushButton(QStringLiteral("<< Return To Designer")))
{
    // The panel stands in for the designer: nothing of it shows through.
    setAutoFillBackground(true);
    // A checkable button has already changed its state when clicked is emitted, so toggleBW and
    // toggleSepia read the new state, not the one before the click.
    m_bwButton->setCheckable(true);
    m_sepiaButton->setCheckable(true);
    connect(m_returnButton, &QPushButton::clicked, this, &EditImage::returnToDesigner);
    connect(m_bwButton, &QPushButton::clicked, this, &EditImage::toggleBW);
    connect(m_sepiaButton, &QPushButton::clicked, this, &EditImage::toggleSepia);
    connect(m_servicesButton, &QPushButton::clicked, this, &EditImage::showServices);
    connect(m_editorButton, &QPushButton::clicked, this, &EditImage::openInExternalEditor);
    // A double click on the picture leads back to the designer, as one on the panel itself does
    // through mouseDoubleClickEvent.
    m_display->setDoubleClickAction([this] { returnToDesigner(); });
}

EditImage::~EditImage() = default;

QWidget *EditImage::buildToolBar()
{
    // The buttons sit in the even columns, with gaps of 5 between them. The widths add up to 400,
    // the width at which the constructor centres the bar, so a wider button means changing both
    // numbers.
    auto *bar = new QWidget;
    auto *layout = new TableLayout({95, 5, 60, 5, 70, 5, 160}, {TableLayout::FILL}, bar);
    layout->addWidget(m_bwButton, QStringLiteral("0,0"));
    layout->addWidget(m_sepiaButton, QStringLiteral("2,0"));
    layout->addWidget(m_servicesButton, QStringLiteral("4,0"));
    layout->addWidget(m_editorButton, QStringLiteral("6,0"));
    return bar;
}

void EditImage::setImage(const std::shared_ptr<ImageData> &image,
                         const std::shared_ptr<CropSet> &crop,
                         ImageArea *area)
{
    // The members are set before anything else because the toggle and service methods below take
    // the picture, the mask and the area from them, not from arguments.
    m_image = image;
    m_crop = crop;
    m_area = area;
    m_display->setImage(image, crop);
    resetBWSepiaButtons();
    runToggles();
    updateServicesBtn();
    // An area without image services of its own leaves the image's entry in the order to what the
    // toggles did.
    if (m_area && !m_area->getImageServices().isEmpty())
        mergeAreaServicesIntoOrder();
}

// The order matters because setTone with "on" raises the other toggle. With only black and white
// down, sepia is taken back first, then black and white is booked and is the last word on the
// area. With neither down, both are taken back and the area's crop services end up empty. With
// both down, sepia's run raises the black and white button, so the second call takes that tone
// back and sepia stays.
void EditImage::runToggles()
{
    if (m_bwButton->isChecked()) {
        toggleSepia();
        toggleBW();
    } else {
        toggleBW();
        toggleSepia();
    }
}

void EditImage::resetBWSepiaButtons()
{
    // Without a crop mask both toggles come up. setChecked does not emit clicked, so nothing is
    // booked here; setImage and showServices call runToggles right afterwards for that.
    m_bwButton->setChecked(m_crop && m_crop->isBlackAndWhite());
    m_sepiaButton->setChecked(m_crop && m_crop->isSepia());
}

void EditImage::updateImage()
{
    m_display->updateImage();
}

void EditImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    returnToDesigner();
}

void EditImage::returnToDesigner()
{
    // Without a picture or a mask there is nothing to save, and the signal is not sent either.
    if (!m_image || !m_crop)
        return;
    // The crop is saved even when it did not change: the cropper has written every drag into it.
    const IoStatus saved = m_image->saveCropSets();
    // A failed save does not stop the return: the area is still reloaded and the signal still
    // sent. The error text is escaped because the message around it is HTML.
    if (!saved)
        UiUtils::showMessageLater(window(),
                                  QStringLiteral("<html>The crop of this image could not be saved:<p>")
                                      + saved.errorMessage().toHtmlEscaped(),
                                  QStringLiteral("Error Saving Crop"),
                                  UserDialogs::ERROR_MESSAGE);
    // Held in a variable so that the wait cursor is taken off the same window that got it,
    // whatever the signal's listeners do with the panel meanwhile.
    QWidget *frame = window();
    frame->setCursor(Qt::WaitCursor);
    // Reloaded before the signal, so that the designer comes back with the area's new picture.
    if (m_area)
        m_area->reloadImage();
    Q_EMIT returnedToDesigner();
    frame->unsetCursor();
    if (DigitalCanvas *canvas = m_designer.getDigitalCanvas())
        canvas->setCanvasModified(true);
}

// ---- Black and white, sepia and services --------------------------------------------------------

void EditImage::toggleBW()
{
    setTone(true, m_bwButton->isChecked());
}

void EditImage::toggleSepia()
{
    setTone(false, m_sepiaButton->isChecked());
}

// At most one tone is left on after a call that switches one on. Switching a tone off leaves the
// other as it is.
void EditImage::setTone(bool blackAndWhite, bool on)
{
    if (!m_crop || !m_image)
        return;
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    const std::vector<std::shared_ptr<ImageSize>> sizes = editImageZeroSize();
    // Sets the mark on the mask first, then passes the same change to the lab. The mark is set
    // even when there is no order or no lab to book with.
    const auto book = [&](bool toneIsBlackAndWhite, bool booked) {
        if (toneIsBlackAndWhite)
            m_crop->setIsBlackAndWhite(booked);
        else
            m_crop->setIsSepia(booked);
        if (!order || !lab)
            return;
        if (toneIsBlackAndWhite)
            lab->orderBW(*m_image, *m_crop, sizes, *order, booked);
        else
            lab->orderSepia(*m_image, *m_crop, sizes, *order, booked);
    };
    QPushButton *other = blackAndWhite ? m_sepiaButton : m_bwButton;
    if (on) {
        // The mask's mark decides here, not the other button, so a tone is taken back only if the
        // mask really carries it.
        if (blackAndWhite ? m_crop->isSepia() : m_crop->isBlackAndWhite())
            book(!blackAndWhite, false);
        // The other toggle is raised without signals, since its tone has just been taken back and
        // nobody needs to react to it.
        const QSignalBlocker blocker(other);
        other->setChecked(false);
        book(blackAndWhite, true);
        // The area's crop services are replaced by the one tone. If the lab does not know the
        // tone's id, the list becomes empty.
        if (m_area && lab)
            m_area->setCropServices(
                editImageServices(*lab, {blackAndWhite ? lab->getBlackAndWhiteID() : lab->getSepiaID()}));
    } else {
        book(blackAndWhite, false);
        // While the other toggle is down, the area's entry belongs to that tone and must stay.
        // This is the case when runToggles takes sepia back before it books black and white.
        if (m_area && !other->isChecked())
            m_area->setCropServices({});
    }
    // The picture is drawn again only now, when both marks have their final values.
    setCursor(Qt::WaitCursor);
    m_display->updateImage();
    unsetCursor();
    m_crop->cropSetSaved(m_image->getID());
    updateServicesBtn();
}

void EditImage::mergeAreaServicesIntoOrder()
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    if (!order || !m_image || !m_area)
        return;
    // Joins two lists under the image's id: first the order's services, then those of the area,
    // without blanks or repeats. If the order holds A and B and the area brings B and C, the entry
    // becomes A, B, C.
    const QString imageKey = m_image->getID();
    QStringList ids;
    for (const QString &id : OrvelLab::getCurrentServices(order->getLabImageService(imageKey))) {
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    for (const auto &service : m_area->getImageServices()) {
        if (!service.first.isEmpty() && !ids.contains(service.first))
            ids << service.first;
    }
    // With nothing to keep, the entry is removed instead of being written with an empty text.
    if (ids.isEmpty())
        order->removeLabImageServices(imageKey);
    else
        order->addLabImageServices(imageKey, OrvelLab::tokenizeServices(ids));
    // The merge above needs no lab, only the booking below does, so this check has to come after
    // the entry is written. If the mask carried both marks, black and white would be booked.
    if (!lab || !m_crop)
        return;
    if (m_crop->isBlackAndWhite())
        lab->orderBW(*m_image, *m_crop, editImageZeroSize(), *order, true);
    else if (m_crop->isSepia())
        lab->orderSepia(*m_image, *m_crop, editImageZeroSize(), *order, true);
}

bool EditImage::hasServices() const
{
    const Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    // The mask may be null here and is passed on as such; without an order or a picture the answer
    // is false.
    return order && m_image && ServicesButton::servicesPresent(*order, m_image->getID(), m_crop.get());
}

void EditImage::updateServicesBtn()
{
    m_servicesButton->setServicesChosen(hasServices());
}

void EditImage::showServices()
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    if (!order || !lab || !m_image || !m_crop)
        return;
    // The code below reads the person's choices back from the mask and the order, so it relies on
    // this call returning only when the dialog is done.
    lab->showServicesManager(window(), m_image, m_crop, order);
    // The services dialog keeps the mask's tone marks with the order's services: the toggles
    // follow the marks, so running them again keeps what the photographer chose there.
    resetBWSepiaButtons();
    runToggles();
    updateServicesBtn();
    // Comes after runToggles, because setTone writes the area's crop services too and the lists
    // from the order are to be the final ones.
    rebuildAreaServices();
}

void EditImage::rebuildAreaServices()
{
    const Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    if (!order || !lab || !m_area || !m_image || !m_crop)
        return;
    // The order files image services under the image's id and crop services under that id with the
    // mask's number appended: image "X" with mask 2 gives "X" and "X2".
    const QString imageKey = m_image->getID();
    m_area->setImageServices(editImageServices(*lab, OrvelLab::getCurrentServices(order->getLabImageService(imageKey))));
    // For a lab that does not keep the tones on the crop level, the area's crop services stay as
    // setTone left them.
    if (lab->getBwAndSepOnCropLevel())
        m_area->setCropServices(editImageServices(
            *lab, OrvelLab::getCurrentServices(order->getLabImageService(imageKey + QString::number(m_crop->getId())))));
}

// ---- External editor ------------------------------------------------------------------------------

void EditImage::openInExternalEditor()
{
    if (!m_image)
        return;
    // The designer's main window is preferred, with the panel's own window as the fallback. The
    // cast further down gives null when the panel does not sit in a FullScreenDesigner.
    QWidget *mainWindow = m_designer.getImageMain() ? m_designer.getImageMain() : window();
    // Without a chosen program the round trip opens its setup dialog first; it lives on in its
    // dialogs and its task.
    const OpenImageInEditor roundTrip(
        mainWindow, m_edited, m_image, dynamic_cast<FullScreenDesigner *>(window()));
}

} // namespace orvella
