#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/DecodeBudget.h"
#include "project/ImageProject.h"
#include "templates/PhotoshopReader.h"

#include <QByteArray>
#include <QDir>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

// A layered Photoshop file imported into a fresh composite of the project, as the import dialog
// reads it: every layer it declares becomes a canvas layer with its picture files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    AppState::setProject(&project);
    static TemplateDesigner designer(nullptr, QSize(500, 400));
    const QString templates = QDir(project.getProjectDir()).filePath(QStringLiteral("Templates"));
    fuzz::FuzzProcess::removeInHome(QDir(fuzz::FuzzProcess::home()).relativeFilePath(templates));
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("psd/input.psd"), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    DigitalCanvas::Result made = DigitalCanvas::newCanvas(&project, &designer);
    if (!made)
        fuzz::FuzzProcess::fail(QStringLiteral("no composite to import into: ") + made.errorMessage());
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    canvas->setCanvasWidth(5.0);
    canvas->setCanvasHeight(4.0);
    canvas->setSize(QSize(500, 400));
    designer.setDigitalCanvas(canvas.get());
    PhotoshopReader reader(file, &designer, DecodeBudget::forMegapixels(4));
    (void)reader.process();
    designer.setDigitalCanvas(nullptr);
    canvas->flush();
    fuzz::FuzzProcess::settle();
    return 0;
}
