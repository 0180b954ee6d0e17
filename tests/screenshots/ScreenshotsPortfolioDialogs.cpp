/*
 * Shoots three windows of a proof portfolio: two detail dialogs that share one filled layout, and
 * the cover designer over a catalogue built in a temporary folder. The cover part is a chain in
 * which each step needs the one before: sheets go into an archive, the archive is read as a
 * catalogue, its first template is loaded into a design, and that design's cover is opened for
 * editing. A step that fails records its reason under the cover's name and ends the chain, except
 * for slow thumbnails, which are recorded while the shot goes on.
 */
#include "ScreenshotsPortfolioDialogs.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/PortfolioSheets.h"
#include "support/UiDriver.h"

#include "albumdesigner/AlbumLightTable.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "lighttable/ThumbnailCache.h"
#include "project/ImageProject.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/CoverDesigner.h"
#include "proofing/ui/ProofShipToDialogPane.h"
#include "proofing/ui/ProofStudioDialogPane.h"
#include "shell/ImageMain.h"

#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString contactName = QStringLiteral("contact-information");
const QString shipToName = QStringLiteral("drop-shipping-information");
const QString coverName = QStringLiteral("edit-cover-page");

// The template's file, Book12, is the name under which shootCoverDesigner stores the sheet and the
// cover in the archive, and its size of 10x8 agrees with the 10.0 by 8.0 given to both sheets
// there. Change these together.
constexpr char kShotCatalog[]
    = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>"
      "<product-type iden=\"1\" name=\"Portfolio\"/></product-set><portfolio-templates>"
      "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Book12\" size=\"10x8\" cover=\"yes\">Book"
      "</portfolio-template></portfolio-templates></portfolio>";

} // namespace

ScreenshotsPortfolioDialogs::ScreenshotsPortfolioDialogs(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{
}

QStringList ScreenshotsPortfolioDialogs::windowNames()
{
    return {contactName, shipToName, coverName};
}

void ScreenshotsPortfolioDialogs::shoot()
{
    // Filled once and handed to both dialogs. It is declared before them, so it is destroyed after
    // them.
    ImageProject *project = ImageMain::getProject();
    ProofLayout layout(project, nullptr, QStringLiteral("Smith"));
    layout.setStudioContactName(QStringLiteral("Dana Whitfield"));
    layout.setStudioAccountIden(QStringLiteral("100245"));
    layout.setStudioOrderNumber(QStringLiteral("SM-0612"));
    layout.setStudioContactPhone(QStringLiteral("(518) 555-0142"));
    layout.setStudioContactEmail(QStringLiteral("dana@whitfieldstudio.com"));
    layout.setNotesToLab(QStringLiteral("Please box the proofs in linen."));
    layout.setShipToName(QStringLiteral("Emily Smith"));
    layout.setShipToAddress1(QStringLiteral("48 Orchard Lane"));
    layout.setShipToAddress2(QStringLiteral("Apt 3B"));
    layout.setShipToCity(QStringLiteral("Saratoga Springs"));
    layout.setShipToState(QStringLiteral("NY"));
    layout.setShipToZip(QStringLiteral("12866"));

    m_run.begin(contactName);
    ProofStudioDialogPane studio(nullptr, m_window, layout);
    // The title to look for comes from the pane itself, so a changed caption needs no change here.
    screenshotShootModalAndCancel(m_run, contactName, studio.windowTitle(), QStringLiteral("the portfolio's contact button"),
                                  [&studio] { studio.showDialog(); });
    m_run.begin(shipToName);
    ProofShipToDialogPane shipTo(nullptr, m_window, layout);
    screenshotShootModalAndCancel(m_run, shipToName, shipTo.windowTitle(), QStringLiteral("the portfolio's drop-ship button"),
                                  [&shipTo] { shipTo.showDialog(); });
    shootCoverDesigner();
}

void ScreenshotsPortfolioDialogs::shootCoverDesigner()
{
    m_run.begin(coverName);
    ImageProject *project = ImageMain::getProject();
    // Holds the archive, the canvases and the design's files, and is deleted on every return. The
    // catalogue, the design and the window are declared later, so they are destroyed while the
    // folder still exists.
    QTemporaryDir work;
    if (!project || !work.isValid()) {
        m_run.fail(coverName, QStringLiteral("no open project or no work folder for the cover"));
        return;
    }
    TemplateDesigner offScreen(nullptr, QSize(600, 600));
    // 4 by 3 gives the inner sheet its 12 areas; the cover below uses 1 by 1 for a single area.
    const QByteArray sheet = test::portfolioSheetXml(project, &offScreen, 10.0, 8.0, 4, 3);
    const QByteArray cover = test::portfolioSheetXml(project, &offScreen, 10.0, 8.0, 1, 1);
    const QString zip = QDir(work.path()).filePath(QStringLiteral("lab.zip"));
    if (!test::writeArchive(zip, test::LabArchiveFixture::labZip(
                                     kShotCatalog, QByteArray(),
                                     {{"Book12", test::LabArchiveFixture::templateArchive(sheet),
                                       test::LabArchiveFixture::templateArchive(cover)}}))) {
        m_run.fail(coverName, QStringLiteral("could not write the portfolio catalogue"));
        return;
    }
    CatalogManager manager(zip);
    SystemCatalog catalog(manager);
    // The order matters: the catalogue pointer is followed only once hasFolioCatalog has passed,
    // and the check for an empty list is what allows front() to be used below.
    if (!catalog.initCatalog() || !catalog.hasFolioCatalog()
        || catalog.getFolioCatalog()->getTemplates().empty()) {
        m_run.fail(coverName, QStringLiteral("the portfolio catalogue did not read"));
        return;
    }
    ProofDesign design(QStringLiteral("Smith"), &catalog);
    // The canvases get a subfolder of their own, while the design and layout paths share the work
    // folder. All three are set before the template is loaded.
    const QString canvases = QDir(work.path()).filePath(QStringLiteral("canvases"));
    QDir().mkpath(canvases);
    design.setCanvasPath(canvases);
    design.setDesignPath(work.path());
    design.setLayoutPath(work.path());
    if (!design.loadTemplate(*catalog.getFolioCatalog()->getTemplates().front())) {
        m_run.fail(coverName, QStringLiteral("the cover template did not load"));
        return;
    }
    CoverDesigner window(m_window, LightTableRoles{}, *project, nullptr);
    if (!window.editTemplateCover(design)) {
        m_run.fail(coverName, QStringLiteral("the cover did not open"));
        return;
    }
    window.resize(800, 800);
    window.show();
    // The thumbnail check below measures the pane and the strip, so the window has to be on the
    // screen with its layout done first.
    if (!QTest::qWaitForWindowExposed(&window)) {
        m_run.fail(coverName, QStringLiteral("\"Edit Cover Page\" did not show"));
        return;
    }
    // The light table's thumbnails arrive from their loader; the picture waits for the cells that
    // the strip's pane shows.
    const AlbumLightTablePanel &panel = *window.lightTablePanel();
    const AlbumLightTable &strip = *panel.getLightTable();
    const bool loaded = test::waitUntil(
        [&panel, &strip] {
            // The strip can be wider than the pane it scrolls in. The pane's last pixel, x = 799
            // for a width of 800, is mapped into the strip's coordinates to find the last cell in
            // view; half the strip's height keeps the point inside the row.
            const QWidget *pane = panel.getScrollPane()->viewport();
            const QPoint edge = strip.viewport()->mapFrom(pane, QPoint(pane->width() - 1, 0));
            const std::optional<int> last = strip.cellIndexAt(QPoint(edge.x(), strip.viewport()->height() / 2));
            const auto &images = strip.getImages();
            // The index becomes a count by adding one: with 20 images and cell 5 at the edge, 6
            // are checked. With no cell at the edge all 20 are, and an empty list gives 0.
            const std::size_t shown = std::min(images.size(), std::size_t(last.value_or(int(images.size()) - 1) + 1));
            for (std::size_t i = 0; i < shown; ++i) {
                // One cell in view without a cached thumbnail is enough to make this check fail.
                if (!strip.thumbnailCache().find(ImageProxies(*images[i]).version()))
                    return false;
            }
            // An empty strip does not count as loaded, so it ends in the failure below rather than
            // in a picture without cells.
            return shown > 0;
        },
        ScreenshotRun::WINDOW_DEADLINE_MS);
    // Recorded without a return, so the window is still shot and left by "Cancel".
    if (!loaded)
        m_run.fail(coverName, QStringLiteral("the light table's thumbnails did not load"));
    screenshotShootAndClose(m_run, coverName, &window,
                            [](QWidget *shown) { test::clickButton(shown, QStringLiteral("Cancel")); });
    // Comes after the window has been shot and closed, and before the work folder goes.
    design.dropDesign();
}

} // namespace orvella::screenshots
