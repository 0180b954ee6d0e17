#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/DecodeBudget.h"
#include "templates/PhotoshopReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

// A layered Photoshop file imported into a fresh composite of the project, as the import dialog
// reads it: every layer it declares becomes a canvas layer with its picture files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("psd/input.psd"), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    TemplateDesigner *designer = nullptr;
    const std::unique_ptr<DigitalCanvas> canvas = fuzz::FuzzProject::newComposite(designer);
    PhotoshopReader reader(file, designer, DecodeBudget::forMegapixels(4));
    (void)reader.process();
    designer->setDigitalCanvas(nullptr);
    canvas->flush();
    fuzz::FuzzProcess::settle();
    return 0;
}
