/*
 * Turns a library template into a row of display text and rewrites a template's template.xml with
 * another default print size. The row needs no canvas, as the size comes from DefaultSizeSax; the
 * rewrite opens the whole composite, changes its size and writes the document out again.
 */
#include "labproducts/DefaultSizeTemplates.h"

#include "base/AppState.h"
#include "base/DoubleFormat.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageSize.h"
#include "templates/DefaultSizeSax.h"

#include <QDir>
#include <QSize>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

double DefaultSizeTemplates::roundAspectRatio(double ratio)
{
    // Halves round away from zero: 0.66667 becomes 666.67, then 667, then 0.667.
    return std::round(ratio * 1000.0) / 1000.0;
}

DefaultSizeTemplates::Row DefaultSizeTemplates::readRow(const Template &entry, const ImageProject *project)
{
    Row row{entry.name, DoubleFormat::toText(roundAspectRatio(entry.aspectRatio)), QStringLiteral("")};
    if (project) {
        if (const std::shared_ptr<ImageSize> size
            = DefaultSizeSax::getDefaultPrintSize(*project, entry.folder))
            row.defaultSize = size->getDescription();
    }
    return row;
}

IoStatus DefaultSizeTemplates::setDefaultPrintSize(const QString &templateFolder,
                                                   const std::shared_ptr<ImageSize> &size,
                                                   ImageProject *project)
{
    // Declared before the canvas so that it is destroyed after it, since the canvas is opened with
    // a pointer to it.
    TemplateDesigner designer(AppState::getDialogParent(), QSize(600, 600));
    DigitalCanvas::Result opened = DigitalCanvas::open(
        &designer, project, QDir(templateFolder).filePath(QStringLiteral("template.xml")));
    if (!opened)
        return opened.status();
    const std::unique_ptr<DigitalCanvas> canvas = std::move(opened).value();
    canvas->setDefaultPrintSize(size);
    const std::unique_ptr<pugi::xml_document> document = canvas->toXML(false, false);
    // The status is kept rather than returned here, so that flush() runs after a failed write as
    // well.
    const IoStatus written = XmlDocumentWriter::write(*document, canvas->getCanvasXmlFile());
    canvas->flush();
    return written;
}

} // namespace orvella
