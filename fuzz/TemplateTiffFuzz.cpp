#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "templates/TiffReader.h"

#include <QByteArray>
#include <QDir>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

// A TIFF imported into a fresh composite of the project as the import dialog reads it: decoded,
// fitted to the canvas and written as one picture layer's files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    AppState::setProject(&project);
    static TemplateDesigner designer(nullptr, QSize(500, 400));
    const QString templates = QDir(project.getProjectDir()).filePath(QStringLiteral("Templates"));
    fuzz::FuzzProcess::removeInHome(QDir(fuzz::FuzzProcess::home()).relativeFilePath(templates));
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("tiff/import.tif"), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const ImageResult<QImage> picture = ImageUtils::getImage(file);
    if (!picture)
        return 0;

    DigitalCanvas::Result made = DigitalCanvas::newCanvas(&project, &designer);
    if (!made)
        fuzz::FuzzProcess::fail(QStringLiteral("no composite to import into: ") + made.errorMessage());
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    canvas->setCanvasWidth(5.0);
    canvas->setCanvasHeight(4.0);
    canvas->setSize(QSize(500, 400));
    designer.setDigitalCanvas(canvas.get());
    TiffReader reader(&designer, file, picture.value());
    if (reader.setLayerScaleSize()) {
        const IoResult<QString> base = reader.processPSDImageLayer(picture.value());
        if (base)
            (void)reader.addFrameLayer(base.value());
    }
    designer.setDigitalCanvas(nullptr);
    canvas->flush();
    fuzz::FuzzProcess::settle();
    return 0;
}
