/*
 * Reads a canvas from its DigitalTemplate element, writes it back, and builds the short text that
 * describes it. openDigitalTemplate stores the header fields, then appends layers through
 * readLayers, then guide lines, which ask the canvas for its pixel size. undo and setCanvasLayout
 * both search a document for that element: undo rebuilds the whole page, while setCanvasLayout
 * replaces the layers and template names and deals the present pictures out to the new areas.
 * toXML writes the tags that openDigitalTemplate reads, so the two must change together.
 */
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
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"

#include <QDateTime>

#include <pugixml.hpp>

namespace orvella {

// Appends to whatever layers and guides the canvas holds, so a canvas in use must be emptied
// first, as undo does. A failure leaves the fields read so far in place.
IoStatus DigitalCanvas::openDigitalTemplate(const pugi::xml_node &root, bool rendering, bool clientOnly)
{
    const auto value = [&root](const char *tag) {
        return XmlUtils::getNodeValue(root, QString::fromLatin1(tag));
    };
    m_canvasId = value("ID");
    m_description = value("Description");
    m_imageDataId = value("ImageDataID");
    m_version = value("Version");
    // Both sides are parsed before either is stored, so a bad height leaves the old width and
    // height as a pair.
    const std::optional<double> width = NumberText::toDoubleWithinInt(value("TemplateWidth"));
    if (!width)
        return IoStatus::failure(QStringLiteral("TemplateWidth: ")
                                 + NumberText::forInputString(value("TemplateWidth")));
    const std::optional<double> height = NumberText::toDoubleWithinInt(value("TemplateHeight"));
    if (!height)
        return IoStatus::failure(QStringLiteral("TemplateHeight: ")
                                 + NumberText::forInputString(value("TemplateHeight")));
    m_canvasWidth = *width;
    m_canvasHeight = *height;
    m_labOwnerId = value("LID");
    m_originalTemplateId = value("OrigTempID");
    // A template that names no original counts as its own: ID 17 with an empty OrigTempID gives
    // the original 17.
    if (m_originalTemplateId.isEmpty())
        m_originalTemplateId = m_canvasId;
    m_templateName = value("ParentTemplateName");
    const QString printSize = value(XML_DEFAULT_PRINT_SIZE_ID);
    // Cleared first, so that a canvas read again without a print size, project or lab does not
    // keep the size of the earlier reading.
    m_defaultPrintSize.reset();
    if (!printSize.isNull() && m_project) {
        if (const std::shared_ptr<OrvelLab> lab = m_project->getLab())
            m_defaultPrintSize = lab->getImageSize(printSize);
    }
    // Follows the new width and height and comes before the guides, because GuideLine::readXML
    // turns fractions into pixels of this canvas.
    m_size = getCanvasDimension();
    const IoStatus layers = readLayers(root, rendering, clientOnly);
    if (!layers)
        return layers;
    for (const pugi::xml_node &element : root.children(GuideLine::XML_GUIDELINE)) {
        IoResult<std::unique_ptr<GuideLine>> guide = GuideLine::readXML(element, this);
        // A guide only helps placing layers: a broken one costs that guide, not the page.
        if (!guide) {
            Console::log(QStringLiteral(" SKIPPED AN UNREADABLE GUIDE LINE: ") + guide.errorMessage());
            continue;
        }
        addGuideLine(std::move(guide).value());
    }
    return IoStatus::success();
}

// Takes the Layer elements first and the ClientOnlyLayer ones second, wherever they stand in the
// document; within each kind the document's order is kept. The first layer that fails ends the
// reading, and those before it stay in their lists.
IoStatus DigitalCanvas::readLayers(const pugi::xml_node &root, bool rendering, bool clientOnly)
{
    for (const char *tag : {"Layer", "ClientOnlyLayer"}) {
        const bool clientOnlyTag = std::string_view(tag) == "ClientOnlyLayer";
        // Without the flag client-only elements are passed over silently; they are no error.
        if (clientOnlyTag && !clientOnly)
            continue;
        for (const pugi::xml_node &element : root.children(tag)) {
            IoResult<std::unique_ptr<Layer>> layer
                = Layer::fromXml(this, m_project, element, rendering, clientOnlyTag);
            if (!layer)
                return IoStatus::failure(QString::fromLatin1(tag) + QStringLiteral(": ")
                                         + layer.errorMessage());
            (clientOnlyTag ? m_clientOnlyLayers : m_layers).push_back(std::move(layer).value());
        }
    }
    return IoStatus::success();
}

// Rebuilds layers, guides and header fields from a saved state of the page. The areas give up
// their crop sets and the layers are flushed while they still exist; after that the lists can be
// emptied and filled again.
IoStatus DigitalCanvas::undo(const pugi::xml_document &document)
{
    for (ImageArea *area : getImageAreasList())
        area->releaseCropSet();
    for (const auto *stack : {&m_layers, &m_clientOnlyLayers}) {
        for (const std::unique_ptr<Layer> &layer : *stack)
            layer->flush();
    }
    // Selections go before the lists that own the layers and guides, so that nothing selected
    // refers to a destroyed object.
    m_selectedLayers.clear();
    m_selectedGuide = nullptr;
    forgetEditedLayers();
    m_layers.clear();
    m_clientOnlyLayers.clear();
    m_guideLines.clear();
    // The search goes down the whole tree, so the element is also found below another root.
    const pugi::xml_node root = document.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "DigitalTemplate"; });
    if (!root)
        return IoStatus::failure(QStringLiteral("no DigitalTemplate element"));
    const IoStatus read = openDigitalTemplate(root, false, true);
    // The areas are new objects by now; a crop set that its picture does not know yet is
    // registered with it again.
    for (ImageArea *area : getImageAreasList())
        area->updateImageDataCropSet();
    repaint();
    return read;
}

// Takes over the layers, template name, lab owner and original template of another layout. Size,
// canvas ID, description and guides stay. The root is looked up before anything is cleared, so a
// document without it changes nothing.
IoStatus DigitalCanvas::setCanvasLayout(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "DigitalTemplate"; });
    if (!root)
        return IoStatus::failure(QStringLiteral("no DigitalTemplate element"));
    // Collected before the areas are emptied; the shared pointers keep the pictures alive until
    // they are dealt out below.
    const std::vector<std::shared_ptr<ImageData>> images = getImageList();
    removeAllImages();
    m_selectedLayers.clear();
    forgetEditedLayers();
    m_layers.clear();
    m_clientOnlyLayers.clear();
    const IoStatus read = readLayers(root, false, true);
    // The new layout writes its own files; a frame keeps the pictures it came with.
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->getTextImage().forgetFileNames();
        else if (!dynamic_cast<FrameLayer *>(layer.get()) && layer->getFirstImageArea())
            layer->getFirstImageArea()->forgetFileNames();
    }
    // Pictures go in list order to the areas that hold images, and other areas use none up. With
    // three pictures and two such areas the third picture is not placed; with one picture the
    // second area stays as it was read.
    auto next = images.begin();
    for (ImageArea *area : getImageAreasList()) {
        if (next == images.end())
            break;
        if (area->getHoldsImage())
            area->setImageData(*next++);
    }
    const auto value = [&root](const char *tag) {
        return XmlUtils::getNodeValue(root, QString::fromLatin1(tag));
    };
    m_templateName = value("ParentTemplateName");
    m_labOwnerId = value("LID");
    // The fallback is the document's ID, not m_canvasId, which still names this canvas and not the
    // layout it took over.
    m_originalTemplateId = value("OrigTempID");
    if (m_originalTemplateId.isEmpty())
        m_originalTemplateId = value("ID");
    m_modified = true;
    repaint();
    saveCanvas();
    notifyResetLayers();
    return read;
}

// With identity the canvas keeps its ID; without it the document gets the current time in
// milliseconds as a new one. The flags are also handed to each layer, which writes its own
// element.
std::unique_ptr<pugi::xml_document> DigitalCanvas::toXML(bool identity, bool imageData)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("DigitalTemplate");
    const auto orEmpty = [](const QString &text) {
        return text.isNull() ? QStringLiteral("") : text;
    };
    const QString id = identity ? orEmpty(m_canvasId) : QString::number(QDateTime::currentMSecsSinceEpoch());
    XmlUtils::createNode(root, QStringLiteral("ID"), id);
    XmlUtils::createNode(root, QStringLiteral("Description"), orEmpty(m_description));
    XmlUtils::createNode(root, QStringLiteral("ImageDataID"), orEmpty(m_imageDataId));
    XmlUtils::createNode(root, QStringLiteral("TemplateWidth"), DoubleFormat::toText(m_canvasWidth));
    XmlUtils::createNode(root, QStringLiteral("TemplateHeight"), DoubleFormat::toText(m_canvasHeight));
    XmlUtils::createNode(root, QStringLiteral("ParentTemplateName"), orEmpty(m_templateName));
    XmlUtils::createNode(root, QStringLiteral("Version"), QString::fromLatin1(DIGITAL_CANVAS_VERSION));
    XmlUtils::createNode(root, QStringLiteral("LID"), orEmpty(m_labOwnerId));
    // Writing also fills in a missing original ID on the canvas itself, so later documents repeat
    // it even when their own ID is new.
    if (m_originalTemplateId.isEmpty())
        m_originalTemplateId = id;
    XmlUtils::createNode(root, QStringLiteral("OrigTempID"), m_originalTemplateId);
    // Without a default size the node is left out, which the reader takes as no default.
    if (m_defaultPrintSize)
        XmlUtils::createNode(
            root, QString::fromLatin1(XML_DEFAULT_PRINT_SIZE_ID), m_defaultPrintSize->getID(m_project));
    for (const std::unique_ptr<Layer> &layer : m_layers)
        layer->appendXML(root, identity, imageData);
    for (const std::unique_ptr<Layer> &layer : m_clientOnlyLayers)
        layer->appendXML(root, identity, imageData);
    for (const std::unique_ptr<GuideLine> &guide : m_guideLines)
        guide->appendXML(root);
    return document;
}

// Four parts joined by line breaks: description, width divided by height, number of usable image
// areas, lab owner. A page of 10 by 8 gives the ratio 1.25; a height of 0 gives 0 instead of a
// division by zero.
QString DigitalCanvas::getDescriptionText() const
{
    const double ratio = m_canvasHeight != 0.0 ? m_canvasWidth / m_canvasHeight : 0.0;
    return (m_description.isNull() ? QStringLiteral("") : m_description) + QLatin1Char('\n')
           + DoubleFormat::toText(ratio) + QLatin1Char('\n') + QString::number(getNumUsableImageAreas())
           + QLatin1Char('\n') + (m_labOwnerId.isNull() ? QStringLiteral("") : m_labOwnerId);
}

// Checks for a folder before asking for the file's name, so a canvas without one reports a failure
// and writes nothing.
IoStatus DigitalCanvas::writeDescriptionFile() const
{
    if (m_canvasDir.isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its description"));
    return writeDescriptionFile(getCanvasDescriptionFile());
}

IoStatus DigitalCanvas::writeDescriptionFile(const QString &file) const
{
    return FileUtils::writeFile(file, getDescriptionText().toUtf8());
}

} // namespace orvella
