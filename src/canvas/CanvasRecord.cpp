/*
 * Fills a canvas from its DigitalTemplate element, writes it back to one, and rebuilds it for an
 * undo step or another template's layout. openDigitalTemplate takes the page values first, then
 * has readLayers append the layers, and adds the guide lines last. Reading appends and does not
 * clear, so undo and setCanvasLayout empty the layer stacks beforehand. setCanvasLayout goes
 * through readLayers alone, which is why the canvas keeps its own ID, size and guide lines there.
 */
#include "canvas/CanvasRecord.h"

#include "canvas/CanvasEditor.h"
#include "canvas/CanvasGuides.h"
#include "canvas/CanvasImageDrag.h"
#include "canvas/CanvasSelection.h"
#include "canvas/DigitalCanvas.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/FrameLayer.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/LayerElement.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"

#include <QDateTime>

#include <pugixml.hpp>

namespace orvella {

CanvasRecord::CanvasRecord(DigitalCanvas &canvas)
    : m_canvas(canvas)
{}

IoStatus CanvasRecord::openDigitalTemplate(const pugi::xml_node &root, bool rendering, bool clientOnly)
{
    const auto value = [&root](const char *tag) {
        return XmlUtils::getNodeValue(root, QString::fromLatin1(tag));
    };
    m_canvas.m_canvasId = value("ID");
    m_canvas.m_description = value("Description");
    m_canvas.m_imageDataId = value("ImageDataID");
    m_canvas.m_version = value("Version");
    // Both numbers are parsed before either is stored, so a bad height does not leave a new width
    // beside the old height. The ID, description, image data ID and version are already replaced
    // when this fails.
    const std::optional<double> width = NumberText::toDoubleWithinInt(value("TemplateWidth"));
    if (!width)
        return IoStatus::failure(QStringLiteral("TemplateWidth: ")
                                 + NumberText::forInputString(value("TemplateWidth")));
    const std::optional<double> height = NumberText::toDoubleWithinInt(value("TemplateHeight"));
    if (!height)
        return IoStatus::failure(QStringLiteral("TemplateHeight: ")
                                 + NumberText::forInputString(value("TemplateHeight")));
    m_canvas.m_canvasWidth = *width;
    m_canvas.m_canvasHeight = *height;
    m_canvas.m_labOwnerId = value("LID");
    m_canvas.m_originalTemplateId = value("OrigTempID");
    // An element without an original ID counts as its own original: with ID 17 and no OrigTempID,
    // the original becomes 17.
    if (m_canvas.m_originalTemplateId.isEmpty())
        m_canvas.m_originalTemplateId = m_canvas.m_canvasId;
    m_canvas.m_templateName = value("ParentTemplateName");
    const QString printSize = value(DigitalCanvas::XML_DEFAULT_PRINT_SIZE_ID);
    m_canvas.m_defaultPrintSize.reset();
    // The element holds only the ID of the size, which the project's lab has to look up. Without a
    // project or a lab the default stays unset and the reading goes on.
    if (!printSize.isNull() && m_canvas.m_project) {
        if (const std::shared_ptr<OrvelLab> lab = m_canvas.m_project->getLab())
            m_canvas.m_defaultPrintSize = lab->getImageSize(printSize);
    }
    // Brought up to date before readLayers, which hands this canvas to each layer it reads.
    m_canvas.m_size = m_canvas.getCanvasDimension();
    const IoStatus layers = readLayers(root, rendering, clientOnly);
    if (!layers)
        return layers;
    for (const pugi::xml_node &element : root.children(GuideLine::XML_GUIDELINE)) {
        IoResult<std::unique_ptr<GuideLine>> guide = GuideLine::readXML(element, &m_canvas);
        // A guide only helps placing layers: a broken one costs that guide, not the page.
        if (!guide) {
            Console::log(QStringLiteral(" SKIPPED AN UNREADABLE GUIDE LINE: ") + guide.errorMessage());
            continue;
        }
        m_canvas.addGuideLine(std::move(guide).value());
    }
    return IoStatus::success();
}

IoStatus CanvasRecord::readLayers(const pugi::xml_node &root, bool rendering, bool clientOnly)
{
    // One pass for each tag: the order within a stack is that of the document, however the two
    // kinds are mixed there. Client-only elements are passed over without an error when the caller
    // did not ask for them.
    for (const char *tag : {"Layer", "ClientOnlyLayer"}) {
        const bool clientOnlyTag = std::string_view(tag) == "ClientOnlyLayer";
        if (clientOnlyTag && !clientOnly)
            continue;
        for (const pugi::xml_node &element : root.children(tag)) {
            IoResult<std::unique_ptr<Layer>> layer
                = LayerElement::read(&m_canvas, m_canvas.m_project, element, rendering, clientOnlyTag);
            // One unreadable layer ends the reading, unlike a guide line. The layers before it are
            // already in their stacks, so a caller that gets a failure holds a partly filled
            // canvas.
            if (!layer)
                return IoStatus::failure(QString::fromLatin1(tag) + QStringLiteral(": ")
                                         + layer.errorMessage());
            (clientOnlyTag ? m_canvas.m_clientOnlyLayers : m_canvas.m_layers)
                .push_back(std::move(layer).value());
        }
    }
    return IoStatus::success();
}

IoStatus CanvasRecord::undo(const pugi::xml_document &document)
{
    // The areas read back put their crop masks back into the records.
    for (ImageArea *area : m_canvas.getImageAreasList()) {
        // Done while the old areas still exist, since both the mask and the image record are
        // reached through them. Without it the old masks would stay in the records beside those
        // put back after the reading.
        if (area->getImageData() && area->getCropSet())
            area->getImageData()->removeCropSet(area->getCropSet(), false);
    }
    for (const auto *stack : {&m_canvas.m_layers, &m_canvas.m_clientOnlyLayers}) {
        for (const std::unique_ptr<Layer> &layer : *stack)
            layer->flush();
    }
    // The selection and the drag hold plain pointers to layers and areas. They have to let go
    // before the stacks are cleared, because clearing destroys the layers and the areas they own.
    m_canvas.m_selection.forgetAll();
    m_canvas.m_editor.forgetAll();
    m_canvas.m_imageDrag.forgetAll();
    m_canvas.m_layers.clear();
    m_canvas.m_clientOnlyLayers.clear();
    m_canvas.m_guides.clear();
    // find_node searches the whole tree depth first, so the element may lie below another one and
    // the first match is taken.
    const pugi::xml_node root = document.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "DigitalTemplate"; });
    if (!root)
        return IoStatus::failure(QStringLiteral("no DigitalTemplate element"));
    // Client-only layers are asked for because both stacks were emptied above.
    const IoStatus read = openDigitalTemplate(root, false, true);
    // The counterpart of the removal at the start. It also runs after a failed read, for the areas
    // that were read before the failure.
    for (ImageArea *area : m_canvas.getImageAreasList())
        area->updateImageDataCropSet();
    m_canvas.repaint();
    return read;
}

IoStatus CanvasRecord::setCanvasLayout(const pugi::xml_document &document)
{
    // Looked up before anything is removed, so a document without the element leaves the canvas as
    // it was.
    const pugi::xml_node root = document.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "DigitalTemplate"; });
    if (!root)
        return IoStatus::failure(QStringLiteral("no DigitalTemplate element"));
    // The shared pointers in this list keep the images alive once the old areas have given them
    // up; they are dealt out to the new areas further down.
    const std::vector<std::shared_ptr<ImageData>> images = m_canvas.getImageList();
    m_canvas.removeAllImages();
    m_canvas.m_selection.forgetAll();
    m_canvas.m_editor.forgetAll();
    m_canvas.m_imageDrag.forgetAll();
    m_canvas.m_layers.clear();
    m_canvas.m_clientOnlyLayers.clear();
    const IoStatus read = readLayers(root, false, true);
    // The new layout writes its own files; a frame keeps the pictures it came with.
    for (const std::unique_ptr<Layer> &layer : m_canvas.m_layers) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->getTextImage().forgetFileNames();
        else if (ImageArea *area = layer->getFirstImageArea();
                 area && !dynamic_cast<FrameLayer *>(layer.get())) {
            // Reached for layers that are neither text nor frame, and only for a layer's first
            // area; a layer without areas is passed over.
            area->setImageMaskFile(QString());
            area->setImageFrameFile(QString());
        }
    }
    // Images are placed in list order, and an area that holds no image is skipped without using
    // one up. With one image and three fitting areas, the first gets it and the other two stay as
    // the layout made them; with three images and two areas, the third is not placed.
    auto next = images.begin();
    for (ImageArea *area : m_canvas.getImageAreasList()) {
        if (next == images.end())
            break;
        if (area->getHoldsImage())
            area->setImageData(*next++);
    }
    const auto value = [&root](const char *tag) {
        return XmlUtils::getNodeValue(root, QString::fromLatin1(tag));
    };
    m_canvas.m_templateName = value("ParentTemplateName");
    m_canvas.m_labOwnerId = value("LID");
    m_canvas.m_originalTemplateId = value("OrigTempID");
    // Falls back to the ID of the layout just read and not to m_canvasId, which still names this
    // canvas.
    if (m_canvas.m_originalTemplateId.isEmpty())
        m_canvas.m_originalTemplateId = value("ID");
    m_canvas.m_modified = true;
    m_canvas.repaint();
    m_canvas.saveCanvas();
    m_canvas.notifyResetLayers();
    return read;
}

std::unique_ptr<pugi::xml_document> CanvasRecord::toXML(bool identity, bool imageData)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("DigitalTemplate");
    // QString tells null from empty; values that were never set are handed on as empty text.
    const auto orEmpty = [](const QString &text) {
        return text.isNull() ? QStringLiteral("") : text;
    };
    // Without identity the document gets the current time in milliseconds as its ID, while
    // m_canvasId keeps its value.
    const QString id
        = identity ? orEmpty(m_canvas.m_canvasId) : QString::number(QDateTime::currentMSecsSinceEpoch());
    XmlUtils::createNode(root, QStringLiteral("ID"), id);
    XmlUtils::createNode(root, QStringLiteral("Description"), orEmpty(m_canvas.m_description));
    XmlUtils::createNode(root, QStringLiteral("ImageDataID"), orEmpty(m_canvas.m_imageDataId));
    XmlUtils::createNode(root, QStringLiteral("TemplateWidth"), DoubleFormat::toText(m_canvas.m_canvasWidth));
    XmlUtils::createNode(
        root, QStringLiteral("TemplateHeight"), DoubleFormat::toText(m_canvas.m_canvasHeight));
    XmlUtils::createNode(root, QStringLiteral("ParentTemplateName"), orEmpty(m_canvas.m_templateName));
    // Writes the program's own constant and not m_version, so a canvas read with another version
    // number is written with the present one.
    XmlUtils::createNode(
        root, QStringLiteral("Version"), QString::fromLatin1(DigitalCanvas::DIGITAL_CANVAS_VERSION));
    XmlUtils::createNode(root, QStringLiteral("LID"), orEmpty(m_canvas.m_labOwnerId));
    // Writing can change the canvas: an empty original ID takes the ID just written and keeps it
    // for later calls.
    if (m_canvas.m_originalTemplateId.isEmpty())
        m_canvas.m_originalTemplateId = id;
    XmlUtils::createNode(root, QStringLiteral("OrigTempID"), m_canvas.m_originalTemplateId);
    if (m_canvas.m_defaultPrintSize)
        XmlUtils::createNode(root,
                             QString::fromLatin1(DigitalCanvas::XML_DEFAULT_PRINT_SIZE_ID),
                             m_canvas.m_defaultPrintSize->getID(m_canvas.m_project));
    // Vector order is also painting order, and readLayers appends in document order, so the
    // stacking survives writing and reading back.
    for (const std::unique_ptr<Layer> &layer : m_canvas.m_layers)
        layer->appendXML(root, identity, imageData);
    for (const std::unique_ptr<Layer> &layer : m_canvas.m_clientOnlyLayers)
        layer->appendXML(root, identity, imageData);
    for (const std::unique_ptr<GuideLine> &guide : m_canvas.getGuideLines())
        guide->appendXML(root);
    return document;
}

// Four lines in a fixed order: description, ratio of width to height, number of usable image
// areas, lab owner ID. A page of 3000 by 2000 has the ratio 1.5; a height of 0 gives 0 instead of
// a division by zero. Null texts become empty lines, so the later values keep their places.
QString CanvasRecord::getDescriptionText() const
{
    const double ratio
        = m_canvas.m_canvasHeight != 0.0 ? m_canvas.m_canvasWidth / m_canvas.m_canvasHeight : 0.0;
    return (m_canvas.m_description.isNull() ? QStringLiteral("") : m_canvas.m_description) + QLatin1Char('\n')
           + DoubleFormat::toText(ratio) + QLatin1Char('\n')
           + QString::number(m_canvas.getNumUsableImageAreas()) + QLatin1Char('\n')
           + (m_canvas.m_labOwnerId.isNull() ? QStringLiteral("") : m_canvas.m_labOwnerId);
}

IoStatus CanvasRecord::writeDescriptionFile(const QString &file) const
{
    return FileUtils::writeFile(file, getDescriptionText().toUtf8());
}

} // namespace orvella
