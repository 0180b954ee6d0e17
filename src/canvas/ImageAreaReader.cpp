/*
 * Builds one ImageArea from its XML element in a single pass, with later steps relying on earlier
 * ones: picture and crop first, then the services that give the crop its tone, then place, files,
 * border and shape. On an open canvas the picture comes from the project by id; for a render it is
 * built from the record in the element. A place or border size that does not parse ends the read
 * with a failure, while a picture or crop that cannot be had leaves the area without one. Loading
 * the picture comes last and is left out for a render.
 */
#include "canvas/ImageAreaReader.h"

#include "base/AppState.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/CanvasFolder.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/Layer.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageRecordFile.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

// Marks the crop mask black-and-white or sepia when a crop service is the lab's.
void markCropSetTone(CropSet *crop,
                     const QList<QPair<QString, QString>> &cropServices,
                     const std::shared_ptr<OrvelLab> &lab)
{
    if (!crop || !lab)
        return;
    for (const auto &[id, description] : cropServices) {
        // A null QString equals an empty one, so without the null check a service with an empty id
        // would match a lab that has no such service and tone the crop by mistake.
        if (!lab->getBlackAndWhiteID().isNull() && id == lab->getBlackAndWhiteID())
            crop->setIsBlackAndWhite(true);
        else if (!lab->getSepiaID().isNull() && id == lab->getSepiaID())
            crop->setIsSepia(true);
    }
}

// Reads one number of the area's place. The first value that does not parse puts its message in
// failure and later ones leave it alone, so the caller can read all four numbers and then report
// the earliest problem.
std::optional<double> areaReadDouble(const pugi::xml_node &element, const char *tag, QString *failure)
{
    const QString text = XmlUtils::getNodeValue(element, QString::fromLatin1(tag));
    const std::optional<double> value = NumberText::toDoubleWithinInt(text);
    if (!value && failure->isNull())
        *failure = NumberText::forInputString(text);
    return value;
}

} // namespace

// The layer must not be null, as its canvas is used to resolve the file names. The project may be
// null: an open canvas then gets no picture, and a render uses an empty project folder and the
// application's lab.
IoResult<std::unique_ptr<ImageArea>>
ImageAreaReader::read(ImageProject *project, const pugi::xml_node &element, Layer *layer, bool rendering)
{
    // The unit rectangle and the plain shape are placeholders; the stored place and shape replace
    // them further down.
    auto area = std::make_unique<ImageArea>(
        QRectF(0, 0, 1, 1), QString::fromLatin1(ImageAreaShape::RECTANGLE), layer, nullptr, nullptr, project);
    area->m_rendering = rendering;
    const QString imageId = XmlUtils::getNodeValue(element, QStringLiteral("Image"));
    const QString cropId = XmlUtils::getNodeValue(element, QStringLiteral("CropSetID"));
    // find_node searches the whole subtree, so the crop is also found when it sits inside a nested
    // record and not directly under the element.
    const pugi::xml_node templateCrop = element.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "TemplateCropSet"; });
    const auto readTemplateCrop = [&] {
        if (!templateCrop)
            return;
        IoResult<std::shared_ptr<CropSet>> crop = CropSet::openTemplateCropSetNode(templateCrop);
        if (crop)
            area->m_crop = std::move(crop).value();
    };
    // The image id is stored only once the project has delivered the picture. An unknown id thus
    // leaves m_imageId empty, which also skips the services below.
    if (!rendering && !imageId.isEmpty() && project) {
        area->m_image = project->getImageData(imageId);
        if (area->m_image) {
            area->m_imageId = imageId;
            if (const std::optional<qint64> id = NumberText::toLong(cropId, NumberText::Whole::BlanksAround))
                area->m_crop = area->m_image->getCropSet(*id);
            // A crop id that is no whole number, or one the picture does not know, falls back on
            // the crop written in the element.
            if (!area->m_crop)
                readTemplateCrop();
        }
    } else if (rendering && !XmlUtils::getNodeValue(element, QStringLiteral("TemplateImageName")).isNull()) {
        // The record is either an ImageData child or the area's element itself.
        const pugi::xml_node record = element.child("ImageData");
        IoResult<std::unique_ptr<ImageData>> image = ImageRecordFile::fromXml(
            project ? project->getProjectDir() : QString(), record ? record : element, project);
        if (image) {
            area->m_image = std::shared_ptr<ImageData>(std::move(image).value());
            // A record without an id of its own takes the one from the Image element, so that the
            // services below are not skipped.
            if (area->m_image->getImageID().isEmpty())
                area->m_image->setImageID(imageId);
            area->m_imageId = area->m_image->getImageID();
            readTemplateCrop();
        }
    }
    if (area->m_crop)
        area->m_crop->addListener(area.get());
    if (!area->m_imageId.isEmpty()) {
        for (const char *kind : {"ImageService", "CropService"}) {
            // The string_view compares the text; comparing the two char pointers would depend on
            // where the literals are stored.
            auto &services
                = std::string_view(kind) == "ImageService" ? area->m_imageServices : area->m_cropServices;
            for (const pugi::xml_node &service : element.children(kind))
                services.append({XmlUtils::getNodeValue(service, QStringLiteral("id")),
                                 XmlUtils::getNodeValue(service, QStringLiteral("description"))});
        }
        markCropSetTone(
            area->m_crop.get(), area->m_cropServices, project ? project->getLab() : AppState::getLab());
    }

    QString failure;
    const std::optional<double> x = areaReadDouble(element, "ImageX", &failure);
    const std::optional<double> y = areaReadDouble(element, "ImageY", &failure);
    const std::optional<double> width = areaReadDouble(element, "ImageWidth", &failure);
    const std::optional<double> height = areaReadDouble(element, "ImageHeight", &failure);
    if (!x || !y || !width || !height)
        return IoStatus::failure(failure);
    area->m_areaRectangle = QRectF(*x, *y, *width, *height);

    DigitalCanvas *canvas = layer->getCanvas();
    // An empty entry stays empty instead of being resolved against the root folder, because an
    // empty name is how the shape code tells that there is no user mask.
    const auto resolve = [&](const char *tag) {
        const QString stored = XmlUtils::getNodeValue(element, QString::fromLatin1(tag));
        return stored.isEmpty() ? QString() : canvas->getAttributeFileFromRootDir(stored);
    };
    area->m_imageMaskFile = resolve("ImageMaskFile");
    area->m_imageFrameFile = resolve("ImageFrameFile");
    const QString userMask = resolve("UserMaskFile");
    area->m_userMaskFile = CanvasFolder::inMasksFolder(userMask);
    if (const std::optional<float> rotation
        = NumberText::toFloat(XmlUtils::getNodeValue(element, QStringLiteral("UserMaskRotation"))))
        area->m_userMaskRotation = *rotation;

    const pugi::xml_node borderElement = element.find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "Border"; });
    if (borderElement) {
        const QString text = XmlUtils::getNodeValue(borderElement);
        const std::optional<double> value = NumberText::toDoubleWithinInt(text);
        if (!value)
            return IoStatus::failure(NumberText::forInputString(text));
        const QRectF pixels = area->getArea();
        // A size between 0 and 0.05 is a share of the area's shorter side, anything else is taken
        // as it stands: 0.02 on an area of 400 by 300 gives 6, while 0.05 stays 0.05.
        area->m_borderSize = *value > 0 && *value < 0.05
                                 ? static_cast<float>(*value * std::min(pixels.width(), pixels.height()))
                                 : static_cast<float>(*value);
        // A colour part that does not parse counts as 0 and the others are held to 0 to 255, so
        // 300 becomes 255. Unlike a bad size, a bad colour does not fail the read.
        const auto component = [&](const char *name) {
            return std::clamp(NumberText::toInt(QString::fromUtf8(borderElement.attribute(name).value()),
                                                NumberText::Whole::BlanksAround)
                                  .value_or(0),
                              0,
                              255);
        };
        area->m_borderColor = QColor(component("ColorR"), component("ColorG"), component("ColorB"));
    }
    // Only the exact text "false" clears the flag; a missing element leaves it set.
    area->m_holdsImage
        = XmlUtils::getNodeValue(element, QStringLiteral("HoldsImage")) != QLatin1String("false");
    // A shape fresh from XML has no knowledge of the area's place, so it must be resized once the
    // rectangle is stored.
    area->m_shape = ImageAreaShape::fromXml(element.child("ImageAreaShape"), area.get());
    area->resizeShape();
    if (!rendering)
        area->loadImage();
    return area;
}

} // namespace orvella
