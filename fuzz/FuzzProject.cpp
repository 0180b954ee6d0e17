/*
 * Builds the standing project that targets share, and the labs and composites they need fresh. The
 * first project() call runs makeFuzzProject(), which takes its lab from newLab(); newComposite()
 * makes that project the current one in AppState and ties a new canvas to one shared designer.
 * Changes to the project or the designer carry over to later inputs, while each lab and canvas is
 * new.
 */
#include "FuzzProject.h"

#include "FuzzProcess.h"

#include "base/AppState.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

#include <memory>

namespace orvella::fuzz {

std::unique_ptr<DigitalCanvas> FuzzProject::newComposite(TemplateDesigner *&designer)
{
    ImageProject &imageProject = project();
    AppState::setProject(&imageProject);
    // Constructed when first reached, by which time project() has started the application through
    // the fuzz home.
    static TemplateDesigner shared(nullptr, QSize(500, 400));
    designer = &shared;
    const QString templates = QDir(imageProject.getProjectDir()).filePath(QStringLiteral("Templates"));
    // Emptied before the canvas is made, so that templates left by an earlier input neither affect
    // it nor pile up.
    FuzzProcess::removeInHome(QDir(FuzzProcess::home()).relativeFilePath(templates));
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(&imageProject, &shared);
    if (!made)
        FuzzProcess::fail(QStringLiteral("no composite to import into: ") + made.errorMessage());
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    // Inches and pixels belong together: 500 / 5.0 and 400 / 4.0 both give 100 pixels per inch.
    // Changing one means changing the other, and the designer's size above.
    canvas->setCanvasWidth(5.0);
    canvas->setCanvasHeight(4.0);
    canvas->setSize(QSize(500, 400));
    shared.setDigitalCanvas(canvas.get());
    return canvas;
}

std::shared_ptr<OrvelLab> FuzzProject::newLab()
{
    const QByteArray catalogue
        = "<orvella-lab><lab-id>1</lab-id><lab-name>Fuzz Lab</lab-name><prints>"
          "<print><width>4.0</width><height>6.0</height><price>1.0</price><description>4x6</description>"
          "<id>4x6</id><order-multiple>1</order-multiple><is-standard-print-size>true</is-standard-print-size>"
          "</print>"
          "<print><width>8.0</width><height>10.0</height><price>5.0</price><description>8x10</description>"
          "<id>8x10</id><order-multiple>1</order-multiple><is-standard-print-size>true</is-standard-print-size>"
          "</print></prints></orvella-lab>";
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(catalogue, QStringLiteral("fuzz.lab"));
    // The catalogue text is fixed, so a failure here or below means the readers no longer accept
    // it, whatever the fuzz input was.
    if (!document)
        FuzzProcess::fail(document.errorMessage());
    IoResult<std::shared_ptr<OrvelLab>> lab
        = LabCatalogueReader::read(*document.value(), QStringLiteral("fuzz.lab"));
    if (!lab)
        FuzzProcess::fail(lab.errorMessage());
    return lab.value();
}

namespace {

// Must not call project() or newComposite(), since it runs inside the initialisation of
// project()'s static.
std::unique_ptr<ImageProject> makeFuzzProject()
{
    // The file name is there so that pathInHome() makes the "standing" folder, as it creates only
    // the parents of a path. The next line strips it again, and no project.xml is written here.
    const QString folder = FuzzProcess::pathInHome(QStringLiteral("Orvella/Projects/standing/project.xml"));
    const QString projectFolder = QFileInfo(folder).absolutePath();
    auto project = std::make_unique<ImageProject>(projectFolder);
    project->setLab(FuzzProject::newLab());
    for (const char *name : {"a", "b"}) {
        const QString text = QString::fromLatin1(name);
        auto image = std::make_shared<ImageData>(projectFolder, text + QStringLiteral(".jpg"), QString(), 1,
                                                 project.get());
        image->setImageID(QStringLiteral("id-") + text);
        // Set by hand, as no picture file is written for either image.
        image->setHighResSize(QSize(3000, 2000));
        image->setHighResOriginalSize(QSize(3000, 2000));
        project->addImage(image, false);
    }
    // The order and the images hold a plain pointer to the project, which stays valid because
    // project() releases this same object and keeps it.
    project->addOrder(std::make_unique<Order>(1, QStringLiteral("Order1"), project.get()));
    return project;
}

} // namespace

ImageProject &FuzzProject::project()
{
    // Never destroyed, like the process state it lives in.
    static ImageProject *standing = makeFuzzProject().release();
    return *standing;
}

} // namespace orvella::fuzz
