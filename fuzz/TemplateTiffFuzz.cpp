#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"
#include "templates/TiffReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

// A TIFF imported into a fresh composite of the project as the import dialog reads it: decoded,
// fitted to the canvas and written as one picture layer's files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("tiff/import.tif"), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const ImageResult<QImage> picture = ImageUtils::getImage(file);
    if (!picture)
        return 0;
    TemplateDesigner *designer = nullptr;
    const std::unique_ptr<DigitalCanvas> canvas = fuzz::FuzzProject::newComposite(designer);
    TiffReader reader(designer, file, picture.value());
    if (reader.setLayerScaleSize()) {
        const IoResult<QString> base = reader.processPSDImageLayer(picture.value());
        if (base)
            (void)reader.addFrameLayer(base.value());
    }
    designer->setDigitalCanvas(nullptr);
    canvas->flush();
    fuzz::FuzzProcess::settle();
    return 0;
}
