/*
 * Tests the designer window as the main window opens and owns it: its menus and tool palette,
 * closing a project with a changed composite, preferences, PSD export, and photos dragged or
 * compared from the light tables. SetUp opens a project on a worker and waits for the menus;
 * openNewComposite then opens the designer and makes a page in it. Questions are answered by
 * ScriptedUser and dialogs by whenWindowShows watches, and both must be set up before the action
 * that raises them. Tests that leave a changed composite also register a discard reply, so that
 * closing the project later is not held up.
 */
#include "albumdesigner/AlbumLightTable.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/CompositePsdExport.h"
#include "designer/DesignerToolBars.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDnD.h"
#include "lighttable/LightTablePanel.h"
#include "shell/ImageMainToolbar.h"

#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "shell/MainWindowFixture.h"
#include "support/DragEvents.h"
#include "support/ImageDifference.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace orvella::test {
namespace {

// A running main window with the project "Wedding" open and its menu bar built. No designer window
// exists until a test opens one.
class DesignerWindowFromMainTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The scripted user is installed before start(), so a question raised during start or
        // while the project opens already finds it in place.
        MainWindowFixture::SetUp();
        ScriptedUser::install();
        start();
        m_project = newProject(QStringLiteral("Wedding"));
        // A null result means the project opened without an error.
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().createMenuBar();
        // The menu entries are enabled through the event loop after the project has opened. The
        // second entry of the bar (index 1) serves as the sign that menu choices will work.
        ASSERT_TRUE(waitUntil([this] { return window().getImageMainMenu()->actions().at(1)->isEnabled(); }));
    }

    void TearDown() override
    {
        // Read before the base class tears down, so the count covers SetUp and the test body but
        // not the teardown.
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        MainWindowFixture::TearDown();
    }

    // Null before the designer is first opened and again after the project is closed, so it is
    // asked for each time rather than kept.
    FullScreenDesignerWindow *designerWindow() const { return window().tools().designerWindow(); }

    // View > "Composite Designer", then File > "New Composite" named so, 10 x 8.
    DigitalCanvas *openNewComposite(const QString &name)
    {
        chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
        EXPECT_NE(designerWindow(), nullptr);
        // EXPECT only records a failure and goes on, and ASSERT cannot be used in a function that
        // returns a value, so this return keeps the null window from being used below.
        if (!designerWindow())
            return nullptr;
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
            // The fields are told apart by the order findChildren gives them: name, width, height.
            // A new line edit placed before them in the dialog would shift the indexes.
            const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
            typeInto(fields.at(0), name);
            typeInto(fields.at(1), QStringLiteral("10"));
            typeInto(fields.at(2), QStringLiteral("8"));
            clickButton(dialog, QStringLiteral("Create Composite"));
            // If the button did not close the dialog, it would stay open and the menu choice below
            // would never return. The reject is queued so that this handler finishes first.
            if (dialog->isVisible())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("New Composite")});
        return designerWindow()->designer().getDigitalCanvas();
    }

    // A photograph of one colour imported into the open project, its original in the home.
    std::shared_ptr<ImageData> importPhoto(const QString &name, const QColor &colour)
    {
        // Everything lies under the test's home, in a photos folder that the first import creates.
        const QString file = pathInHome(QStringLiteral("photos/") + name + QStringLiteral(".jpg"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, file, 0.95f).ok());
        ImageResult<std::shared_ptr<ImageData>> imported
            = m_project->importImage(file, name + QStringLiteral(".jpg"), QDateTime::currentMSecsSinceEpoch(), true);
        EXPECT_TRUE(imported.ok()) << imported.errorMessage().toStdString();
        // Tells the project's listeners, such as views showing its images, about the new
        // photograph.
        m_project->notifyListeners();
        // Null when the import failed, which callers check before they use the photo.
        return imported ? imported.value() : nullptr;
    }

    // Closing the project later lets the changed composite go unsaved.
    static void discardOnClose()
    {
        // Option 1 is the Don't Save reply. It is only registered here, so this must be called
        // before whatever closes the composite or the project.
        ScriptedUser::Reply discard;
        discard.option = 1;
        ScriptedUser::current().answer(QStringLiteral("Save Composite?"), discard);
    }

    // Looked up on each call because createMenuBar builds the menu anew, and an action kept from
    // before could belong to the old one.
    QAction *mainSaveAsPsd() const
    {
        return findMenuAction(window().getImageMainMenu(), {QStringLiteral("Composites"), QStringLiteral("Save As PSD")});
    }

    QtThreadWarnings m_threadWarnings;
    std::shared_ptr<ImageProject> m_project;
};

TEST_F(DesignerWindowFromMainTest, TheViewMenuAndTheToolBarButtonOpenTheDesignerWindow)
{
    ASSERT_TRUE(ImageMainState::isCompositeDesignerShown());
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
    ASSERT_NE(designerWindow(), nullptr);
    EXPECT_TRUE(designerWindow()->isVisible());
    EXPECT_EQ(designerWindow()->windowTitle(), QStringLiteral("Composite Designer"));
    EXPECT_EQ(window().getTemplateDesigner(), designerWindow());
    // Kept so that the end of the test can tell the same window shown again from a second one made
    // in its place.
    FullScreenDesignerWindow *first = designerWindow();

    chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("Close")});
    // Closing only hides the window, so the pointer stays good to use.
    EXPECT_FALSE(first->isVisible());
    window().tools().showQuickTools();
    ImageMainToolbar *palette = window().tools().quickTools();
    ASSERT_NE(palette, nullptr);
    clickButton(palette, QStringLiteral("Composite Designer"));
    EXPECT_EQ(designerWindow(), first) << "the hidden window comes back";
    EXPECT_TRUE(first->isVisible());
}

TEST_F(DesignerWindowFromMainTest, ClosingTheProjectAsksAboutAModifiedCompositeAndCancelKeepsBoth)
{
    DigitalCanvas *canvas = openNewComposite(QStringLiteral("Album"));
    ASSERT_NE(canvas, nullptr);
    // The rectangle is in fractions of the page: on 10 x 8 it starts 1 from the left and 0.8 from
    // the top, and measures 2 x 1.6.
    canvas->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), Qt::red);
    canvas->setCanvasModified(true);

    ScriptedUser::Reply cancel;
    cancel.option = 0;
    ScriptedUser::Reply discard;
    discard.option = 1;
    // The replies are used in order: the menu's close below gets Cancel, and closeOnWorker later
    // gets Don't Save.
    ScriptedUser::current().answerInTurn(QStringLiteral("Save Composite?"), {cancel, discard});
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Close Project")});
    // The close goes through a worker, so the question may come up after the menu choice has
    // returned.
    ASSERT_TRUE(waitUntil([] { return !ScriptedUser::current().shownTitled(QStringLiteral("Save Composite?")).empty(); }));
    // The close runs on a worker that gives up once the designer refused.
    QCoreApplication::processEvents();
    EXPECT_EQ(ImageMain::getProject(), m_project.get());
    ASSERT_NE(designerWindow(), nullptr);
    EXPECT_TRUE(designerWindow()->isVisible());
    // The very same canvas object is still shown, so the refused close has not reloaded or
    // replaced the composite.
    EXPECT_EQ(designerWindow()->designer().getDigitalCanvas(), canvas);

    // The second attempt uses up the second reply, and this time both the project and the designer
    // window go.
    EXPECT_TRUE(closeOnWorker()) << "Don't Save lets the project go";
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_EQ(designerWindow(), nullptr);
}

TEST_F(DesignerWindowFromMainTest, SetupPreferencesShowsTheDialogOverTheWindowAndSavingRetakesTheGridOptions)
{
    ASSERT_NE(openNewComposite(QStringLiteral("Album")), nullptr);
    FullScreenDesignerWindow *designer = designerWindow();
    QAbstractButton *gridTool
        = designer->getTemplateDesigner()->toolBars().toolButton(QStringLiteral("movegridoptions"));
    ASSERT_NE(gridTool, nullptr);
    // A click toggles the tool, so it is clicked only when it is off.
    if (!gridTool->isChecked())
        click(gridTool);
    QAction *showRuler = findMenuAction(designer->menuBar(), {QStringLiteral("View"), QStringLiteral("Grid Options"),
                                                               QStringLiteral("Show Ruler")});
    ASSERT_NE(showRuler, nullptr);
    // The handler below toggles the ruler box whatever its state, so the test compares against
    // this value instead of a fixed one: shown before means hidden after, and the other way round.
    const bool rulerBefore = showRuler->isChecked();

    QWidget *owner = nullptr;
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("Preferences"), [&](QWidget *dialog) {
        owner = dialog->parentWidget();
        click(findButton(dialog, QStringLiteral("Display Ruler")));
        clickButton(dialog, QStringLiteral("Save & Close"));
    });
    chooseMenuItem(designer, {QStringLiteral("Setup"), QStringLiteral("Preferences")});
    EXPECT_EQ(owner, designer);
    // Once saved and closed, no dialog is left behind for the next opening to find.
    EXPECT_EQ(window().tools().designerPreferences()->dialog(), nullptr);
    EXPECT_NE(showRuler->isChecked(), rulerBefore) << "the saved ruler preference reaches the open designer";
}

TEST_F(DesignerWindowFromMainTest, TheLabLoginKeysDoNothingInTheDesignerWindow)
{
    ASSERT_NE(openNewComposite(QStringLiteral("Album")), nullptr);
    FullScreenDesignerWindow *designer = designerWindow();
    // The window must be active before the keys are pressed; otherwise finding no login window
    // would prove nothing.
    designer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
    pressKey(designer, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // Lets a window opened by a queued call appear before the test looks for it.
    QCoreApplication::processEvents();
    EXPECT_EQ(findWindow(QStringLiteral("Lab-Only Login")), nullptr);
    EXPECT_EQ(findWindow(QStringLiteral("Preferences")), nullptr);
}

TEST_F(DesignerWindowFromMainTest, SaveAsPsdIsOnExactlyWhileTheDesignerWindowShowsAComposite)
{
    ASSERT_NE(mainSaveAsPsd(), nullptr);
    EXPECT_FALSE(mainSaveAsPsd()->isEnabled()) << "no designer yet";
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
    ASSERT_NE(designerWindow(), nullptr);
    // The window's own items that work on the composite shown.
    std::vector<QAction *> ownItems;
    // These actions are looked up once and kept, since the designer's menu bar is not rebuilt in
    // this test, while the main window's item is found anew each time.
    for (const QString &text : {QStringLiteral("Save As PSD"),
                                QStringLiteral("Save Composite"),
                                QStringLiteral("Save Composite As...")}) {
        ownItems.push_back(findMenuAction(designerWindow()->menuBar(), {QStringLiteral("File"), text}));
        ASSERT_NE(ownItems.back(), nullptr) << text.toStdString();
    }
    // Checks the three items together after each change of state: no composite, a composite shown,
    // and the window closed.
    const auto ownItemsEnabled = [&ownItems](bool enabled) {
        for (const QAction *item : ownItems)
            EXPECT_EQ(item->isEnabled(), enabled) << item->text().toStdString();
    };
    EXPECT_FALSE(mainSaveAsPsd()->isEnabled()) << "a designer without a composite";
    ownItemsEnabled(false);

    ASSERT_NE(openNewComposite(QStringLiteral("Family")), nullptr);
    EXPECT_TRUE(mainSaveAsPsd()->isEnabled());
    ownItemsEnabled(true);
    QAction *canvasSize = findMenuAction(window().getImageMainMenu(), {QStringLiteral("Composites"), QStringLiteral("Canvas Size")});
    ASSERT_NE(canvasSize, nullptr);
    EXPECT_TRUE(canvasSize->isEnabled());
    // Builds the menu bar while a composite is shown: the new item has to take its state from the
    // designer, as no change follows that would enable it.
    window().createMenuBar();
    ASSERT_NE(mainSaveAsPsd(), nullptr);
    EXPECT_TRUE(mainSaveAsPsd()->isEnabled()) << "a new menu bar keeps the state";

    // Registered before Close, which may ask about the composite that was never saved.
    discardOnClose();
    chooseMenuItem(designerWindow(), {QStringLiteral("File"), QStringLiteral("Close")});
    // Close drops the composite but keeps the window object, which is why the window can still be
    // asked here.
    EXPECT_EQ(designerWindow()->designer().getDigitalCanvas(), nullptr);
    EXPECT_FALSE(mainSaveAsPsd()->isEnabled());
    ownItemsEnabled(false);
}

// Two photographs side by side on a 10 x 8 inch page, exported through the main window's menu
// while the GUI thread puts a yellow block over the page during the export: the file holds the
// page as it was when the export began.
TEST_F(DesignerWindowFromMainTest, SaveAsPsdFromTheMainMenuWritesTheCompositeAsItWas)
{
    const std::shared_ptr<ImageData> red = importPhoto(QStringLiteral("red"), QColor(200, 30, 30));
    const std::shared_ptr<ImageData> blue = importPhoto(QStringLiteral("blue"), QColor(30, 30, 200));
    ASSERT_TRUE(red && blue);
    DigitalCanvas *canvas = openNewComposite(QStringLiteral("Family"));
    ASSERT_NE(canvas, nullptr);
    // On the 10 x 8 page the red photo spans 0.5 to 4.5 inches across and the blue one below 5.5
    // to 9.5, both from 0.8 to 7.2 inches down, leaving a white gap in the middle.
    canvas->addLayer(QRectF(0.05, 0.1, 0.4, 0.8), Qt::gray)->getFirstImageArea()->setImageData(red);
    canvas->addLayer(QRectF(0.55, 0.1, 0.4, 0.8), Qt::gray)->getFirstImageArea()->setImageData(blue);
    // Counted before the export starts, so the yellow layer added during it is not included.
    const std::size_t layers = canvas->getLayers().size();
    // The expected picture is also taken before the export, and scaled to the file's size: 10 x
    // 250 by 8 x 250 pixels.
    const QImage own = canvas->generateImage().scaled(2500, 2000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(own.isNull());

    const QString folder = pathInHome(QStringLiteral("exports"));
    QDir().mkpath(folder);
    // The chooser is given just a folder; the file name comes from the composite's name, hence
    // Family.PSD below.
    const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({folder});
    // The handler runs when the saving window appears, with the export under way. The yellow block
    // covers 0.3 to 0.7 of the page each way, 16 percent of it, lying over both photos and the
    // gap, so an export reading the live canvas would show it plainly.
    const std::unique_ptr<WindowWatch> saving
        = whenWindowShows(CompositePsdExport::savingTitle(), [canvas](QWidget *) {
              canvas->addLayer(QRectF(0.3, 0.3, 0.4, 0.4), Qt::yellow);
          });
    chooseMenuItem(&window(), {QStringLiteral("Composites"), QStringLiteral("Save As PSD")});
    discardOnClose();
    // Both watches must have fired, or the checks on the file would pass without the chooser or
    // the change during the export having been exercised.
    EXPECT_TRUE(chooser->fired());
    EXPECT_TRUE(saving->fired());
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Error Saving as PSD")).size(), 0u);
    const QString file = QDir(folder).filePath(QStringLiteral("Family.PSD"));
    ASSERT_TRUE(QFile::exists(file));

    // The merged image, the white background and every layer of the page as the export began.
    const OutsideToolRun identify
        = runOutsideTool(QStringLiteral("identify"), {"-format", "%w %h %x %y %U\n", file});
    ASSERT_EQ(identify.exitCode, 0) << identify.output.toStdString();
    // The format ends each frame with a line break, so one line stands for one image in the file;
    // the empty piece after the last break is dropped.
    const QStringList frames = identify.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two more than the page's layers, for the merged image and the background: a count of 2 gives
    // 4 frames. A yellow layer that slipped in would make it one more.
    EXPECT_EQ(frames.size(), qsizetype(layers) + 2);
    ASSERT_FALSE(frames.isEmpty());
    // 2500 x 2000 pixels at 250 per inch give back the page's 10 x 8 inches.
    EXPECT_EQ(frames.front(), QStringLiteral("2500 2000 250 250 PixelsPerInch"));

    const QString merged = pathInHome(QStringLiteral("merged.png"));
    // The suffix [0] picks the first image in the file, which is the merged one.
    const OutsideToolRun convert = runOutsideTool(QStringLiteral("convert"), {file + QStringLiteral("[0]"), merged});
    ASSERT_EQ(convert.exitCode, 0) << convert.output.toStdString();
    const QImage picture(merged);
    ASSERT_EQ(picture.size(), own.size());
    // A small difference is allowed because the two pictures reach this size by different scaling,
    // so they need not match pixel for pixel.
    EXPECT_LT(meanChannelDifference(picture, own), 4.0)
        << "the merged image is the designer's own picture of the page, without the later yellow block";
}

// A press on the main window's light table, as a drag from it starts, leaves the designer above
// its owner, and the drag dropped on the designer's canvas fills the opening under the pointer.
TEST_F(DesignerWindowFromMainTest, APhotoDraggedFromTheLightTableFillsTheOpeningUnderThePointer)
{
    const std::shared_ptr<ImageData> photo = importPhoto(QStringLiteral("portrait"), QColor(30, 160, 60));
    ASSERT_TRUE(photo);
    DigitalCanvas *canvas = openNewComposite(QStringLiteral("Family"));
    ASSERT_NE(canvas, nullptr);
    // Two empty openings, so that the drop has a wrong one to land in.
    Layer *left = canvas->addLayer(QRectF(0.05, 0.1, 0.4, 0.8), Qt::gray);
    Layer *right = canvas->addLayer(QRectF(0.55, 0.1, 0.4, 0.8), Qt::gray);
    discardOnClose();

    window().showLightTable();
    LightTable &table = *ImageMain::getLightTablePanel()->getLightTable();
    // The table takes in the project's image through the event loop, and its cell has no place to
    // click until then.
    ASSERT_TRUE(waitUntil([&] { return table.getImages().size() == 1; }));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    const QPoint cell = table.visualRect(table.model()->index(0, 0)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(table.getSelectedImages().size(), 1u);
    ASSERT_TRUE(designerWindow()->isVisible());
    EXPECT_EQ(designerWindow()->parentWidget(), &window());
    // A widget has no window handle until its native window is created, so this is checked before
    // the handle is used.
    ASSERT_NE(designerWindow()->windowHandle(), nullptr);
    EXPECT_EQ(designerWindow()->windowHandle()->transientParent(), window().windowHandle())
        << "the window manager keeps the designer above the main window";

    // The table's drag handler is called directly and its data passed to made-up drag events, as a
    // real drag would run its own loop and block the test. The data must stay alive until the drop
    // is done.
    const std::unique_ptr<ImageArrayTransfer> dragged = LightTableDnD::handleDragRecgonized(table, cell);
    ASSERT_NE(dragged, nullptr);
    QWidget *view = designerWindow()->getTemplateDesigner()->ruler()->getCanvasView();
    // The middle of the right opening, three quarters across the page and half way down.
    const QPoint onto = right->getLayerPosition().center();
    EXPECT_TRUE(dragMoveTo(view, onto, dragged.get()));
    EXPECT_TRUE(dropAt(view, onto, dragged.get()));
    // No real drag ran to its end here, so the table's dragging state is cleared by hand.
    table.setDragging(false);
    EXPECT_TRUE(waitUntil([&] { return right->getFirstImageArea()->getImageData() == photo; }));
    // The left opening staying empty shows that the pointer's place chose the target, not the
    // order of the layers.
    EXPECT_EQ(left->getFirstImageArea()->getImageData(), nullptr);
}

// The designer window's light table is the main window's too: the compare view it opens offers
// the main window's light-table groups in each pane's menu, as the main light table's does.
TEST_F(DesignerWindowFromMainTest, TheCompareViewOfItsLightTableOffersTheMainWindowsGroups)
{
    ASSERT_TRUE(importPhoto(QStringLiteral("portrait"), QColor(30, 160, 60)));
    ASSERT_NE(openNewComposite(QStringLiteral("Family")), nullptr);
    discardOnClose();
    AlbumLightTablePanel *panel = designerWindow()->lightTablePanel();
    ASSERT_NE(panel, nullptr);
    // The strip's tab is brought to the front so that it gets laid out; the wait below also needs
    // a column count above 0 before a cell can be found.
    designerWindow()->templateTabs()->setCurrentWidget(panel);
    AlbumLightTable &strip = *panel->getLightTable();
    ASSERT_TRUE(waitUntil([&] { return strip.getImages().size() == 1 && strip.getColumnCount() > 0; }));
    const QPoint cell = strip.visualRect(strip.model()->index(0, 0)).center();
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(strip.viewport(), Qt::LeftButton, {}, cell);

    ImageCompare *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The compare view sits in a top-level window of its own, so it is searched for among them
        // by object name. Hidden ones are passed over.
        for (QWidget *frame : QApplication::topLevelWidgets()) {
            if (frame->objectName() == QLatin1String("compareImages") && frame->isVisible())
                view = frame->findChild<ImageCompare *>();
        }
        return view != nullptr;
    })) << "a double click on the strip opens the compare view";
    ImageCompare::ComparePanel *surface = view->getPane(0)->getSurface();
    // The click goes to the middle of the image as drawn, not of the pane, so that it falls on the
    // photograph.
    QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, surface->getImageRect().center());
    QMenu *popup = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The menu may take a moment to open, and the name check keeps another popup from being
        // taken for it.
        popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return popup && popup->objectName() == QLatin1String("comparePopup");
    }));
    std::vector<QMenu *> submenus;
    for (const QAction *item : popup->actions()) {
        if (item->menu())
            submenus.push_back(item->menu());
    }
    // Compared by pointer: the pane must hold the main window's own Group menu, and another menu
    // with the same title would not do.
    EXPECT_NE(std::find(submenus.begin(), submenus.end(), ImageMain::getLightTablePanel()->getGroupMenu()),
              submenus.end())
        << "the pane's menu holds the main window's Group menu";
    // The popup is closed before the compare windows it was opened from, and neither is left open
    // for the teardown.
    popup->close();
    ImageCompare::closeAll();
}

} // namespace
} // namespace orvella::test
