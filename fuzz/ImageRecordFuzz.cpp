#include "FuzzProcess.h"

#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageRecordFile.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A per-image record file (or a composite template's image area), read and written back as the
// project and the template writer do, and its crop masks turned into pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString projectFolder = fuzz::FuzzProcess::pathInHome(QStringLiteral("record/project"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes, QStringLiteral("record.xml"));
    if (!document)
        return 0;
    const IoResult<std::unique_ptr<ImageData>> record
        = ImageRecordFile::fromXml(projectFolder, document.value()->document_element(), nullptr);
    if (record) {
        pugi::xml_document written;
        ImageRecordFile(*record.value()).toXml(written.append_child("image-data"), record.value()->isTrash());
        record.value()->appendTemplateImageDataXML(written.append_child("template-image"));
        (void)record.value()->getEvents();
        // The pixel forms of every crop mask, as the editor and the order build compute them.
        const QSize pixels = record.value()->getHighResSize().value_or(QSize(3000, 2000));
        for (const std::shared_ptr<CropSet> &crop : record.value()->getCropSets()) {
            (void)crop->getCropSetDimension(pixels);
            (void)crop->getRotatedCropSetPolygon(pixels);
            (void)crop->getCropSetRotationText();
            (void)CropSet::getRotatedDimensionMaxSize(pixels, crop->getCropSetRotation());
        }
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
