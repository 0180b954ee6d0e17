#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/PathContainment.h"
#include "project/ImageProject.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A stored portfolio's digital-layout.xml read as the portfolio designer reads it from its folder
// beside another portfolio, then its generated canvases and the design's working folders dropped:
// whatever the file names, nothing outside the portfolio's folder is read and nothing outside the
// canvas folder is written or deleted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString canvases = fuzz::FuzzProcess::pathInHome(QStringLiteral("portfolio/canvases"));
    const QString neighbour = fuzz::FuzzProcess::writeInput(QStringLiteral("portfolio/layouts/Other/x.sheet/template.xml"),
                                                            "<DigitalTemplate/>");
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("portfolio/layouts/Fuzz/digital-layout.xml"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    ImageProject &project = fuzz::FuzzProject::project();
    auto design = std::make_shared<ProofDesign>(QStringLiteral(""), nullptr);
    ProofLayout layout(&project, design, QStringLiteral(""));
    (void)layout.openLayout(&project, QFileInfo(file).path(), canvases);
    for (const QString &folder : {design->getSheetTemplateFolder(), design->getCoverTemplateFolder()}) {
        if (!folder.isNull() && !PathContainment::isInside(canvases, folder))
            fuzz::FuzzProcess::fail(QStringLiteral("a design canvas outside the canvas folder: ") + folder);
    }
    const QString work = PortfolioWorkFolder::canvasesOf(&project, layout.getLayoutName());
    if (!work.isNull() && !PathContainment::isInside(QDir(project.getProjectDir()).filePath(QStringLiteral("layouts")), work))
        fuzz::FuzzProcess::fail(QStringLiteral("a work folder outside the layouts folder: ") + work);
    (void)layout.dropLayout();
    (void)design->dropDesign();
    if (!QFileInfo(neighbour).isFile() || !QFileInfo(file).isFile())
        fuzz::FuzzProcess::fail(QStringLiteral("a portfolio's file was deleted"));
    fuzz::FuzzProcess::removeInHome(QStringLiteral("portfolio/canvases"));
    fuzz::FuzzProcess::settle();
    return 0;
}
