/*
 * Builds the portfolio designer on an open project, reads the stored portfolios, keeps track of
 * the one being edited, saves portfolios and designs, and takes everything down again. Portfolio
 * folders are read into m_layouts, and m_designs is then gathered from those portfolios, so the
 * two reads must run in that order. Loading or making a portfolio sets m_layout and m_design
 * together, and the long tasks work on that pair. New folders are staged and then published, so a
 * half-written save does not appear under its final name. Dropping is final: m_dropped bars any
 * later load.
 */
#include "proofing/ui/ProofDesignTool.h"

#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/StagedFolder.h"
#include "base/SystemResources.h"
#include "framework/WidgetUtils.h"
#include "framework/WizardPane.h"
#include "project/ImageProject.h"
#include "proofing/DigitalException.h"
#include "proofing/DigitalUpload.h"
#include "proofing/FolioGenerator.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofTabbedForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace orvella {

namespace {

// Goes in front of the design names that come from portfolios. A design "Classic" is stored and
// listed as "internal.Classic", and loadDesign must be given that full key.
const QString kInternalDesign = QStringLiteral("internal.");
const QString kFolioLayoutFile = QStringLiteral("digital-layout.xml");

} // namespace

// ---- Construction ------------------------------------------------------------------------------

ProofDesignTool::ProofDesignTool(ImageProject &project,
                                 SystemCatalog &catalog,
                                 QWidget *mainWindow,
                                 LightTableRoles designerRoles)
    : m_self(std::make_shared<ProofDesignTool *>(this))
    , m_project(&project)
    , m_catalog(&catalog)
    , m_mainWindow(mainWindow)
    , m_designerRoles(std::move(designerRoles))
{
    // The adapter needs the project's own folder: every portfolio and work folder lives in it.
    if (!project.getProjectDir().isEmpty() && QFileInfo(project.getProjectDir()).isDir()) {
        auto studio = std::make_shared<StudioProject>(project);
        studio->loadProject();
        // Stored before the generator is made, because the generator refers to the adapter.
        // m_studio is also declared ahead of m_generator, so the generator is destroyed first.
        m_studio = std::move(studio);
        m_generator = std::make_shared<FolioGenerator>(*m_studio, m_mainWindow);
    }
    // An empty project path, or one that is not a folder, arrives here with both pointers null.
    // Since the constructor throws, the destructor does not run for such a tool.
    if (!m_studio || !m_generator)
        throw DigitalException(QStringLiteral("Proofing Designer construction exception"));
}

std::shared_ptr<ProofDesignTool> ProofDesignTool::make(ImageProject &project,
                                                       SystemCatalog &catalog,
                                                       QWidget *mainWindow,
                                                       LightTableRoles designerRoles)
{
    // Only DigitalException turns into a null result; any other exception passes on to the caller.
    try {
        return std::make_shared<ProofDesignTool>(project, catalog, mainWindow, std::move(designerRoles));
    } catch (const DigitalException &failure) {
        Console::errorLog(failure.getMessage());
    }
    return nullptr;
}

ProofDesignTool::~ProofDesignTool()
{
    // Cleared first, so that destroying the tool does not call the listener; it hears only of an
    // explicit drop. After such a drop, the dropDesigner call below returns at once.
    m_dropListener = nullptr;
    dropDesigner();
}

bool ProofDesignTool::loadDesignTool()
{
    if (m_dropped)
        return false;
    // A second load keeps the window and its form and only reads the portfolios and designs again.
    if (!m_window) {
        m_window = new WizardPane(kTitle, kIcon);
        WidgetUtils::addEscCloseListener(m_window);
        // Must follow the creation of the window, because the link takes the window's pointer at
        // this moment and tasks report through the link.
        attachWindowLink();
    }
    loadFolioLayouts();
    loadFolioDesigns();
    loadInfoWindowView();
    if (!m_window->wizardForm()) {
        auto *form = new ProofTabbedForm(*m_studio, folioCatalog(), m_window, this);
        m_window->setWizardForm(form);
        // From here the form hears the outcome of each task; without a listener, taskFinished
        // drops the outcome silently.
        setGenerationListener(form);
    }
    m_window->loadWindow();
    if (QPushButton *help = m_window->loadTaskButton(
            QIcon(QPixmap::fromImage(SystemResources::getImageIcon(QStringLiteral("help-tool.png")))),
            QStringLiteral("Show Help"),
            WindowPane::kShowHelpCommand))
        help->setObjectName(WindowPane::kShowHelpCommand);
    // The width is fixed, as default, minimum and maximum are all 650; the height can vary between
    // 500 and 600.
    m_window->setDefaultContentSize(kContentWidth, kContentHeight);
    m_window->setMinimumContentSize(kContentWidth, kMinimumContentHeight);
    m_window->setMaximumContentSize(kContentWidth, kContentHeight);
    m_window->resize(kContentWidth, kContentHeight);
    m_window->showToolbar();
    m_window->showTaskbar();
    if (m_window->windowPaneLoaded())
        m_window->showWindow();
    return true;
}

bool ProofDesignTool::loadInfoWindowView()
{
    return m_window && m_window->loadHelpWindowPane(kHelpWidth, kHelpHeight);
}

// ---- Portfolios and designs --------------------------------------------------------------------

std::shared_ptr<ProofDesign> ProofDesignTool::newDesign(const QString &name) const
{
    return std::make_shared<ProofDesign>(name.isNull() ? QStringLiteral("") : name, m_catalog);
}

std::shared_ptr<ProofLayout> ProofDesignTool::newLayout(const QString &name)
{
    return std::make_shared<ProofLayout>(m_project, newDesign(QString()), name);
}

void ProofDesignTool::loadFolioLayouts()
{
    m_layouts.clear();
    const QString canvasFolder = m_project->getProjectTemplatePath();
    const QDir layouts(m_project->getProjectLayoutPath());
    // Done before the listing, so that what an unfinished save left behind is not taken for a
    // portfolio.
    StagedFolder::removeLeftovers(layouts.path());
    for (const QFileInfo &entry : layouts.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = entry.filePath();
        QFile file(QDir(folder).filePath(kFolioLayoutFile));
        if (!file.exists()) {
            Console::errorLog(QStringLiteral("FileNotFound [folio-layout]: ") + folder);
            continue;
        }
        // Opened only to find out whether the file can be read, and to log the reason if not;
        // openLayout is given the folder, not this file.
        if (!file.open(QIODevice::ReadOnly)) {
            Console::errorLog(QStringLiteral("IOException [folio-layout]: ") + folder);
            Console::errorLog(file.fileName() + QStringLiteral(": ") + file.errorString());
            continue;
        }
        file.close();
        const std::shared_ptr<ProofLayout> layout = newLayout(QString(""));
        // A malformed file still lists its portfolio, under the name read before the fault.
        const IoStatus opened = layout->openLayout(m_project, folder, canvasFolder);
        if (!opened)
            Console::errorLog(QStringLiteral("FolioLayout: ") + opened.errorMessage());
        // The key is the name held by the layout, not the folder's. If folders "a" and "b" both
        // give "Wedding", the list shows it once, in the place of "a" but with the portfolio from
        // "b".
        m_layouts.put(layout->getLayoutName(), layout);
    }
}

void ProofDesignTool::loadFolioDesigns()
{
    m_designs.clear();
    for (const auto &[name, layout] : m_layouts.entries()) {
        const QString designName = layout->getDesignName();
        // The first portfolio with a design name wins: a second "Classic" finds "internal.Classic"
        // and is skipped. The plain name is tested too, which catches a design whose own name
        // already starts with the prefix.
        if (designName.isNull() || m_designs.contains(designName) || m_designs.contains(kInternalDesign + designName))
            continue;
        // The design is shared with its portfolio, not copied, so a change made through either is
        // seen by both.
        if (auto design = std::dynamic_pointer_cast<ProofDesign>(layout->getDesign()))
            m_designs.put(kInternalDesign + designName, std::move(design));
    }
}

QStringList ProofDesignTool::listDesignNames()
{
    return m_designs.names();
}

QStringList ProofDesignTool::listLayoutNames()
{
    return m_layouts.names();
}

bool ProofDesignTool::loadDesign(const QString &name)
{
    // An unknown name leaves no current design. The current portfolio is not touched.
    m_design = m_designs.value(name);
    return m_design != nullptr;
}

bool ProofDesignTool::loadLayout(const QString &name)
{
    m_layout = m_layouts.value(name);
    // A portfolio whose design is missing or of another type still loads, but with no current
    // design startTask refuses to run.
    m_design = m_layout ? std::dynamic_pointer_cast<ProofDesign>(m_layout->getDesign()) : nullptr;
    return m_layout != nullptr;
}

ProofDesign *ProofDesignTool::makeDesign(const QString &name)
{
    m_design = newDesign(name);
    // The tool keeps ownership; the pointer holds only until another design becomes current or the
    // tool is dropped, unless something else shares the design.
    return m_design.get();
}

ProofLayout *ProofDesignTool::makeLayout(const QString &name)
{
    m_layout = newLayout(name);
    m_design = std::dynamic_pointer_cast<ProofDesign>(m_layout->getDesign());
    return m_layout.get();
}

bool ProofDesignTool::saveDesign(DigitalDesign &design)
{
    // Checked before the name becomes part of a path, because QDir::filePath returns an absolute
    // name unchanged and would lead out of the design folder.
    if (!PathContainment::isSafeName(design.getDesignName()))
        return false;
    const QString folder = QDir(SystemCatalog::getCatalogDesignPath()).filePath(design.getDesignName());
    // An existing folder is another design's: it is never written over. A new one is built under
    // a hidden name and appears whole.
    IoResult<StagedFolder> staged = StagedFolder::begin(folder);
    if (!staged)
        return false;
    if (!design.saveDesign(staged.value().path()))
        return false;
    const IoStatus published = staged.value().publish();
    if (!published)
        Console::errorLog(published.errorMessage());
    return published.ok();
}

bool ProofDesignTool::saveLayout(DigitalLayout &layout)
{
    return saveLayoutIn(m_studio->getProjectLayoutPath(), layout);
}

// Uses no member of the tool, because task workers call it too, with the layouts folder they were
// given at the start.
bool ProofDesignTool::saveLayoutIn(const QString &layoutsFolder, DigitalLayout &layout)
{
    if (!PortfolioWorkFolder::isValidName(layout.getLayoutName()))
        return false;
    const QString folder = QDir(layoutsFolder).filePath(layout.getLayoutName());
    // A portfolio stored before is saved in its folder, which holds its generated canvases too.
    if (QFileInfo(folder).isDir())
        return layout.saveLayout(folder);
    // A new one is built under a hidden name and appears whole.
    IoResult<StagedFolder> staged = StagedFolder::begin(folder);
    if (!staged)
        return false;
    if (!layout.saveLayout(staged.value().path()))
        return false;
    const IoStatus published = staged.value().publish();
    if (!published)
        Console::errorLog(published.errorMessage());
    return published.ok();
}

FolioProofCatalog *ProofDesignTool::folioCatalog() const
{
    return m_catalog->getFolioCatalog();
}

// ---- Window and lifecycle ----------------------------------------------------------------------

WizardPane *ProofDesignTool::window() const
{
    return m_window.data();
}

void ProofDesignTool::showDesigner()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ProofDesignTool::hideDesigner()
{
    if (m_window)
        m_window->hide();
}

bool ProofDesignTool::dropDesigner()
{
    if (m_dropped)
        return true;
    m_dropped = true;
    // Has to run while m_window is still set, because stopGeneration does nothing without a
    // window.
    stopGeneration();
    // A task still winding down reports to no one and no longer reaches the window.
    *m_self = nullptr;
    // Waits for a call that is just reaching the window; once this returns, no task can get to it.
    detachWindowLink();
    m_listener = nullptr;

    bool dropped = true;
    // The drop stands left of the && so that it runs even after an earlier one has failed. The
    // same order is kept below.
    for (const auto &entry : m_layouts.entries())
        dropped = entry.second->dropLayout() && dropped;
    for (const auto &entry : m_designs.entries())
        dropped = entry.second->dropDesign() && dropped;
    // A portfolio loaded from the list is dropped a second time here, so dropLayout must bear a
    // repeated call; one fresh from makeLayout is dropped only here.
    if (m_layout)
        dropped = m_layout->dropLayout() && dropped;
    if (m_design)
        dropped = m_design->dropDesign() && dropped;
    m_layout.reset();
    m_design.reset();
    m_studio->dropProject();
    if (WizardPane *window = m_window.data()) {
        m_window.clear();
        window->hide();
        // Deletes the window later, or hands it to a task still running, which deletes it when it
        // ends.
        releaseWindow(window);
    }
    m_thread.reset();
    // The listener is moved out before the call, so it runs at most once and stays alive while it
    // runs.
    if (std::function<void()> told = std::exchange(m_dropListener, nullptr))
        told();
    return dropped;
}

} // namespace orvella
