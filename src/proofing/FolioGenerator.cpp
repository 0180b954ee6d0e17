/*
 * Fills design templates with a portfolio's images and turns them into preview pictures, recorded
 * page documents and a lab order. prepGenerator() or assembleLayout() builds the placing list and
 * name prefixes; generateSheet() then takes images off that list through an iterator, and
 * generateCanvas() makes the masks. generateLayout() renders a preview and wipes its canvas
 * folders, while generatePrints() records the pages in the portfolio. generateOrders() copies the
 * recorded pages and needs a filled placing list, so it comes after generatePrints(). One hidden
 * designer serves all canvases, which are loaded into it in turn and released.
 */
#include "proofing/FolioGenerator.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/TaskbarListener.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/CaptionLayer.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "labupload/LabOrderLogin.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioOrder.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// The page of a product size at the generator's 100 pixels an inch.
QSize hundredfold(double width, double height)
{
    // Fractions of a pixel are cut off, not rounded: 8.5 x 11 gives 850 x 1100, and a width of
    // 3.339 gives 333.
    return QSize(int(std::floor(width * 100.0)), int(std::floor(height * 100.0)));
}

// The portfolio's work folder in the project.
QString workFolder(const StudioProject &project, const ProofLayout &layout)
{
    return PortfolioWorkFolder::canvasesOf(project.getImageProject(), layout.getLayoutName());
}

} // namespace

// The lab is taken from the application once, here, and kept for the generator's lifetime;
// logIntoLab() falls back on it when the image project has no lab of its own.
FolioGenerator::FolioGenerator(StudioProject &project, QWidget *mainWindow)
    : m_project(project)
    , m_lab(AppState::getLab())
    , m_designer(TemplateDesigner::getRenderingInstance(mainWindow, QSize(600, 600)))
{
    m_componentItems.reserve(10);
}

// Defined here because the header only forward-declares TemplateDesigner, and the unique_ptr
// member needs the complete type to delete it.
FolioGenerator::~FolioGenerator() = default;

// Counts how often n can be divided by ten before one digit is left: 7 gives 0, 12 gives 1, 250
// gives 2. A negative n also gives 0.
int FolioGenerator::getDigitCount(int n)
{
    int count = 0;
    while (n > 9) {
        n /= 10;
        ++count;
    }
    return count;
}

// The folder is null when the portfolio has none. That is tested before mkpath(), which also
// succeeds when the folder already exists.
bool FolioGenerator::makeWorkFolder(const ProofLayout &layout) const
{
    const QString folder = workFolder(m_project, layout);
    return !folder.isNull() && QDir().mkpath(folder);
}

// The prefix ends in as many zeros as the page count has digits: 12 pages of a layout "Folio" give
// "Folio00". generateCanvasName() and generateCanvasIden() overwrite those zeros from the right,
// so both prefixes must be made before either is called.
void FolioGenerator::makePrefixes(const ProofLayout &layout)
{
    const QString zeros(getDigitCount(layout.getCompositeImageCnt()) + 1, QLatin1Char('0'));
    m_canvasNamePrefix = layout.getLayoutName() + zeros;
    m_canvasIdenPrefix = layout.getLayoutIden() + zeros;
}

// With the prefix "Folio00", index 3 gives "Folio003" and index 12 gives "Folio012", so the names
// keep one width and sort in page order. The index must not have more than one digit more than the
// page count, or the cut would reach into the layout name itself.
QString FolioGenerator::generateCanvasName(int index) const
{
    return m_canvasNamePrefix.left(m_canvasNamePrefix.size() - getDigitCount(index)) + QString::number(index);
}

QString FolioGenerator::generateCanvasIden(int index) const
{
    return m_canvasIdenPrefix.left(m_canvasIdenPrefix.size() - getDigitCount(index)) + QString::number(index);
}

// The list gets one entry per appearance, in group order, so an image that is in two groups is
// placed twice. Composite pages are left out, since a page is not placed on another page. An empty
// list is no failure here: the result depends on the page count, the folder and the prefixes.
bool FolioGenerator::prepGenerator(ProofLayout &layout, ProofDesign &)
{
    if (layout.getCompositeImageCnt() < 1 || !makeWorkFolder(layout))
        return false;
    makePrefixes(layout);
    m_componentItems.clear();
    for (const std::shared_ptr<ImageGroup> &group : layout.getGroups()) {
        for (const std::shared_ptr<ImageData> &image : group->getImageDataList()) {
            if (image && !image->isCompositeImage())
                m_componentItems.push_back(ComponentItem{image, group});
        }
    }
    return !m_canvasNamePrefix.isEmpty() && !m_canvasIdenPrefix.isEmpty();
}

// A stopped listener skips both steps and the result is then true, so true does not prove that the
// original is there. assembleLayout() drops the result and goes by the listener, which has been
// handed the outcome of each step.
bool FolioGenerator::locateComponent(TaskbarListener &listener, const std::shared_ptr<ImageData> &image)
{
    if (listener.continueProcessing() && m_project.isImageToBeLocated(*image)) {
        listener.updateProgressText(image->getName());
        if (!listener.continueProcessing(m_project.locateImage(image)))
            return false;
    }
    // Tested after the locating step, so it judges the image as that step left it.
    if (listener.continueProcessing() && m_project.isImageToBeRemoted(*image)) {
        listener.updateProgressText(image->getName());
        // The lambda lets a long fetch ask the listener whether to go on. A null copy means that
        // the fetch failed; the image's original is switched to the copy only after that has been
        // ruled out.
        const QString copy = m_project.remoteImage(*image, [&listener] { return listener.continueProcessing(); });
        if (!listener.continueProcessing(!copy.isNull()))
            return false;
        image->setOriginalImage(copy);
    }
    return true;
}

// Collects in two passes. Images already on the cover template are located and registered as
// components but kept off the placing list, so they do not appear on a sheet for that reason. The
// groups' images are registered and also listed for placing. Both the list and the prefixes are
// rebuilt, so iterators from an earlier run are no longer valid.
bool FolioGenerator::assembleLayout(TaskbarListener &listener, ProofLayout &layout, ProofDesign &design)
{
    if (!layout.isPreparedForLayout() || !makeWorkFolder(layout))
        return false;
    m_componentItems.clear();
    makePrefixes(layout);
    listener.updateBriefingText(QStringLiteral("Preparing portfolio - collecting images"));
    listener.configProgressTick(layout.getCompositeImageCnt());

    if (design.hasCover()) {
        std::unique_ptr<DigitalCanvas> cover = design.getCoverCanvas(m_project.getImageProject(), m_designer.get());
        if (cover) {
            for (ImageArea *area : cover->getImageAreasList()) {
                const std::shared_ptr<ImageData> image = area->getImageData();
                if (!image)
                    continue;
                locateComponent(listener, image);
                layout.addComponentImage(image->getID(), image);
            }
            // The cover was needed only for its image list here; generateCover() makes the one
            // that is kept.
            releaseCanvas(cover);
        }
        listener.updateProgressTick(listener.getCurrentProgressTick() + 1);
    }
    // The break inside leaves only the current group. Each further group asks the listener again
    // before its first image, and the final answer is the listener's.
    for (const std::shared_ptr<ImageGroup> &group : layout.getGroups()) {
        for (const std::shared_ptr<ImageData> &image : group->getImageDataList()) {
            if (!listener.continueProcessing())
                break;
            // A composite is never placed, so its files are not looked for.
            if (!image || image->isCompositeImage())
                continue;
            locateComponent(listener, image);
            m_componentItems.push_back(ComponentItem{image, group});
            layout.addComponentImage(image->getID(), image);
        }
        listener.updateProgressTick(listener.getCurrentProgressTick() + 1);
    }
    return listener.continueProcessing();
}

// The designer keeps a plain pointer to the canvas while the caller keeps ownership, so a canvas
// loaded here must go through releaseCanvas() before it is destroyed.
void FolioGenerator::loadIntoDesigner(DigitalCanvas &canvas)
{
    const QSize area = hundredfold(canvas.getCanvasWidth(), canvas.getCanvasHeight());
    m_designer->setContainerRect(area.width(), area.height());
    m_designer->setDigitalCanvas(&canvas);
}

// The designer is detached first, as it would otherwise be left pointing at a deleted canvas. A
// different canvas loaded in the meantime stays loaded. Null is accepted, which lets callers
// release without testing, and the caller's pointer is null afterwards.
void FolioGenerator::releaseCanvas(std::unique_ptr<DigitalCanvas> &canvas)
{
    if (!canvas)
        return;
    if (m_designer->getDigitalCanvas() == canvas.get())
        m_designer->setDigitalCanvas(nullptr);
    canvas->flush();
    canvas.reset();
}

// The cover takes index 0 of the canvas names, which is why sheets start at 1 in a design with a
// cover. A cover that could not be created counts as not made, and that result is passed to the
// listener, whose answer decides whether the cover is handed back or released.
std::unique_ptr<DigitalCanvas>
FolioGenerator::generateCover(ProofLayout &layout, ProofDesign &design, TaskbarListener &listener)
{
    listener.updateProgressText(QStringLiteral("Cover"));
    std::unique_ptr<DigitalCanvas> cover = design.createCoverCanvas(m_designer.get(),
                                                                    m_project.getImageProject(),
                                                                    workFolder(m_project, layout),
                                                                    generateCanvasName(0),
                                                                    generateCanvasIden(0));
    if (cover)
        loadIntoDesigner(*cover);
    const bool made = cover && generateCanvas(cover.get());
    if (!listener.continueProcessing(made))
        releaseCanvas(cover);
    return cover;
}

// The returned document is what generatePrints() records in the portfolio and generateOrders()
// later reads, so it outlives the canvas. The modified flag is cleared only once the file is
// written; after a failed write the canvas still counts as modified.
std::shared_ptr<const pugi::xml_document> FolioGenerator::saveCanvas(DigitalCanvas &canvas)
{
    std::shared_ptr<const pugi::xml_document> document(canvas.toXML(true, true));
    const IoStatus written = XmlDocumentWriter::write(*document, canvas.getCanvasXmlFile());
    if (!written) {
        Console::errorLog(QStringLiteral("FolioGenerator: ") + written.errorMessage());
        return nullptr;
    }
    canvas.setCanvasModified(false);
    return document;
}

bool FolioGenerator::generatePrints(ProofLayout &layout, ProofDesign &design, TaskbarListener &listener)
{
    if (!assembleLayout(listener, layout, design))
        return listener.continueProcessing();
    listener.updateBriefingText(QStringLiteral("Creating portfolio..."));
    listener.configProgressTick(layout.getCompositeImageCnt());

    // The index of the next canvas, which also drives the sheet label and the progress tick. With
    // a cover it starts at 1 and the first label is "Sheet 1"; without one it starts at 0 and the
    // label adds one, so that also reads "Sheet 1".
    int counter = 0;
    if (design.hasCover()) {
        std::unique_ptr<DigitalCanvas> cover = generateCover(layout, design, listener);
        if (cover) {
            const std::shared_ptr<const pugi::xml_document> document = saveCanvas(*cover);
            if (listener.continueProcessing(document != nullptr))
                layout.addCompositeImage(cover->getDescription(), document, false);
            listener.updateProgressTick(1);
            releaseCanvas(cover);
            counter = 1;
        }
    }
    ComponentIterator next = m_componentItems.cbegin();
    // Ends because generateSheet() takes at least one image off the list on each call, even when
    // it returns no canvas. Ten images on a template with four image layers make sheets of four,
    // four and two.
    while (listener.continueProcessing() && next != m_componentItems.cend()) {
        listener.updateProgressText(QStringLiteral("Sheet ") + QString::number(design.hasCover() ? counter : counter + 1));
        CompositeItem sheet = generateSheet(
            generateCanvasName(counter), generateCanvasIden(counter), layout, design, next, m_componentItems.cend());
        // generateCanvas() answers true for a null canvas, so the canvas is tested as well. A null
        // one then reaches the else branch, where the listener is told of the failure and the loop
        // can end.
        if (listener.continueProcessing(generateCanvas(sheet.canvas.get())) && sheet.canvas) {
            const std::shared_ptr<const pugi::xml_document> document = saveCanvas(*sheet.canvas);
            if (listener.continueProcessing(document != nullptr))
                layout.addCompositeImage(sheet.canvas->getDescription(), document, sheet.rotate);
            listener.updateProgressTick(counter + 1);
        } else if (!sheet.canvas) {
            listener.continueProcessing(false);
        }
        releaseCanvas(sheet.canvas);
        ++counter;
    }
    return listener.continueProcessing();
}

// Turns the sheet only for a product that holds a single image, and only when page and picture lie
// opposite ways: an 8 x 10 page (0.8) with a 3000 x 2000 picture (1.5) is turned. A square page or
// a square picture has the ratio 1.0 and is not turned. The height test also prevents a division
// by zero.
bool FolioGenerator::rotateFor(const ProofDesign &design, ImageData &image) const
{
    const ProductSize &page = design.designProduct().getProductSize();
    if (!design.isIndividualProduct() || page.getHeight() <= 0.0)
        return false;
    const double product = page.getWidth() / page.getHeight();
    double picture = image.getAspectRatio();
    // With the user's crop, the shape of the cropped part counts instead of the whole picture. The
    // crop's sides are scaled by the pixel size: 0.5 x 1.0 of 3000 x 2000 is 1500 x 2000, a ratio
    // of 0.75, so a landscape picture is treated as portrait.
    if (design.imageOptions().isUserCropSet()) {
        const std::shared_ptr<CropSet> crop = image.getDefaultOrderCropSet();
        const QSize size = image.getHighResSize().value_or(QSize(1, 1));
        if (crop && crop->getHeight() > 0.0 && size.height() > 0)
            picture = crop->getWidth() * size.width() / (crop->getHeight() * size.height());
    }
    return (product < 1.0 && picture > 1.0) || (product > 1.0 && picture < 1.0);
}

// Takes the first image before anything else, because it decides the turning and, for a
// single-image product, the canvas name. The iterator is the caller's and stays advanced even if
// the canvas cannot be created. The list must not change during the call, as both the iterator and
// the reference to the first item point into it.
FolioGenerator::CompositeItem FolioGenerator::generateSheet(const QString &name,
                                                            const QString &iden,
                                                            ProofLayout &layout,
                                                            ProofDesign &design,
                                                            ComponentIterator &next,
                                                            ComponentIterator end)
{
    CompositeItem sheet;
    if (next == end)
        return sheet;
    const ComponentItem &first = *next++;
    sheet.rotate = rotateFor(design, *first.image);
    const QString canvasName = design.isIndividualProduct() ? first.image->getName() : name;
    sheet.canvas = design.createSheetCanvas(sheet.rotate,
                                            m_designer.get(),
                                            m_project.getImageProject(),
                                            workFolder(m_project, layout),
                                            canvasName,
                                            iden);
    if (!sheet.canvas)
        return sheet;
    loadIntoDesigner(*sheet.canvas);

    // A local list of the canvas's layers, so removing layers further down does not disturb the
    // loop over it. The stable sort keeps layers that compare equal in their template order, which
    // makes the filling order repeatable.
    std::vector<Layer *> layers = sheet.canvas->getImageLayers();
    std::stable_sort(layers.begin(), layers.end(), Layer::LayerComparator());
    std::vector<Layer *> filled;
    const auto place = [&](Layer *layer, const ComponentItem &item) {
        addImageToLayer(design, *layer, item);
        if (design.imageOptions().getImageBorders()) {
            if (ImageArea *area = layer->getFirstImageArea()) {
                area->setBorderColor(design.getLineStyle().getLineTint());
                area->setBorderSize(design.getLineStyle().getLineSize());
            }
        }
        if (design.imageOptions().getImageCaption()) {
            const int type = design.imageOptions().getGroupCaption() ? CaptionLayer::CAPTION_NAME_GROUP
                                                                     : CaptionLayer::CAPTION_NAME;
            layer->addCaption(design.getTextStyle(), type);
            // The group is handed over only when the caption is to show it; item.image and
            // item.group belong together, so an image listed under two groups is captioned with
            // the one it was listed for.
            if (design.imageOptions().getGroupCaption())
                layer->setCaptionData(item.image, item.group.get());
        }
        filled.push_back(layer);
    };
    auto layer = layers.begin();
    if (layer != layers.end())
        place(*layer++, first);
    // Only a portfolio product goes on to fill the remaining layers; other products keep the one
    // image placed above. The loop ends at whichever runs out first, layers or images.
    if (design.isPortfolioProduct()) {
        while (layer != layers.end() && next != end)
            place(*layer++, *next++);
    }
    // Layers that got no image would otherwise stay on the page as the template drew them, as on a
    // last sheet with two images for four layers.
    for (Layer *empty : layers) {
        if (std::find(filled.begin(), filled.end(), empty) == filled.end())
            sheet.canvas->removeLayer(empty, false);
    }
    return sheet;
}

// Works in one of two ways. In centre-crop mode the layer keeps its box and the crop is reset to
// the box's ratio. Otherwise the box takes the picture's ratio and is centred in the old one along
// the side that changed. A picture of unknown size counts as 1 x 1, thus as square.
void FolioGenerator::addImageToLayer(const ProofDesign &design, Layer &layer, const ComponentItem &item)
{
    ImageData &image = *item.image;
    const std::shared_ptr<CropSet> crop = design.imageOptions().isUserCropSet()
                                              ? image.getDefaultOrderCropSet()
                                              : image.createDefaultCropSet(1, 5);
    const QRectF box = layer.getBounds();
    const QSize size = image.getHighResSize().value_or(QSize(1, 1));
    const double picture = size.height() > 0 ? double(size.width()) / size.height() : 1.0;
    if (design.imageOptions().isCentreCropSet()) {
        if (crop && box.height() > 0.0)
            CropSet::resetCropSet(box.width() / box.height(), 1.0, QSizeF(size), *crop, true);
    } else if (picture < 1.0) {
        // Portrait keeps the height: a 2000 x 3000 picture in a box 400 wide and 300 high becomes
        // 200 wide and moves right by 100.
        const double width = picture * box.height();
        layer.setLayerLocation(QRectF(box.x() + (box.width() - width) / 2.0, box.y(), width, box.height()));
    } else {
        // Landscape and square keep the width: a 3000 x 2000 picture in a 300 x 300 box becomes
        // 200 high and moves down by 50.
        const double height = box.width() / picture;
        layer.setLayerLocation(QRectF(box.x(), box.y() + (box.height() - height) / 2.0, box.width(), height));
    }
    if (ImageArea *area = layer.getFirstImageArea()) {
        if (crop)
            area->setCropSet(crop);
        area->setImageData(item.image);
    }
}

// Only the text masks decide the result. A failure of the image masks or the opacity masks is
// logged and the work goes on; the opacity masks are not tried when the text masks failed.
bool FolioGenerator::generateCanvas(DigitalCanvas *canvas)
{
    if (!canvas)
        return true;
    const IoStatus masks = m_designer->generateImageMasks(*canvas);
    if (!masks)
        Console::errorLog(QStringLiteral("FolioGenerator: ") + masks.errorMessage());
    const IoResult<bool> texts = m_designer->generateTextLayerMasks(*canvas);
    // ok() is tested first, as value() is meaningful only for a call that succeeded; both a failed
    // call and a false answer count as not made.
    const bool textsMade = texts.ok() && texts.value();
    if (textsMade) {
        const IoStatus opacity = m_designer->generateLayerOpacityMasks(*canvas);
        if (!opacity)
            Console::errorLog(QStringLiteral("FolioGenerator: ") + opacity.errorMessage());
    }
    return textsMade;
}

// The result of generateCanvas() is not used here, so a preview is still rendered when the text
// masks could not be made. Failing to save the canvas, to render it or to write the JPEG gives a
// null picture.
QImage FolioGenerator::generateImage(TemplateDesigner &designer, DigitalCanvas &canvas)
{
    const IoStatus saved = designer.saveCanvas(canvas);
    if (!saved) {
        Console::errorLog(QStringLiteral("FolioGenerator: ") + saved.errorMessage());
        return QImage();
    }
    generateCanvas(&canvas);
    const QImage picture = canvas.generateImage();
    if (picture.isNull())
        return QImage();
    const ImageStatus written = ImageUtils::saveJPEG(picture, canvas.getLowResImageFile(), 0.95f);
    if (!written) {
        Console::errorLog(QStringLiteral("FolioGenerator: ") + written.errorMessage());
        return QImage();
    }
    return picture;
}

bool FolioGenerator::generateLayout(ProofLayout &layout, ProofDesign &design, TaskbarListener &listener)
{
    // A portfolio read back from its folder has no working canvases yet to hold the pictures: its
    // sheet thumbnail has no folder.
    if (!QFileInfo(layout.getSheetCanvasPictPath()).isAbsolute() && !layout.loadDesign())
        return false;
    // Comes before any canvas is made, since it supplies the work folder, the names and the list
    // from which the sample sheet takes its images.
    if (!prepGenerator(layout, design))
        return false;
    bool coverMade = true;
    if (design.hasCover()) {
        std::unique_ptr<DigitalCanvas> cover = generateCover(layout, design, listener);
        coverMade = false;
        if (cover) {
            const QImage picture = generateImage(*m_designer, *cover);
            coverMade = !picture.isNull() && layout.setCoverCanvasPict(picture);
            cover->setCanvasModified(false);
            listener.updateProgressTick(1);
            // The folder is read while the canvas still exists, and wiped only after the canvas
            // has been flushed and released.
            const QString folder = cover->getCanvasDir();
            releaseCanvas(cover);
            CatalogManager::wipeSystemFile(folder);
        }
    }
    // A failed cover skips the sample sheet. The sheet uses index 1 after a cover and 0 otherwise,
    // as in generatePrints(), and starts at the first listed image, so the preview shows the
    // portfolio's opening images.
    if (coverMade) {
        const int index = design.hasCover() ? 1 : 0;
        ComponentIterator next = m_componentItems.cbegin();
        CompositeItem sheet = generateSheet(
            generateCanvasName(index), generateCanvasIden(index), layout, design, next, m_componentItems.cend());
        if (sheet.canvas) {
            const QImage picture = generateImage(*m_designer, *sheet.canvas);
            if (!picture.isNull())
                layout.setSheetCanvasPict(picture);
            sheet.canvas->setCanvasModified(false);
            listener.updateProgressTick(index);
            const QString folder = sheet.canvas->getCanvasDir();
            releaseCanvas(sheet.canvas);
            CatalogManager::wipeSystemFile(folder);
        }
    }
    // The design receives whatever thumbnails the portfolio holds at this point, on the failure
    // path as well.
    design.setCoverPicture(layout.getCoverCanvasNail());
    design.setSheetPicture(layout.getSheetCanvasNail());
    return !layout.getSheetCanvasNail().isNull();
}

// Without a lab, or with one that asks for no upload login, no login is attempted and the answer
// is true. Otherwise the image project's own lab is used for the login if it has one, else the
// application's.
bool FolioGenerator::logIntoLab(TaskbarListener &listener, ProofLayout &, const std::atomic<bool> *stopped)
{
    if (!m_lab || !m_lab->getRequreUploadLogin())
        return true;
    const ImageProject *project = m_project.getImageProject();
    std::shared_ptr<OrvelLab> lab = project && project->getLab() ? project->getLab() : m_lab;
    return LabOrderLogin::forListener(std::move(lab), listener, stopped).checkLabLogin();
}

bool FolioGenerator::generateOrders(ProofLayout &layout,
                                    ProofDesign &design,
                                    TaskbarListener &listener,
                                    const std::atomic<bool> *stopped)
{
    // The list is filled by the page generation on this same generator; without it there is
    // nothing to order.
    if (m_componentItems.empty())
        return false;
    m_order = std::make_shared<FolioOrder>(
        layout.getOrderCount(), layout.getLayoutName(), layout.getOrderMethod(), &m_project);
    // An order delivered as files needs no login. A refused login returns without failOrder(),
    // since no archive has been opened for the order yet.
    if (layout.getOrderMethod() != ProofLayout::ORDER_METHOD_FILES
        && !listener.continueProcessing(logIntoLab(listener, layout, stopped)))
        return false;

    listener.updateBriefingText(QStringLiteral("Preparing order - inspecting images"));
    listener.configProgressTick(layout.getComponentImageCnt());
    // The largest layer sizes are collected first, and the archive is opened only if that
    // succeeded.
    const bool ready = m_order->populateMaximumImageLayerSizesMap(listener, layout, design)
                       && m_order->loadOrderArchive(layout);
    if (!listener.continueProcessing(ready))
        return failOrder(listener);

    listener.updateBriefingText(QStringLiteral("Creating order - compressing images"));
    listener.configProgressTick(layout.getComponentImageCnt());
    // An entry holds either a page's document or an image, and the kind chooses between the
    // composite and the component copy. Entries with a null pointer are passed over.
    for (const ProofLayout::CompositeEntry &entry : layout.getKeyImageIterator()) {
        if (!listener.continueProcessing())
            break;
        if (const auto *document = std::get_if<std::shared_ptr<const pugi::xml_document>>(&entry.value)) {
            if (*document)
                m_order->copyCompositeToOrder(listener, layout, entry.name, (*document)->document_element());
        } else if (const auto *image = std::get_if<std::shared_ptr<ImageData>>(&entry.value); *image) {
            m_order->copyComponentToOrder(listener, layout, *image);
        }
    }
    // Asked again after the loop, so a stop during copying is not sealed but ends in failOrder().
    // Only a sealed order is added to the portfolio's list.
    if (listener.continueProcessing() && m_order->sealOrderArchive(listener, layout, design)) {
        layout.addOrderSummaryItem(m_order);
        return true;
    }
    return failOrder(listener);
}

// Needs m_order to be set. The order object stays in place after its archive is wiped, so its
// failure text can still be read here and getOrder() returns the failed order. The listener is
// told last, and the constant false lets callers return this call directly.
bool FolioGenerator::failOrder(TaskbarListener &listener)
{
    m_order->wipeOrderArchive();
    // The wizard shows only that the order failed: what ended it goes to its briefing bar.
    if (!m_order->getFailure().isEmpty())
        listener.updateBriefingText(m_order->getFailure());
    listener.continueProcessing(false);
    return false;
}

} // namespace orvella
