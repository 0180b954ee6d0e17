#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/TemplateDesignerPanel.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"
#include "shell/ImageMainToolbar.h"

#include "shell/MainWindowFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

namespace orvella::test {
namespace {

class DesignerWindowFromMainTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ScriptedUser::install();
        start();
        m_project = newProject(QStringLiteral("Wedding"));
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().createMenuBar();
        ASSERT_TRUE(waitUntil([this] { return window().getImageMainMenu()->actions().at(1)->isEnabled(); }));
    }

    void TearDown() override
    {
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        MainWindowFixture::TearDown();
    }

    FullScreenDesignerWindow *designerWindow() const { return window().getDesignerWindow(); }

    // View > "Composite Designer", then File > "New Composite" named so, 10 x 8.
    DigitalCanvas *openNewComposite(const QString &name)
    {
        chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
        EXPECT_NE(designerWindow(), nullptr);
        if (!designerWindow())
            return nullptr;
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
            const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
            typeInto(fields.at(0), name);
            typeInto(fields.at(1), QStringLiteral("10"));
            typeInto(fields.at(2), QStringLiteral("8"));
            clickButton(dialog, QStringLiteral("Create Composite"));
            if (dialog->isVisible())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("New Composite")});
        return designerWindow()->designer().getDigitalCanvas();
    }

    QtThreadWarnings m_threadWarnings;
    std::shared_ptr<ImageProject> m_project;
};

TEST_F(DesignerWindowFromMainTest, TheViewMenuAndTheToolBarButtonOpenTheDesignerWindow)
{
    ASSERT_TRUE(ImageMain::isCompositeDesignerShown());
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
    ASSERT_NE(designerWindow(), nullptr);
    EXPECT_TRUE(designerWindow()->isVisible());
    EXPECT_EQ(designerWindow()->windowTitle(), QStringLiteral("Composite Designer"));
    EXPECT_EQ(window().getTemplateDesigner(), designerWindow());
    FullScreenDesignerWindow *first = designerWindow();

    chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("Close")});
    EXPECT_FALSE(first->isVisible());
    window().showQuickTools();
    ImageMainToolbar *palette = window().getQuickTools();
    ASSERT_NE(palette, nullptr);
    clickButton(palette, QStringLiteral("Composite Designer"));
    EXPECT_EQ(designerWindow(), first) << "the hidden window comes back";
    EXPECT_TRUE(first->isVisible());
}

TEST_F(DesignerWindowFromMainTest, ClosingTheProjectAsksAboutAModifiedCompositeAndCancelKeepsBoth)
{
    DigitalCanvas *canvas = openNewComposite(QStringLiteral("Album"));
    ASSERT_NE(canvas, nullptr);
    canvas->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), Qt::red);
    canvas->setCanvasModified(true);

    ScriptedUser::Reply cancel;
    cancel.option = 0;
    ScriptedUser::Reply discard;
    discard.option = 1;
    ScriptedUser::current().answerInTurn(QStringLiteral("Save Composite?"), {cancel, discard});
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Close Project")});
    ASSERT_TRUE(waitUntil([] { return !ScriptedUser::current().shownTitled(QStringLiteral("Save Composite?")).empty(); }));
    // The close runs on a worker that gives up once the designer refused.
    QCoreApplication::processEvents();
    EXPECT_EQ(ImageMain::getProject(), m_project.get());
    ASSERT_NE(designerWindow(), nullptr);
    EXPECT_TRUE(designerWindow()->isVisible());
    EXPECT_EQ(designerWindow()->designer().getDigitalCanvas(), canvas);

    EXPECT_TRUE(closeOnWorker()) << "Don't Save lets the project go";
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_EQ(designerWindow(), nullptr);
}

TEST_F(DesignerWindowFromMainTest, SetupPreferencesShowsTheDialogOverTheWindowAndSavingRetakesTheGridOptions)
{
    ASSERT_NE(openNewComposite(QStringLiteral("Album")), nullptr);
    FullScreenDesignerWindow *designer = designerWindow();
    QAbstractButton *gridTool = designer->getTemplateDesigner()->toolButton(QStringLiteral("movegridoptions"));
    ASSERT_NE(gridTool, nullptr);
    if (!gridTool->isChecked())
        click(gridTool);
    QAction *showRuler = findMenuAction(designer->menuBar(), {QStringLiteral("View"), QStringLiteral("Grid Options"),
                                                               QStringLiteral("Show Ruler")});
    ASSERT_NE(showRuler, nullptr);
    const bool rulerBefore = showRuler->isChecked();

    QWidget *owner = nullptr;
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("Preferences"), [&](QWidget *dialog) {
        owner = dialog->parentWidget();
        click(findButton(dialog, QStringLiteral("Display Ruler")));
        clickButton(dialog, QStringLiteral("Save & Close"));
    });
    chooseMenuItem(designer, {QStringLiteral("Setup"), QStringLiteral("Preferences")});
    EXPECT_EQ(owner, designer);
    EXPECT_EQ(window().getDesignerPreferencesWindow()->dialog(), nullptr);
    EXPECT_NE(showRuler->isChecked(), rulerBefore) << "the saved ruler preference reaches the open designer";
}

TEST_F(DesignerWindowFromMainTest, TheLabLoginKeysDoNothingInTheDesignerWindow)
{
    ASSERT_NE(openNewComposite(QStringLiteral("Album")), nullptr);
    FullScreenDesignerWindow *designer = designerWindow();
    designer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
    pressKey(designer, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(findWindow(QStringLiteral("Lab-Only Login")), nullptr);
    EXPECT_EQ(findWindow(QStringLiteral("Preferences")), nullptr);
}

} // namespace
} // namespace orvella::test
