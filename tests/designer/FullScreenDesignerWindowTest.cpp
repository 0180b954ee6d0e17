/*
 * Exercises the composite designer's window from outside, by menu items, keys, fields and buttons,
 * and reads the effect from the window, the panel, the designer and the canvas. The fixture
 * supplies the open window; newComposite gives it a canvas, without which the Edit menu and the
 * zoom are off. Questions are answered by the scripted user, whose answers are laid down before
 * the action that raises them. One test works on the frame arithmetic without a window, and
 * another runs an off-screen designer on its own thread beside the visible one.
 */
#include "designer/FullScreenDesignerWindow.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/DesignerLayerFields.h"
#include "designer/DesignerToolBars.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "framework/TableLayout.h"

#include "support/DesignerFixture.h"
#include "support/EventWait.h"
#include "base/settings/DataHome.h"
#include "base/settings/DesignerSwitches.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>

#include <thread>

namespace orvella::test {
namespace {

class FullScreenDesignerWindowTest : public DesignerFixture
{
protected:
    // Follows the menu bar by the texts in path; a single text gives the menu's own entry, as with
    // Edit, whose enabled state stands for the whole menu.
    QAction *item(const QStringList &path) { return findMenuAction(window().menuBar(), path); }
};

TEST(FullScreenDesignerWindowSize, TakesNinetyFivePercentOfTheScreenAtMostTenTwentyFourByOneSevenSixtyEight)
{
    // A large screen meets the cap: 95% of 1920 by 1080 is 1824 by 1026, cut to 1024 by 768 and
    // centred at (1920 − 1024) / 2 = 448 and (1080 − 768) / 2 = 156. At 1000 by 700 the 95% holds,
    // 950 by 665, and the top of 17.5 is cut to 17. The last screen begins at 1920, which is added
    // to the left edge: 1945.
    struct Case
    {
        QRect screen;
        QRect frame;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(448, 156, 1024, 768)},
        {QRect(0, 0, 1000, 700), QRect(25, 17, 950, 665)},
        {QRect(1920, 0, 1000, 700), QRect(1945, 17, 950, 665)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FullScreenDesignerWindow::frameRect(c.screen), c.frame);
}

TEST_F(FullScreenDesignerWindowTest, OpensCentredWithItsTitleMenusAndThreeIconTabs)
{
    const QRect frame = FullScreenDesignerWindow::frameRect(QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(window().geometry().topLeft(), frame.topLeft());
    EXPECT_EQ(window().height(), frame.height());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Composite Designer"));
    EXPECT_EQ(FullScreenDesignerWindow::getCurrentWindow(), &window());
    QStringList menus;
    for (const QAction *menu : window().menuBar()->actions())
        menus << shownText(menu->text());
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "View", "Templates", "Setup"}));
    const std::pair<QStringList, QKeySequence> shortcuts[] = {
        {{"File", "New Composite"}, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {{"File", "Save Composite"}, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {{"Edit", "Undo"}, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {{"Edit", "Redo"}, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {{"Edit", "Copy Layer(s)"}, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {{"Edit", "Paste Layer(s)"}, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {{"Edit", "Delete Layer(s)"}, QKeySequence(Qt::Key_Delete)},
    };
    for (const auto &[path, keys] : shortcuts) {
        const QAction *action = item(path);
        ASSERT_NE(action, nullptr) << path.join('>').toStdString();
        EXPECT_EQ(action->shortcut(), keys) << path.join('>').toStdString();
    }
    // Nothing to edit yet; without the main window's preferences dialog its item stays off.
    EXPECT_FALSE(window().undoItem()->isEnabled());
    EXPECT_FALSE(window().redoItem()->isEnabled());
    EXPECT_FALSE(item({"Edit"})->isEnabled());
    EXPECT_FALSE(item({"View", "Zoom"})->isEnabled());
    EXPECT_FALSE(item({"Setup", "Preferences"})->isEnabled());
    ASSERT_EQ(window().templateTabs()->count(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(window().templateTabs()->tabText(k).isEmpty());
        EXPECT_FALSE(window().templateTabs()->tabIcon(k).isNull());
    }
}

TEST_F(FullScreenDesignerWindowTest, NewCompositeShowsItsNameInTheTitleAndEnablesTheEditMenu)
{
    // A null name and an empty one both stand for no composite.
    EXPECT_EQ(DesignerWindowLink::windowTitleFor(QString()), QStringLiteral("Composite Designer"));
    EXPECT_EQ(DesignerWindowLink::windowTitleFor(QStringLiteral("")), QStringLiteral("Composite Designer"));
    ASSERT_NE(newComposite(QStringLiteral("Family")), nullptr);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Composite Designer: Family.comp"));
    EXPECT_TRUE(item({"Edit"})->isEnabled());
    EXPECT_TRUE(QFileInfo(canvas()->getCanvasXmlFile()).isFile());
    // The one snapshot is the present state and not a step back, so undo needs at least two.
    EXPECT_EQ(designer().getUndoSnapshots().size(), 1u);
    EXPECT_FALSE(window().undoItem()->isEnabled()) << "a fresh composite has nothing to undo";
}

TEST_F(FullScreenDesignerWindowTest, ZoomItemsAndKeysStepTheZoomWithinItsBounds)
{
    ASSERT_NE(newComposite(QStringLiteral("Zoom")), nullptr);
    QWidget *view = panel().findChild<QWidget *>(QStringLiteral("canvasholder"));
    activate();
    pressKey(view, Qt::Key_Equal);
    EXPECT_FLOAT_EQ(designer().getZoom(), 2.0f);
    EXPECT_EQ(window().zoomMenu()->actions().at(0)->text(), QStringLiteral("200%"));
    pressKey(view, Qt::Key_Equal);
    pressKey(view, Qt::Key_Equal);
    EXPECT_FLOAT_EQ(designer().getZoom(), 4.0f) << "no step above 4.0";
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral(" 25%")});
    EXPECT_FLOAT_EQ(designer().getZoom(), 0.25f);
    pressKey(view, Qt::Key_Minus);
    EXPECT_FLOAT_EQ(designer().getZoom(), 0.25f) << "no step below 0.25";
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Zoom"), QStringLiteral(" 50%")});
    // The first entry of the zoom menu follows the current zoom in both text and data. The space
    // before 50% is part of the text, and the menu path must include it.
    const QAction *first = window().zoomMenu()->actions().at(0);
    EXPECT_EQ(first->text(), QStringLiteral(" 50%"));
    EXPECT_EQ(first->data().toString(), QStringLiteral("zoom50"));
    // The canvas follows the ruler's container through a zoom, so the two sizes must agree
    // afterwards.
    EXPECT_EQ(canvas()->getSize(), panel().ruler()->getContainerSize());

    // Lying between 0.25 and 4.0 is not enough: 0.2 and 4.5 fall outside, yet 2.5 is refused as
    // well while 0.3 and 3.0 pass, so the designer takes particular zooms and not a range.
    const std::pair<float, bool> zooms[] = {{0.3f, true}, {3.0f, true}, {2.5f, false}, {0.2f, false}, {4.5f, false}};
    for (const auto &[zoom, accepted] : zooms)
        EXPECT_EQ(designer().setZoom(zoom), accepted) << zoom;

    // In the X field "-" is a minus sign, not a zoom step.
    QLineEdit *x = panel().layerFields().field(QStringLiteral("x"));
    ASSERT_TRUE(designer().setZoom(1.0f));
    activate();
    // Focus in this field takes the zoom keys out of service, and losing it puts them back. The
    // window must be active for focus to arrive, and it may arrive late, hence the wait.
    x->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([x] { return x->hasFocus(); }, 5000));
    EXPECT_FALSE(panel().areZoomKeysInstalled());
    QTest::keyClick(x, Qt::Key_Minus);
    EXPECT_FLOAT_EQ(designer().getZoom(), 1.0f);
    EXPECT_TRUE(x->text().contains(QLatin1Char('-')));
    x->clearFocus();
    EXPECT_TRUE(panel().areZoomKeysInstalled());
}

TEST_F(FullScreenDesignerWindowTest, EachZoomKeyStrokeStepsTheZoomItsWay)
{
    ASSERT_NE(newComposite(QStringLiteral("Keys")), nullptr);
    QWidget *view = panel().findChild<QWidget *>(QStringLiteral("canvasholder"));
    // The main keyboard's "+" and "_" arrive as their own keys with Shift held.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool in;
    } strokes[] = {
        {"=", Qt::Key_Equal, Qt::NoModifier, true},
        {"Shift+=", Qt::Key_Equal, Qt::ShiftModifier, true},
        {"Shift++", Qt::Key_Plus, Qt::ShiftModifier, true},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, true},
        {"-", Qt::Key_Minus, Qt::NoModifier, false},
        {"Shift+_", Qt::Key_Underscore, Qt::ShiftModifier, false},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, false},
    };
    // Each stroke starts again from 1.0, which leaves room both ways; starting at a bound would
    // hide a step. The direction is checked and not the size of the step.
    for (const auto &stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        ASSERT_TRUE(designer().setZoom(1.0f));
        activate();
        pressKey(view, stroke.key, stroke.modifiers);
        if (stroke.in)
            EXPECT_GT(designer().getZoom(), 1.0f);
        else
            EXPECT_LT(designer().getZoom(), 1.0f);
    }
}

TEST_F(FullScreenDesignerWindowTest, LayerFieldsMoveTheSelectedLayerAndRefuseWords)
{
    ASSERT_NE(newComposite(QStringLiteral("Fields")), nullptr);
    Layer *layer = addEditedLayer();
    activate();
    // The fields write to the selected layer, so the new layer is made the only one selected.
    canvas()->clearSelectedLayers();
    canvas()->addSelectedLayer(layer);
    QLineEdit *x = panel().layerFields().field(QStringLiteral("x"));
    typeInto(x, QStringLiteral("."));
    EXPECT_EQ(layer->getLayerPosition().x(), 0) << "\".\" counts as 0";
    typeInto(x, QStringLiteral("1"));
    // View pixels per inch: with a view 800 px wide and a canvas of 10 inches, one inch is 80 px.
    // The tolerance of one pixel leaves room for rounding to whole pixels.
    const double perInch = canvas()->getWidth() / canvas()->getCanvasWidth();
    EXPECT_NEAR(layer->getLayerPosition().x(), perInch, 1.0);

    struct Case
    {
        bool inches;
        const char *text;
    };
    const Case cases[] = {{true, "Please use numbers only for the layer X, Y, width, and height."},
                          {false, "Please use whole numbers for the layer X, Y, width, and height."}};
    for (const Case &c : cases) {
        // The unit button carries the unit in use, so Pixels is what one clicks to get to inches.
        if (panel().layerFields().isUnitInches() != c.inches)
            clickButton(&panel(), c.inches ? QStringLiteral("Pixels") : QStringLiteral("Inches"));
        ASSERT_EQ(panel().layerFields().isUnitInches(), c.inches);
        // Both units use the same message title, so the wait is for one more than before, and the
        // text is taken from the newest.
        const std::size_t before = ScriptedUser::current().shownTitled(QStringLiteral("Use whole numbers")).size();
        typeInto(x, QStringLiteral("abc"));
        ASSERT_TRUE(waitUntil([before] {
            return ScriptedUser::current().shownTitled(QStringLiteral("Use whole numbers")).size() > before;
        }));
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Use whole numbers")).back().message.text,
                  QString::fromLatin1(c.text));
    }
}

TEST_F(FullScreenDesignerWindowTest, UndoKeepsTenSnapshotsAndAnEditEmptiesRedo)
{
    ASSERT_NE(newComposite(QStringLiteral("Undo")), nullptr);
    EXPECT_FALSE(window().undoItem()->isEnabled());
    // The new composite's snapshot and twelve edits would make 13; the limit keeps ten.
    for (int k = 0; k < 12; ++k)
        addEditedLayer();
    EXPECT_EQ(designer().getUndoSnapshots().size(), 10u);
    EXPECT_TRUE(window().undoItem()->isEnabled());
    const std::size_t layers = canvas()->getLayers().size();
    chooseMenuItem(&window(), {QStringLiteral("Edit"), QStringLiteral("Undo")});
    EXPECT_EQ(canvas()->getLayers().size(), layers - 1);
    EXPECT_TRUE(window().redoItem()->isEnabled());
    chooseMenuItem(&window(), {QStringLiteral("Edit"), QStringLiteral("Redo")});
    EXPECT_EQ(canvas()->getLayers().size(), layers);
    // Ten snapshots allow nine steps back, because one of them is the state on screen. The tenth
    // undo is refused, and the nine undone states wait for redo until the next edit drops them.
    for (int k = 0; k < 9; ++k)
        EXPECT_TRUE(designer().undo()) << k;
    EXPECT_FALSE(designer().undo());
    EXPECT_FALSE(window().undoItem()->isEnabled());
    EXPECT_EQ(designer().getRedoSnapshots().size(), 9u);
    addEditedLayer();
    EXPECT_EQ(designer().getRedoSnapshots().size(), 0u);
    EXPECT_FALSE(designer().redo());
}

TEST_F(FullScreenDesignerWindowTest, HiddenToolsLeaveTheShortBarAndLockTheLayersUntilShownAgain)
{
    // Set before the composite is made, so that it comes up with the tools already hidden.
    DesignerSwitches::setShowTemplateDesignerTools(false);
    ASSERT_NE(newComposite(QStringLiteral("Tools")), nullptr);
    EXPECT_FALSE(panel().toolBars().isFullToolBarShown());
    EXPECT_TRUE(designer().isLayersLocked());
    // Column 1 holds the tools and is folded to zero width while they are hidden. The cast relies
    // on the panel's layout being a TableLayout.
    EXPECT_EQ(static_cast<TableLayout *>(panel().layout())->columnSize(1), 0.0);
    clickButton(&panel(), QStringLiteral(" Show Tools "));
    EXPECT_TRUE(panel().toolBars().isFullToolBarShown());
    EXPECT_FALSE(designer().isLayersLocked());
    EXPECT_EQ(static_cast<TableLayout *>(panel().layout())->columnSize(1),
              TemplateDesignerPanel::TOOLS_WIDTH);
    EXPECT_TRUE(DesignerSwitches::getShowTemplateDesignerTools());
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Show / Hide Tools")});
    EXPECT_FALSE(panel().toolBars().isFullToolBarShown());
}

TEST_F(FullScreenDesignerWindowTest, AnOffScreenDesignerOnAWorkerKeepsNoSnapshotAndSetsNoTitle)
{
    // A starting value other than the expected one, so 0 proves that the worker reached its end;
    // an assertion failing inside the lambda leaves the lambda alone and keeps 99.
    std::size_t snapshots = 99;
    std::thread worker([this, &snapshots] {
        const std::unique_ptr<TemplateDesigner> offScreen = TemplateDesigner::getRenderingInstance(nullptr, QSize(600, 600));
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), offScreen.get());
        ASSERT_TRUE(made.ok());
        made.value()->setCanvasWidth(10);
        made.value()->setCanvasHeight(8);
        offScreen->setCanvas(std::move(made).value());
        // An edit, a save and a reset, each a point where a snapshot could be recorded; the
        // off-screen designer must record none. setCanvas took the canvas over, so it is reached
        // through the designer from here on.
        offScreen->getDigitalCanvas()->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), Qt::red);
        EXPECT_TRUE(offScreen->saveCanvas().ok());
        offScreen->setWindowTitle(QStringLiteral("Family"));
        offScreen->resetUndo();
        snapshots = offScreen->getUndoSnapshots().size();
    });
    // Joined before snapshots is read, since the worker writes it through a reference.
    worker.join();
    EXPECT_EQ(snapshots, 0u);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Composite Designer"));
}

TEST_F(FullScreenDesignerWindowTest, ClearingSnapToGridAsksAndNoKeepsItOn)
{
    ASSERT_NE(newComposite(QStringLiteral("Snap")), nullptr);
    ASSERT_TRUE(designer().isSnapToGridEnabled());
    // Two replies for two questions: choice 1 is No, choice 0 agrees. After No, the menu item must
    // be ticked along with the designer's own flag, although choosing it was a request to clear
    // it.
    ScriptedUser::current().answerInTurn(QStringLiteral("Turn off Snap-To-Grid?"), {choose(1), choose(0)});
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Grid Options"), QStringLiteral("Enable Snap-To-Grid")});
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Turn off Snap-To-Grid?")).size(), 1u);
    EXPECT_TRUE(window().snapToGridItem()->isChecked());
    EXPECT_TRUE(designer().isSnapToGridEnabled());
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Grid Options"), QStringLiteral("Enable Snap-To-Grid")});
    EXPECT_FALSE(window().snapToGridItem()->isChecked());
    EXPECT_FALSE(designer().isSnapToGridEnabled());
}

TEST_F(FullScreenDesignerWindowTest, SaveAsTemplateWithoutACompositeAsksToOpenSomethingFirst)
{
    chooseMenuItem(&window(), {QStringLiteral("Templates"), QStringLiteral("Save As Template...")});
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Open Something First")).size(), 1u);
}

TEST_F(FullScreenDesignerWindowTest, TheTemplatesMenuOpensTheLibrarysDialogsAndSavesATemplate)
{
    // The watch is set before the menu item is chosen, because a modal dialog keeps chooseMenuItem
    // from returning. The reject is queued so that it runs after the callback has returned to the
    // event loop.
    const auto opensAndCloses = [this](const QString &title, const QStringList &path) {
        bool shown = false;
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(title, [&shown](QWidget *dialog) {
            shown = true;
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        chooseMenuItem(&window(), path);
        return shown;
    };
    EXPECT_TRUE(opensAndCloses(QStringLiteral("Manage Templates"), {"Templates", "Manage Templates"}));

    // Choice 0 is Cancel here; in the Save Composite First question further down, choice 1 lets
    // the save go on.
    ScriptedUser::current().answer(QStringLiteral("Create Composite First"), choose(0));
    chooseMenuItem(&window(), {QStringLiteral("Templates"), QStringLiteral("Import Background / PSD")});
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Create Composite First")).size(), 1u);
    EXPECT_EQ(canvas(), nullptr) << "Cancel creates nothing";

    ASSERT_NE(newComposite(QStringLiteral("Library")), nullptr);
    EXPECT_TRUE(opensAndCloses(QStringLiteral("Import Template Files"), {"Templates", "Import Background / PSD"}));

    ScriptedUser::current().answer(QStringLiteral("Save Composite First"), choose(1));
    ScriptedUser::current().answer(QStringLiteral("Please enter a name for the template"), choose(0, QStringLiteral("Family Layout")));
    // The new folder's name is not assumed: the listing before is taken away from the listing
    // after, and exactly one entry must be left before its files are looked for.
    const QStringList before = QDir(DataHome::getDigitalTemplateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    chooseMenuItem(&window(), {QStringLiteral("Templates"), QStringLiteral("Save As Template...")});
    QStringList added = QDir(DataHome::getDigitalTemplateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : before)
        added.removeAll(folder);
    ASSERT_EQ(added.size(), 1);
    const QDir folder(QDir(DataHome::getDigitalTemplateDir()).filePath(added.front()));
    for (const char *file : {"template.xml", "description.txt", "thumb.jpg"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(file))).isFile()) << file;
}

} // namespace
} // namespace orvella::test
