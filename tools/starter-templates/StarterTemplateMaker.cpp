/*
 * Turns one layout into a template folder: it builds a canvas with background, photo areas and
 * captions, generates the masks, saves the canvas as a template, renames the result and shortens
 * file paths inside template.xml. The order matters, because the masks are made from the finished
 * layers and the path rewrite opens the file in the renamed folder. A failed step ends the work
 * and is returned as a status.
 */
#include "StarterTemplateMaker.h"

#include "StarterLayouts.h"

#include "base/PathContainment.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageSize.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

#include <pugixml.hpp>

#include <memory>

namespace orvella::starter {

namespace {

// Where an empty photo area shows before a picture is dropped into it.
const QColor kAreaColor(192, 192, 192);

// Fits the caption by laying it out twice: first at the font's own size, then at the scaled size.
// With a canvas 600 high, a height of 0.1 and a first result of 40, the size grows by 60 / 40 =
// 1.5.
void addCaption(DigitalCanvas &canvas, const Caption &caption)
{
    auto *layer = static_cast<TextLayer *>(canvas.addLayer(std::make_unique<TextLayer>(
        &canvas, canvas.getNextLayerSequenceNum(), QRectF(0.0, caption.top, 1.0, caption.height), nullptr,
        caption.color, false)));
    TextImage &text = layer->getTextImage();
    text.setText(caption.text);
    text.setFontFamily(caption.fontFamily);
    text.setColor(caption.color);
    text.setTextAlignment(TextImage::ALIGN_CENTER);
    // The layer fits the text at the font's size: the size is scaled once to the line's height.
    text.updateString();
    const double fitted = layer->getLayerPosition().height();
    // Text that takes no height keeps its font size, which also avoids dividing by zero.
    if (fitted > 0.0) {
        text.setFontSize(float(text.getFontSize() * caption.height * canvas.getHeight() / fitted));
        text.updateString();
    }
    // Read again because the second updateString works with a new font size. A width of 0.4 then
    // gives a left edge of 0.3, which centres the line; the top stays where the layout put it.
    const QRect pixels = layer->getLayerPosition();
    const double width = double(pixels.width()) / canvas.getWidth();
    const double height = double(pixels.height()) / canvas.getHeight();
    layer->setLayerPercentageLocation(QRectF((1.0 - width) / 2.0, caption.top, width, height));
}

void addShadow(Layer &layer)
{
    auto shadow = std::make_unique<ImageShadow>(&layer);
    // Kept because the move on the next line leaves shadow empty, and the settings below still
    // need the object.
    ImageShadow *added = shadow.get();
    layer.setShadow(std::move(shadow));
    added->setShadowRadius(12);
    added->setShadowOffsetX(6);
    added->setShadowOffsetY(6);
    added->setShadowModified(true);
    // The screen's picture, which the shadow's save writes as its low-resolution file.
    added->updateDropShadow();
}

// The writer names a shadow's files where they lay while the page was made, in the tool's own
// data home, which no installation has. A bare file name is found in the template's own folder
// wherever the template is installed, so every such path becomes its file name.
IoStatus nameFilesInOwnFolder(const QString &xmlFile)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(xmlFile);
    if (!document)
        return document.status();
    const QString home = DataHome::getOrvellaHome();
    for (const pugi::xpath_node &hit : document.value()->select_nodes("//text()")) {
        pugi::xml_node text = hit.node();
        const QString path = QString::fromUtf8(text.value());
        // Both tests must hold, so ordinary text, relative names and paths outside the data home
        // stay as they are.
        if (QDir::isAbsolutePath(path) && PathContainment::isInside(home, path))
            text.set_value(QFileInfo(path).fileName().toUtf8().constData());
    }
    return XmlDocumentWriter::write(*document.value(), xmlFile);
}

} // namespace

StarterTemplateMaker::StarterTemplateMaker(const QString &workFolder)
    : m_workFolder(workFolder)
{}

IoResult<QString> StarterTemplateMaker::make(const Layout &layout) const
{
    // Declared before the canvas, which is given a pointer to it, so that it is destroyed after
    // the canvas.
    const std::unique_ptr<TemplateDesigner> designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(600, 600));
    DigitalCanvas::Result made
        = DigitalCanvas::getRenderingInstance(nullptr, designer.get(), layout.width, layout.height, 72);
    if (!made)
        return made.status();
    const std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    const QString page = QDir(m_workFolder).filePath(layout.folder);
    if (!QDir().mkpath(page))
        return IoStatus::failure(page, QStringLiteral("cannot be created"));
    canvas->setCanvasDir(page);
    canvas->setDescription(layout.name);
    canvas->setLabOwnerID(layout.labId);
    if (!layout.defaultPrintSize.isEmpty())
        canvas->setDefaultPrintSize(std::make_shared<ImageSize>(layout.defaultPrintSize, layout.defaultPrintSize));

    Layer *background = canvas->getLayers().front().get();
    background->setColor(layout.background);
    background->getFirstImageArea()->setHoldsImage(false);
    for (std::size_t k = 0; k < layout.areas.size(); ++k) {
        Layer *layer = canvas->addLayer(layout.areas[k], kAreaColor);
        if (k == 0 && layout.shadowOnFirstArea)
            addShadow(*layer);
    }
    for (const Caption &caption : layout.captions)
        addCaption(*canvas, caption);

    IoStatus status = designer->generateImageShadowMasks(*canvas);
    if (status) {
        const IoResult<bool> texts = designer->generateTextLayerMasks(*canvas);
        // The bool inside the result is not used; a failure is what counts.
        status = texts ? IoStatus::success() : texts.status();
    }
    if (!status) {
        // The canvas is flushed on this way out too, just as it is after the save.
        canvas->flush();
        return status;
    }
    const IoResult<QString> saved = designer->saveAsTemplate(*canvas, layout.name, nullptr, true);
    canvas->flush();
    if (!saved)
        return saved;

    const QFileInfo written(saved.value());
    const QString folder = written.dir().filePath(layout.folder);
    // The save is given the display name, so its folder is renamed to the one the layout asks for.
    // The rename fails when that name is already taken, so a leftover from an earlier run in the
    // same place ends the work here.
    if (!QDir(written.path()).rename(written.fileName(), layout.folder))
        return IoStatus::failure(folder, QStringLiteral("cannot take the template's files"));
    // Must follow the rename, as template.xml is opened at its final place.
    const IoStatus named = nameFilesInOwnFolder(QDir(folder).filePath(QStringLiteral("template.xml")));
    if (!named)
        return named;
    return folder;
}

} // namespace orvella::starter
