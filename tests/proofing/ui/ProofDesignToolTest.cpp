// The Proofing Designer tool over a project's portfolios: reading the portfolio folders and their
// designs, saving designs and portfolios, the long tasks on their workers with their outcomes on
// the GUI thread, stopping and dropping.

#include "proofing/ui/ProofDesignTool.h"

#include "base/FileUtils.h"
#include "base/settings/PreferencesFile.h"
#include "framework/WizardPane.h"
#include "proofing/DigitalException.h"
#include "proofing/DigitalUpload.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofGenerationListener.h"

#include "support/EventWait.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/LabUploadServing.h"
#include "support/LogCapture.h"
#include "support/PortfolioFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

namespace orvella {
namespace {

// The wizard form's side of the tasks: every outcome in the order it came, with the thread it
// came on.
class RecordingGeneration : public ProofGenerationListener
{
public:
    // Each override turns its call into a string beginning with its own name, so tests can compare
    // the order of events as a plain list.
    void layoutGenerated() override { told(QStringLiteral("layoutGenerated")); }
    void printsGenerated() override { told(QStringLiteral("printsGenerated")); }
    void ordersGenerated() override { told(QStringLiteral("ordersGenerated")); }
    void uploadGenerated() override { told(QStringLiteral("uploadGenerated")); }
    // The message follows the colon exactly as it came. In "failedGeneration: Failed to upload
    // order!" the space after the colon is therefore part of the message.
    void failedGeneration(const QString &message) override { told(QStringLiteral("failedGeneration:") + message); }

    QStringList outcomes;
    // Counted here and checked by the test later, so a call on the wrong thread is recorded
    // without interrupting the task that made it.
    int offGuiThread = 0;

private:
    // The application object lives on the GUI thread, so its thread is the one to compare with.
    void told(const QString &outcome)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offGuiThread;
        outcomes.append(outcome);
    }
};

// Holds one tool, made on first use, together with the listener that records its outcomes. The
// members are public because the cases in EachTaskTellsItsOutcomeOnTheGuiThread reach them through
// a ProofDesignToolTest reference, which protected access from a derived test class would not
// allow.
class ProofDesignToolTest : public test::PortfolioFixture
{
public:
    void SetUp() override
    {
        PortfolioFixture::SetUp();
        m_user = test::ScriptedUser::install();
        // Points the order folder into the test's own home, for the case that saves an order to
        // files.
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"),
                                       pathInHome(QStringLiteral("Orders")));
        QDir().mkpath(pathInHome(QStringLiteral("Orders")));
    }

    // The tool and everything it left to deleteLater are destroyed before the warnings are
    // counted, so thread warnings raised during destruction count too. The project and catalog the
    // tool refers to must outlast it, so the base runs last.
    void TearDown() override
    {
        m_tool.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        PortfolioFixture::TearDown();
    }

    // Built on first call, so a test can change folders beforehand. After m_tool.reset() the next
    // call makes a fresh tool with no current portfolio.
    ProofDesignTool &tool()
    {
        if (!m_tool)
            m_tool = std::make_unique<ProofDesignTool>(project(), *m_catalog, nullptr);
        return *m_tool;
    }

    // The tool with its window and the recording form.
    ProofDesignTool &openTool()
    {
        // Tests that only read or save use tool() directly. Tasks need the window made here, and
        // refuse to start without it.
        tool().loadDesignTool();
        tool().setGenerationListener(&m_generation);
        return tool();
    }

    // A new portfolio of the tool on the template, with its paths set as the wizard sets them and
    // a group of that many images.
    ProofLayout &newPortfolio(const QString &name, const QString &file, int images)
    {
        // makeLayout must also leave the new portfolio's design current, because the next line
        // takes it from there and uses it unchecked.
        ProofLayout *layout = tool().makeLayout(name);
        ProofDesign *design = tool().currentDesign();
        layout->setCanvasPath(canvasFolder());
        layout->setLayoutPath(layoutsFolder());
        design->setCanvasPath(canvasFolder());
        design->setDesignPath(layoutsFolder());
        design->setLayoutPath(layoutsFolder());
        // An empty file name leaves the portfolio without a template, which the failing layout
        // case relies on.
        if (!file.isEmpty()) {
            EXPECT_TRUE(layout->loadDesign(folioTemplate(file)));
        }
        // With 0 images no group is added at all. The running number keeps group names apart when
        // one test makes several portfolios of the same name, such as "Smith Group 1" and then
        // "Smith Group 2".
        if (images > 0)
            layout->addLayoutGroup(addGroup(name + QStringLiteral(" Group %1").arg(++m_groups), images));
        return *layout;
    }

    // Starts the task and waits for its outcome; the outcomes told so far.
    QStringList runTask(const std::function<bool()> &start)
    {
        // The count is taken before the start, so even an outcome told at once is noticed. The
        // returned list also holds the outcomes of earlier tasks, which is why callers look at its
        // last entry.
        const qsizetype before = m_generation.outcomes.size();
        EXPECT_TRUE(start());
        EXPECT_TRUE(test::waitUntil([&] { return m_generation.outcomes.size() > before; }, 120000));
        // The tool must already be idle when the outcome is seen, or a test that runs tasks back
        // to back would have its next one refused.
        EXPECT_FALSE(tool().isGenerating());
        return m_generation.outcomes;
    }

    QString portfolioFile(const QString &name) const
    {
        return layoutsFolder() + QLatin1Char('/') + name + QStringLiteral("/digital-layout.xml");
    }

    // Declared first, so it exists before the tool and is destroyed after it.
    test::QtThreadWarnings m_threadWarnings;
    std::shared_ptr<test::ScriptedUser> m_user;
    RecordingGeneration m_generation;
    std::unique_ptr<ProofDesignTool> m_tool;
    int m_groups = 0;
};

TEST_F(ProofDesignToolTest, AProjectWithoutItsFolderMakesNoTool)
{
    // Must come before any call of tool(), which would build the tool while the folder still
    // exists.
    ASSERT_TRUE(QDir(projectFolder()).removeRecursively());
    QString message;
    try {
        // Built as a local instead of through tool(), so the exception can be caught here. If
        // nothing is thrown, message stays empty and the comparison fails.
        ProofDesignTool failed(project(), *m_catalog, nullptr);
    } catch (const DigitalException &failure) {
        message = failure.getMessage();
    }
    EXPECT_EQ(message, "Proofing Designer construction exception");
}

TEST_F(ProofDesignToolTest, PortfolioFoldersWithoutTheirFileAreLeftOutAndTheOthersList)
{
    newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 2);
    // makeLayout keeps a portfolio in memory only; saving creates the folder that the listing
    // reads.
    ASSERT_TRUE(tool().saveLayout(*tool().currentLayout()));
    newPortfolio(QStringLiteral("Jones"), QStringLiteral("Plain12"), 0);
    ASSERT_TRUE(tool().saveLayout(*tool().currentLayout()));
    const QString empty = layoutsFolder() + QStringLiteral("/Empty");
    const QString unreadable = layoutsFolder() + QStringLiteral("/Unreadable");
    ASSERT_TRUE(QDir().mkpath(empty));
    // A file that cannot be opened: a folder in its place.
    ASSERT_TRUE(QDir().mkpath(unreadable + QStringLiteral("/digital-layout.xml")));
    ASSERT_TRUE(QDir().mkpath(layoutsFolder() + QStringLiteral("/.hidden")));
    ASSERT_TRUE(FileUtils::writeFile(layoutsFolder() + QStringLiteral("/.hidden/digital-layout.xml"), "<digital-layout/>"));
    // Malformed after its name: listed under that name.
    ASSERT_TRUE(QDir().mkpath(layoutsFolder() + QStringLiteral("/Torn")));
    ASSERT_TRUE(FileUtils::writeFile(layoutsFolder() + QStringLiteral("/Torn/digital-layout.xml"),
                          "<?xml version='1.0' encoding='UTF-8'?>\n<digital-layout name=\"Torn\" iden=\"1\">\n<group-"));

    std::string errors;
    {
        // The capture covers the listing alone, and its text is copied out while the capture still
        // exists.
        test::LogCapture capture(std::cerr);
        tool().loadFolioLayouts();
        errors = capture.text();
    }
    // The names come sorted, not in the order of saving: Smith was saved before Jones.
    EXPECT_EQ(tool().listLayoutNames(), (QStringList{"Jones", "Smith", "Torn"}));
    // A folder without the file and a file that cannot be opened are logged as different kinds of
    // failure, each with the folder's path. The hidden folder is passed over without a word,
    // although it holds a file.
    EXPECT_NE(errors.find(QString(QStringLiteral("FileNotFound [folio-layout]: ") + empty).toStdString()), std::string::npos) << errors;
    EXPECT_NE(errors.find(QString(QStringLiteral("IOException [folio-layout]: ") + unreadable).toStdString()), std::string::npos) << errors;
    EXPECT_EQ(errors.find(".hidden"), std::string::npos) << errors;

    ASSERT_TRUE(tool().loadLayout(QStringLiteral("Smith")));
    EXPECT_EQ(tool().currentLayout()->getGroupSetCnt(), 1);
    EXPECT_EQ(tool().currentDesign(), tool().currentLayout()->folioDesign());
    // After loading, the path is the portfolio's own folder, whereas newPortfolio sets the folder
    // above it.
    EXPECT_EQ(tool().currentLayout()->getLayoutPath(), layoutsFolder() + QStringLiteral("/Smith"));
    // A failed load does not fall back on Smith: it leaves neither a current portfolio nor a
    // current design.
    EXPECT_FALSE(tool().loadLayout(QStringLiteral("Empty")));
    EXPECT_EQ(tool().currentLayout(), nullptr);
    EXPECT_EQ(tool().currentDesign(), nullptr);
}

TEST_F(ProofDesignToolTest, APortfolioSavedAgainReplacesItsCanvasCopiesWholeAndItsOpeningRemovesWhatKillsLeft)
{
    newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 2);
    ASSERT_TRUE(tool().saveLayout(*tool().currentLayout()));
    const QString folder = layoutsFolder() + QStringLiteral("/Smith");
    // The listing after a clean save is the yardstick; the folder must match it exactly at the
    // end.
    const QStringList saved = test::namesIn(folder);
    const QStringList sheets = saved.filter(QStringLiteral(".sheet"));
    ASSERT_EQ(sheets.size(), 1) << saved.join(", ").toStdString();
    const QString sheet = QDir(folder).filePath(sheets.front());
    // A copy that a kill cut short, and a file of the earlier copy that the new one does not hold.
    const QString left = test::leftoverStage(sheet);
    ASSERT_TRUE(QDir().mkpath(left));
    ASSERT_TRUE(FileUtils::writeFile(left + QStringLiteral("/template.xml"), "<half"));
    // This file lies inside the finished copy, so it disappears only if the second save replaces
    // the folder as a whole instead of writing over it.
    ASSERT_TRUE(FileUtils::writeFile(sheet + QStringLiteral("/stray"), "stray"));
    // The remains of an interrupted write of the portfolio file itself, beside the finished one.
    ASSERT_TRUE(FileUtils::writeFile(folder + QStringLiteral("/digital-layout.xml.orvella-tmp-AbCdEf"), "<half"));

    ASSERT_TRUE(tool().saveLayout(*tool().currentLayout()));
    EXPECT_FALSE(QFileInfo::exists(sheet + QStringLiteral("/stray")));
    EXPECT_TRUE(QFileInfo(sheet + QStringLiteral("/template.xml")).isFile())
        << test::namesIn(sheet).join(", ").toStdString();
    // Once the portfolio is opened again, both the half-made copy and the temporary file must be
    // gone, leaving the same names as the first save.
    tool().loadFolioLayouts();
    ASSERT_TRUE(tool().loadLayout(QStringLiteral("Smith")));
    EXPECT_EQ(test::namesIn(folder), saved);
}

TEST_F(ProofDesignToolTest, AProjectWithoutPortfoliosListsNone)
{
    // Makes sure the folder is really absent, so both loads below meet a missing folder and not an
    // empty one.
    ASSERT_FALSE(QFileInfo::exists(layoutsFolder()));
    tool().loadFolioLayouts();
    tool().loadFolioDesigns();
    EXPECT_TRUE(tool().listLayoutNames().isEmpty());
    EXPECT_TRUE(tool().listDesignNames().isEmpty());
}

TEST_F(ProofDesignToolTest, DesignsOfOneNameListOnceTakenFromTheFirstPortfolio)
{
    // Adams and Baker both get a design called Wedding, and Clark gets Studio, so three portfolios
    // offer two design names.
    for (const char *name : {"Adams", "Baker", "Clark"}) {
        ProofLayout &layout = newPortfolio(QString::fromLatin1(name), QStringLiteral("Book12"), 0);
        layout.folioDesign()->setDesignName(QString::fromLatin1(name) == "Clark" ? QStringLiteral("Studio")
                                                                                 : QStringLiteral("Wedding"));
        ASSERT_TRUE(tool().saveLayout(layout));
    }
    tool().loadFolioLayouts();
    tool().loadFolioDesigns();
    // The order follows the portfolios, not the alphabet: Wedding comes from Adams and so stands
    // before Studio from Clark. Each name carries the "internal." prefix.
    EXPECT_EQ(tool().listDesignNames(), (QStringList{"internal.Wedding", "internal.Studio"}));

    ASSERT_TRUE(tool().loadLayout(QStringLiteral("Adams")));
    ProofDesign *adams = tool().currentDesign();
    // Getting the very object that belongs to Adams shows that the shared name stands for the
    // first portfolio's design, not Baker's.
    ASSERT_TRUE(tool().loadDesign(QStringLiteral("internal.Wedding")));
    EXPECT_EQ(tool().currentDesign(), adams);
    // Without its prefix the name is unknown, and the failed load clears the current design.
    EXPECT_FALSE(tool().loadDesign(QStringLiteral("Wedding")));
    EXPECT_EQ(tool().currentDesign(), nullptr);
}

TEST_F(ProofDesignToolTest, ADesignIsSavedIntoANewFolderOnlyAndAnExistingOneIsLeftAlone)
{
    ProofDesign *design = tool().makeDesign(QStringLiteral("Wedding"));
    ASSERT_EQ(tool().currentDesign(), design);
    design->setCanvasPath(canvasFolder());
    ASSERT_TRUE(design->loadTemplate(folioTemplate(QStringLiteral("Book12"))));
    const QString folder = SystemCatalog::getCatalogDesignPath() + QStringLiteral("/Wedding");
    ASSERT_TRUE(tool().saveDesign(*design));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/digital-design.xml")));

    ProofDesign *other = tool().makeDesign(QStringLiteral("Studio"));
    other->setCanvasPath(canvasFolder());
    const QString taken = SystemCatalog::getCatalogDesignPath() + QStringLiteral("/Studio");
    // The folder already exists with a file in it, so the save has to refuse and must neither add
    // to it nor empty it.
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_TRUE(FileUtils::writeFile(taken + QStringLiteral("/mine.txt"), "kept"));
    EXPECT_FALSE(tool().saveDesign(*other));
    EXPECT_EQ(test::namesIn(taken), QStringList{"mine.txt"});

    // None of these names a folder directly inside the catalog: an empty name would mean the
    // catalog itself, ".." its parent, and "a/b" a folder one level deeper.
    for (const char *name : {"", "..", "a/b"}) {
        ProofDesign *bad = tool().makeDesign(QString::fromLatin1(name));
        EXPECT_FALSE(tool().saveDesign(*bad)) << name;
    }
    EXPECT_EQ(test::namesIn(SystemCatalog::getCatalogDesignPath()), (QStringList{"Studio", "Wedding"}));
}

TEST_F(ProofDesignToolTest, AFailedPortfolioSaveKeepsAStoredPortfolioAndRefusesNamesThatAreNoFolder)
{
    ProofLayout &layout = newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 1);
    const QString folder = layoutsFolder() + QStringLiteral("/Smith");
    ASSERT_TRUE(tool().saveLayout(layout));
    // A file the save knows nothing about. It would be lost if a failed save cleaned up by
    // removing the whole folder.
    ASSERT_TRUE(FileUtils::writeFile(folder + QStringLiteral("/notes.txt"), "kept"));
    // The file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(portfolioFile(QStringLiteral("Smith"))));
    ASSERT_TRUE(QDir().mkpath(portfolioFile(QStringLiteral("Smith"))));
    EXPECT_FALSE(tool().saveLayout(layout));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/notes.txt")));

    for (const char *name : {"", "..", "a/b", "."}) {
        // The same loaded portfolio is renamed each time, so the name is the only thing that can
        // make these saves fail.
        layout.setLayoutName(QString::fromLatin1(name));
        EXPECT_FALSE(tool().saveLayout(layout)) << name;
    }
    // No refused name has left a folder behind, and Smith is still there.
    EXPECT_EQ(test::namesIn(layoutsFolder()), QStringList{"Smith"});
}

TEST_F(ProofDesignToolTest, TheWindowIsMadeWithItsTitleSizesHelpPaneAndHelpButton)
{
    openTool();
    WizardPane *window = tool().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowText(), "Proofing Designer");
    EXPECT_FALSE(window->windowPaneIcon().isNull());
    EXPECT_EQ(window->sizes().defaultContentSize(), QSize(650, 600));
    EXPECT_EQ(window->sizes().minimumContentSize(), QSize(650, 500));
    // The maximum equals the default, so the content keeps its width of 650 and its height can
    // only go from 600 down to 500.
    EXPECT_EQ(window->sizes().maximumContentSize(), QSize(650, 600));
    EXPECT_NE(window->helpWindowTpa(), nullptr);
    // The button is found by its object name, so renaming it there breaks this check even if the
    // button still works.
    EXPECT_NE(window->findChild<QPushButton *>(QStringLiteral("show-help")), nullptr);
}

TEST_F(ProofDesignToolTest, EachTaskTellsItsOutcomeOnTheGuiThread)
{
    struct Case
    {
        const char *name;
        // Prepares the portfolio; the tasks that must have run before the one under test.
        std::function<void(ProofDesignToolTest &)> prepare;
        // Receives the tool as an argument, because each round builds a new one and a captured
        // reference would be left dangling.
        std::function<bool(ProofDesignTool &)> start;
        QString outcome;
    };
    // The names of methods and outcomes are shifted: generateDesign tells layoutGenerated, and
    // generateLayout tells printsGenerated. An order needs both to have run, in this order.
    const auto pages = [](ProofDesignToolTest &test) {
        test.newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 3);
        test.runTask([&] { return test.tool().generateDesign(); });
        test.runTask([&] { return test.tool().generateLayout(); });
    };
    const std::vector<Case> cases = {
        {"layout",
         [](ProofDesignToolTest &test) { test.newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 3); },
         [](ProofDesignTool &tool) { return tool.generateDesign(); },
         "layoutGenerated"},
        {"layout without a template",
         [](ProofDesignToolTest &test) { test.newPortfolio(QStringLiteral("Smith"), QString(), 3); },
         [](ProofDesignTool &tool) { return tool.generateDesign(); },
         "failedGeneration: Failed to generate layout!"},
        {"prints",
         [](ProofDesignToolTest &test) {
             test.newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 3);
             test.runTask([&] { return test.tool().generateDesign(); });
         },
         [](ProofDesignTool &tool) { return tool.generateLayout(); },
         "printsGenerated"},
        {"prints without the sheet canvas",
         [](ProofDesignToolTest &test) {
             // Both the folder of the portfolio's sheet picture and the design's sheet canvas
             // folder are removed, so the task finds the canvas in neither place.
             ProofLayout &layout = test.newPortfolio(QStringLiteral("Smith"), QStringLiteral("Plain12"), 3);
             QDir(QFileInfo(layout.getSheetCanvasPictPath()).path()).removeRecursively();
             QDir(layout.folioDesign()->getSheetCanvasFolder()).removeRecursively();
         },
         [](ProofDesignTool &tool) { return tool.generateLayout(); },
         "failedGeneration: Failed to generate prints!"},
        {"order saved to files",
         [pages](ProofDesignToolTest &test) {
             pages(test);
             test.tool().currentLayout()->setOrderMethod(DigitalLayout::ORDER_METHOD_FILES);
         },
         [](ProofDesignTool &tool) { return tool.generateOrders(); },
         "ordersGenerated"},
        {"order without pages",
         [](ProofDesignToolTest &test) {
             // The order method is the same as in the case that succeeds, so only the pages that
             // were never generated can make this one fail.
             test.newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 3);
             test.tool().currentLayout()->setOrderMethod(DigitalLayout::ORDER_METHOD_FILES);
         },
         [](ProofDesignTool &tool) { return tool.generateOrders(); },
         "failedGeneration: Failed to generate order!"},
        {"upload without an order",
         [pages](ProofDesignToolTest &test) { pages(test); },
         [](ProofDesignTool &tool) { return tool.generateUpload(); },
         "failedGeneration: Failed to upload order!"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Each case starts from nothing: the old tool goes before its folders are removed, and
        // openTool then builds a new one. offGuiThread is not reset, so it adds up over the cases.
        m_tool.reset();
        m_generation.outcomes.clear();
        QDir(layoutsFolder()).removeRecursively();
        openTool();
        each.prepare(*this);
        const QStringList outcomes = runTask([&] { return each.start(tool()); });
        // Preparing a case may run tasks of its own, whose outcomes stand earlier in the list, so
        // only the last one is compared.
        EXPECT_EQ(outcomes.constLast(), each.outcome) << outcomes.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m_generation.offGuiThread, 0);
    }
}

TEST_F(ProofDesignToolTest, StartingATaskWritesThePortfolioFirst)
{
    openTool();
    newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 2);
    // Shows that making a portfolio writes nothing, so the file found after the start can only
    // come from the task.
    ASSERT_FALSE(QFileInfo::exists(portfolioFile(QStringLiteral("Smith"))));
    // Started without runTask, because the file has to be looked for before the outcome is waited
    // for.
    ASSERT_TRUE(tool().generateDesign());
    // Written on the GUI thread before the worker started.
    EXPECT_TRUE(QFileInfo::exists(portfolioFile(QStringLiteral("Smith"))));
    ASSERT_TRUE(test::waitUntil([&] { return !m_generation.outcomes.isEmpty(); }, 120000));
    EXPECT_EQ(m_generation.outcomes, QStringList{"layoutGenerated"});

    // A portfolio changed since is written again by the next task.
    tool().currentLayout()->setStudioContactName(QStringLiteral("Ann Studio"));
    // With the file removed, finding it after the next task proves that it was written again.
    QFile::remove(portfolioFile(QStringLiteral("Smith")));
    runTask([&] { return tool().generateLayout(); });
    QFile file(portfolioFile(QStringLiteral("Smith")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Smith"));
}

TEST_F(ProofDesignToolTest, StopWithoutATaskDoesNothing)
{
    openTool();
    newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 1);
    // Prepares the window's progress state, so the check after the stop shows that stopping an
    // idle tool does not mark the processing as cancelled.
    tool().window()->initProgressBar();
    // Stopping succeeds even when nothing runs, and no outcome is told for it.
    EXPECT_TRUE(tool().stopGeneration());
    EXPECT_TRUE(tool().window()->continueProcessing());
    EXPECT_EQ(tool().upload(), nullptr);
    EXPECT_TRUE(m_generation.outcomes.isEmpty());
}

TEST_F(ProofDesignToolTest, TasksNeedTheWindowAndAPortfolio)
{
    // tool() is used here instead of openTool(), so there is a portfolio but no window.
    newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 1);
    EXPECT_FALSE(tool().generateDesign());
    // The other half: the new tool has a window, but no portfolio has been made in it.
    m_tool.reset();
    openTool();
    EXPECT_FALSE(tool().generateDesign());
    EXPECT_FALSE(tool().isGenerating());
}

TEST_F(ProofDesignToolTest, DroppingLetsGoOfTheWindowAndTellsTheMainWindowOnce)
{
    openTool();
    newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 1);
    int told = 0;
    tool().setDropListener([&] { ++told; });
    // A QPointer turns null when its object is deleted, so it can follow the window after the tool
    // has let go of it.
    QPointer<WizardPane> window = tool().window();
    EXPECT_TRUE(tool().dropDesigner());
    // Leaving after the drop still succeeds, but the listener is not told a second time.
    EXPECT_TRUE(tool().exitDesigner());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(tool().window(), nullptr);
    EXPECT_EQ(tool().currentLayout(), nullptr);
    EXPECT_EQ(tool().currentDesign(), nullptr);
    EXPECT_FALSE(tool().generateDesign());
    // The tool forgets the window at once, but the window itself is deleted through a posted
    // event, which has to be delivered before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ProofDesignToolTest, EscapeClosesTheDesignerAsItsCloseBoxDoes)
{
    openTool();
    QPointer<WizardPane> window = tool().window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    window->activateWindow();
    // Keyboard focus belongs to the active window, so the focus widget read next is meaningful
    // only after activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    // The key goes where a real key press would go: to the focused widget if it lies in this
    // window, otherwise to the window itself.
    QWidget *focused = QApplication::focusWidget();
    test::pressKey(focused && focused->window() == window ? focused : window.data(), Qt::Key_Escape);
    // Closing may hide the window or delete it. The null check comes first, so a deleted window is
    // never asked whether it is visible.
    EXPECT_TRUE(test::waitUntil([&] { return !window || !window->isVisible(); }));
}

// An order sent to the lab, whose upload server holds its first reply until the test lets go.
class ProofDesignToolUploadTest : public ProofDesignToolTest
{
protected:
    void SetUp() override
    {
        ProofDesignToolTest::SetUp();
        // The session is built from both servers, so they have to be listening before it is made.
        ASSERT_TRUE(m_web.isListening());
        ASSERT_TRUE(m_server.isListening());
        m_session = std::make_unique<test::LabUploadSession>(m_web, m_server);
    }

    void TearDown() override
    {
        // A reply still held would keep an upload waiting after a test that ended early, so it is
        // let go first. The tool then goes before the session its uploads rely on.
        m_server.release();
        m_tool.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.reset();
        ProofDesignToolTest::TearDown();
    }

    // The pages and the order of a portfolio that is sent to the lab.
    void orderToSend()
    {
        openTool();
        newPortfolio(QStringLiteral("Smith"), QStringLiteral("Book12"), 3);
        // The portfolio has to be marked for sending, in contrast to the cases that save the order
        // to files.
        tool().currentLayout()->setOrderMethod(DigitalLayout::ORDER_METHOD_SEND);
        runTask([&] { return tool().generateDesign(); });
        runTask([&] { return tool().generateLayout(); });
        // The first two tasks are checked only for having told an outcome. If either failed, the
        // order would fail too, and the check below would show it.
        const QStringList outcomes = runTask([&] { return tool().generateOrders(); });
        ASSERT_EQ(outcomes.constLast(), "ordersGenerated");
    }

    test::FakeWebServer m_web;
    test::FakeLabUploadServer m_server;
    // Declared after the two servers it uses, so it is destroyed before them.
    std::unique_ptr<test::LabUploadSession> m_session;
};

TEST_F(ProofDesignToolUploadTest, TheOrderIsUploadedAndThePortfolioSaved)
{
    orderToSend();
    // generateOrders had already stored the portfolio, so the file must be removed for its return
    // to mean anything.
    QFile::remove(portfolioFile(QStringLiteral("Smith")));
    const QStringList outcomes = runTask([&] { return tool().generateUpload(); });
    EXPECT_EQ(outcomes.constLast(), "uploadGenerated");
    // The upload stays available after its task has ended, so its state can still be read.
    ASSERT_NE(tool().upload(), nullptr);
    EXPECT_FALSE(tool().upload()->isCancelled());
    EXPECT_TRUE(QFileInfo::exists(portfolioFile(QStringLiteral("Smith"))));
}

TEST_F(ProofDesignToolUploadTest, ASecondTaskIsRefusedAndStopCancelsTheUpload)
{
    orderToSend();
    // Without the hold, the upload might finish before the refusals and the stop could be tried.
    m_server.holdNextReply();
    ASSERT_TRUE(tool().generateUpload());
    ASSERT_TRUE(test::waitUntil([&] { return m_server.isHolding(); }));
    ASSERT_NE(tool().upload(), nullptr);

    // Starting the upload wrote this file. With it gone, a refused task that saved first would
    // give itself away by bringing it back.
    QFile::remove(portfolioFile(QStringLiteral("Smith")));
    EXPECT_FALSE(tool().generateDesign());
    EXPECT_FALSE(tool().generateUpload());
    // Refused before anything was written.
    EXPECT_FALSE(QFileInfo::exists(portfolioFile(QStringLiteral("Smith"))));

    // This copy keeps the upload alive for the checks, whatever the tool does with its own, and
    // lets the end of the test confirm that the tool still has the same one.
    const std::shared_ptr<DigitalUpload> upload = tool().upload();
    // Stopping only asks for the end and returns while the server still holds its reply, so the
    // worker is still busy afterwards.
    EXPECT_TRUE(tool().stopGeneration());
    EXPECT_TRUE(upload->isCancelled());
    EXPECT_FALSE(tool().window()->continueProcessing());
    // Still winding down: a new task waits for its end.
    EXPECT_FALSE(tool().generateDesign());
    // The worker can only finish once it has its reply, and only then does the tool become idle.
    m_server.release();
    ASSERT_TRUE(test::waitUntil([&] { return !tool().isGenerating(); }, 120000));
    // A stopped upload is reported as an ordinary failure; there is no separate outcome for it.
    EXPECT_EQ(m_generation.outcomes.constLast(), "failedGeneration: Failed to upload order!");
    EXPECT_EQ(tool().upload(), upload);
}

TEST_F(ProofDesignToolUploadTest, DroppingDuringAnUploadStopsItAndTellsNoOne)
{
    orderToSend();
    m_server.holdNextReply();
    ASSERT_TRUE(tool().generateUpload());
    ASSERT_TRUE(test::waitUntil([&] { return m_server.isHolding(); }));
    // Kept so that its use count can be watched: when it falls to 1, this copy is the last and the
    // task has let go of its own.
    const std::shared_ptr<DigitalUpload> upload = tool().upload();
    ASSERT_NE(upload, nullptr);
    // The outcomes so far come from preparing the order. The number must be the same at the end,
    // because a dropped tool reports nothing more.
    const qsizetype told = m_generation.outcomes.size();
    const QPointer<WizardPane> window = tool().window();
    // Destroying the tool does not wait for the upload, which still hangs on the held reply. From
    // here on, only the static functions can tell whether a task runs.
    m_tool.reset();
    // What the project's closing waits for.
    EXPECT_TRUE(ProofDesignTool::isTaskRunning());
    // A limit of 0 does not wait for the task: it gives false as long as one runs, and true
    // further down once it has ended.
    EXPECT_FALSE(ProofDesignTool::waitUntilNoTaskRuns(0));
    // Delivers the deletions already posted, so finding the window alive below shows that it is
    // being kept and not merely awaiting its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(upload->isCancelled());
    // Hidden, and kept as the parent of the upload's messages while it ends.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    m_server.release();
    // The task's end lets go of the upload and of the window.
    ASSERT_TRUE(test::waitUntil([&] { return upload.use_count() == 1 && window.isNull(); }, 120000));
    EXPECT_TRUE(ProofDesignTool::waitUntilNoTaskRuns(0));
    EXPECT_FALSE(ProofDesignTool::isTaskRunning());
    EXPECT_EQ(m_generation.outcomes.size(), told);
}

} // namespace
} // namespace orvella
