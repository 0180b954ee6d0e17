/*
 * Finds a template's default print size: a reader is run over template.xml, its element-end
 * handler keeps the size id, and the project's lab is then asked for that id.
 */
#include "templates/DefaultSizeSax.h"

#include "base/Console.h"
#include "canvas/DigitalCanvas.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFile>

namespace orvella {

std::shared_ptr<ImageSize> DefaultSizeSax::getDefaultPrintSize(const ImageProject &project,
                                                               const QString &templateFolder)
{
    QFile file(QDir(templateFolder).filePath(QStringLiteral("template.xml")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        Console::errorLog(QStringLiteral("Couldn't find the template xml file in ") + templateFolder);
        return nullptr;
    }
    DefaultSizeSax reader;
    reader.loadMetadata(&file);
    const std::shared_ptr<OrvelLab> lab = project.getLab();
    if (reader.m_sizeId.isEmpty() || !lab)
        return nullptr;
    return lab->getImageSize(reader.m_sizeId);
}

void DefaultSizeSax::handleNodeEnd(const QString &name, const QString &text)
{
    // An empty last element replaces an id found earlier, and getDefaultPrintSize then answers
    // null without asking the lab.
    if (name == QLatin1String(DigitalCanvas::XML_DEFAULT_PRINT_SIZE_ID))
        m_sizeId = text;
}

} // namespace orvella
