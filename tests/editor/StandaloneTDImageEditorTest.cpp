/*
 * Tests the production edition's image editor view, first alone on a plain window and then inside
 * the main window. The first fixture drives the view directly: a test hands it an image list,
 * picks an image from it, and reads the tool bar, EXIF panel, compare window or picture pane that
 * follows. The second opens a project in the main window and uses keys and mouse, as a user would.
 * The view holds a plain pointer to the project, so tear-down detaches it before the project goes.
 */
#include "editor/StandaloneTDImageEditor.h"

#include "base/AppState.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageNavigation.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "lighttable/LightTablePanel.h"

#include "editor/ImageEditorFixture.h"
#include "editor/ToolBarWalk.h"
#include "support/EditorTestProject.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordExif.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

// The EXIF lines of the view's image information panel, top to bottom, and the list's row count.
struct StandaloneViewExifList
{
    QStringList lines;
    // Stays -1 when the panel has no list at all, which keeps that case apart from a list without
    // tags.
    int rows = -1;
    // True until one label says otherwise, so an empty list counts as plain text.
    bool plainText = true;
};

StandaloneViewExifList standaloneViewExifList(const StandaloneTDImageEditor &view)
{
    StandaloneViewExifList found;
    const auto *list = view.getImageInfoPanel()->findChild<QWidget *>(QStringLiteral("exifList"));
    if (!list)
        return found;
    // Counts layout rows, not labels: the gaps between the lines are rows too.
    found.rows = static_cast<const TableLayout *>(list->layout())->rowCount();
    for (const QLabel *label : list->findChildren<QLabel *>()) {
        found.lines << label->text();
        found.plainText = found.plainText && label->textFormat() == Qt::PlainText;
    }
    return found;
}

bool standaloneViewIsGrey(const QColor &colour)
{
    // Scaling and JPEG can shift a channel slightly, so neighbouring channels may differ by 2.
    // (100, 102, 101) still counts as grey.
    return std::abs(colour.red() - colour.green()) <= 2 && std::abs(colour.green() - colour.blue()) <= 2;
}

// The view on a plain window of its own, in the production edition, over a small project.
class StandaloneTDImageEditorTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Must come before the view is built, because the edition decides what the tool bar
        // receives on construction.
        AppState::setProductionEditionForTests(true);
        kit = std::make_unique<test::EditorTestProject>(QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"},
                                                        QSize(300, 200));
        host = std::make_unique<QWidget>();
        host->resize(1100, 700);
        // The host window is the parent and deletes the view, which is why the fixture keeps just
        // a plain pointer to it.
        view = new StandaloneTDImageEditor(host.get());
        view->resize(1100, 700);
        view->setProject(kit->project.get());
    }
    void TearDown() override
    {
        // The hooks are set for the pane class, not for one view, so they are cleared to keep them
        // out of the next test.
        ImageDisplayPane::setScaleJobHooks({});
        // The order matters: the view lets go of the project, then the host deletes the view, and
        // only then is the project destroyed.
        view->setProject(nullptr);
        host.reset();
        kit.reset();
        ProjectFixture::TearDown();
    }

    ImageEditor::ImageList images(const std::vector<int> &indexes) const
    {
        // Keeps the order given, so {3, 0, 1} yields the fourth image first. The indexes must lie
        // within the kit's four images.
        ImageEditor::ImageList list;
        for (int index : indexes)
            list.push_back(kit->images[std::size_t(index)]);
        return list;
    }

    std::unique_ptr<test::EditorTestProject> kit;
    std::unique_ptr<QWidget> host;
    StandaloneTDImageEditor *view = nullptr;
};

TEST_F(StandaloneTDImageEditorTest, TheToolBarStandsInItsOrderAndGivesTheInformationButtonsPlaceToThePanel)
{
    struct Case
    {
        bool production;
        QStringList information;
    };
    // The production edition has no information button in the bar. In the other edition the button
    // and its gap stand just before the selector.
    for (const Case &c : {Case{true, {}}, Case{false, {"information", "gap 2x1"}}}) {
        SCOPED_TRACE(c.production ? "production edition" : "other edition");
        AppState::setProductionEditionForTests(c.production);
        QWidget window;
        StandaloneTDImageEditor built(&window);
        auto *bar = built.findChild<QToolBar *>(QStringLiteral("editorToolBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isMovable());
        EXPECT_FALSE(bar->isFloatable());
        ImageNavigation *nav = built.getImageNav();
        // Lets the walk print these widgets under readable names, recognised by pointer.
        const std::map<const QWidget *, QString> named = {{nav->getPreviousButton(), QStringLiteral("previous")},
                                                          {nav->getNextButton(), QStringLiteral("next")},
                                                          {nav->getInfoButton(), QStringLiteral("information")},
                                                          {nav->getImageSelector(), QStringLiteral("selector")}};
        // The bar is compared as one list, gaps and separators included, so a swapped, missing or
        // additional item fails the test.
        const QStringList expected = QStringList{"gap 225x1",
                                                 "previous",
                                                 "|",
                                                 "next",
                                                 "|",
                                                 "Image display size",
                                                 "|",
                                                 "Open Image In External Editor",
                                                 "gap 7x1",
                                                 "Rotate image left",
                                                 "gap 7x1",
                                                 "Rotate image right",
                                                 "gap 7x1",
                                                 "Move image to trash group",
                                                 "gap 7x3",
                                                 "Compare images full screen",
                                                 "gap 7x3"}
                                     + c.information + QStringList{"selector", "gap 10x1"};
        EXPECT_EQ(test::walkToolBar(*bar, named), expected);

        for (QAction *action : bar->actions()) {
            if (QWidget *control = bar->widgetForAction(action)) {
                // With this policy a click on a tool bar control does not take the keyboard focus
                // away from where it was.
                EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->toolTip().toStdString();
            }
        }
        const auto *compare = built.findChild<QToolButton *>(QStringLiteral("compareButton"));
        EXPECT_EQ(compare->height(), 20);
        // The text is measured with the button's own font, so the check holds on machines with
        // different fonts; 40 is the least width in any case.
        EXPECT_GE(compare->width(), std::max(40, compare->fontMetrics().horizontalAdvance(compare->text())))
            << "the label is not cut";
        EXPECT_EQ(nav->getImageSelector()->minimumSize(), QSize(55, 20));
        EXPECT_EQ(nav->getImageSelector()->maximumSize(), QSize(450, 25));
        EXPECT_EQ(built.getOrderDisplay(), nullptr) << "no ordering panels";
        EXPECT_EQ(built.findChild<QAbstractButton *>(QStringLiteral("previewCrop")), nullptr)
            << "no crop panel";
    }
}

TEST_F(StandaloneTDImageEditorTest, TheExifPanelListsEveryTagAsStoredAndInPlainText)
{
    struct Case
    {
        const char *name;
        QMap<QString, QString> exif;
        QStringList lines;
    };
    // The map sorts by key, so Model, Artist, Make come out as Artist, Make, Model. An empty value
    // still gets its line, and markup must appear as typed.
    const std::vector<Case> cases = {
        {"tags with an empty value and markup",
         {{"Model", "<b>X100</b>"}, {"Artist", ""}, {"Make", "Norlith & Co"}},
         {"   Artist: ", "   Make: Norlith & Co", "   Model: <b>X100</b>"}},
        {"no EXIF", {}, {}},
    };
    view->setImageList(kit->images);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tags are changed before the image is set. In the second case the same image is set
        // again with its tags gone, so the panel has to be filled anew even though the image is
        // the same.
        test::giveExif(*kit->images[1], c.exif);
        view->setImageData(kit->images[1]);
        const StandaloneViewExifList shown = standaloneViewExifList(*view);
        EXPECT_EQ(shown.lines, c.lines);
        // Two rows per line and two lines beyond the tags: three tags give 2 * (3 + 2) = 10 rows,
        // none gives 4.
        EXPECT_EQ(shown.rows, 2 * (int(c.exif.size()) + 2)) << "a 15-pixel line and a 2-pixel gap each";
        EXPECT_TRUE(shown.plainText);
    }
    test::giveExif(*kit->images[2], {});
    view->setImageData(kit->images[2]);
    EXPECT_EQ(standaloneViewExifList(*view).rows, 4) << "the panel follows the image shown";
}

TEST_F(StandaloneTDImageEditorTest, CompareTakesTheCurrentAndTheNextImageOrTheLastAlone)
{
    view->setImageList(kit->images);
    struct Case
    {
        int shown;
        std::initializer_list<int> compared;
    };
    // With four images, position 0 pairs with 1 and position 2 with 3. Position 3 has no successor
    // and stands alone; it does not wrap round to the first.
    for (const Case &c : {Case{0, {0, 1}}, Case{2, {2, 3}}, Case{3, {3}}}) {
        SCOPED_TRACE(c.shown);
        view->setImageData(kit->images[std::size_t(c.shown)]);
        EXPECT_EQ(view->getImageNav()->getCompareImages(view->getImageData()), images(c.compared));

        // "Compare" opens the full-screen view over them, one pane each.
        test::click(view->findChild<QToolButton *>(QStringLiteral("compareButton")));
        // The compare view is a window of its own, so it is sought among the application's
        // top-level widgets and not below the view.
        std::vector<QWidget *> frames;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("compareImages") && window->isVisible())
                frames.push_back(window);
        }
        ASSERT_EQ(frames.size(), 1u);
        // value(0) gives null for a window without children, and the cast passes null on, so the
        // next line reports both a missing and a wrong child.
        const auto *compare = dynamic_cast<ImageCompare *>(frames[0]->findChildren<QWidget *>().value(0));
        ASSERT_NE(compare, nullptr);
        const std::vector<ImageCompare::DisplayPanel *> panes = compare->getShownPanes();
        ASSERT_EQ(panes.size(), c.compared.size());
        for (std::size_t at = 0; at < panes.size(); ++at)
            EXPECT_EQ(panes[at]->getImageData(), images(c.compared)[at]);
        // Closes this case's window, or the next case would find two frames and fail its count.
        delete frames[0];
    }
}

TEST_F(StandaloneTDImageEditorTest, ACompositeSwitchesTheExternalEditorOffAndTheNextImageOn)
{
    kit->images[1]->setIsCompositeImage(true);
    view->setImageList(kit->images);
    auto *button = view->findChild<QToolButton *>(QStringLiteral("externalEditorButton"));
    struct Case
    {
        int shown;
        bool enabled;
    };
    // The middle image is the composite. Going on to the third shows that the button comes back
    // and does not stay off.
    for (const Case &c : {Case{0, true}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.shown);
        view->setImageData(kit->images[std::size_t(c.shown)]);
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }
    // A view switched off and on again keeps the button as the image asks.
    view->setImageData(kit->images[1]);
    // The empty list switches the view off. The list after it starts with the composite, so
    // switching on again must not simply enable the button.
    view->setImageList({});
    view->setImageList(images({1, 2}));
    EXPECT_EQ(view->getImageData(), kit->images[1]);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(StandaloneTDImageEditorTest, TheSameListAgainKeepsTheImageAndItsPicture)
{
    view->setImageList(kit->images);
    view->setImageData(kit->images[2]);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    const ImageDisplayPane *pane = view->getImagePane();
    // A picture has to be on display before the list is set again; otherwise the last check would
    // have nothing to lose.
    ASSERT_TRUE(test::waitUntil([pane] { return !pane->getDisplayedImage().isNull(); }));

    // Here the list comes from the project, not from the kit, yet it holds the same images, so the
    // view must treat it as unchanged.
    view->setImageList(kit->project->getList());
    EXPECT_EQ(view->getImageData(), kit->images[2]);
    // Checked right after the call, with no event handling in between, so a picture dropped and
    // loaded again later would be caught.
    EXPECT_FALSE(pane->getDisplayedImage().isNull()) << "the picture was not dropped for a reload";
}

TEST_F(StandaloneTDImageEditorTest, APendingIndexPicksTheImageOfTheNextListClampedToItsEnd)
{
    struct Case
    {
        const char *name;
        int pending; // the position in the first list whose image is trashed; -1 none
        std::vector<int> next;
        int shown;
    };
    // Position 3 is beyond a list of two and is pulled back to its last entry, image 1. Position 1
    // in {0, 2, 3} is image 2, the one that moved up into the gap. Without a position the first
    // entry is taken.
    const std::vector<Case> cases = {
        {"past the end", 3, {0, 1}, 1},
        {"inside", 1, {0, 2, 3}, 2},
        {"none", -1, {2, 3}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setImageList(kit->images);
        if (c.pending >= 0)
            view->setSelectedImageForTrashReset(kit->images[std::size_t(c.pending)]);
        view->setImageList(images(c.next));
        EXPECT_EQ(view->getImageData(), kit->images[std::size_t(c.shown)]);
        // The index is spent: a further list starts at its first image.
        view->setImageList(images({3, 0, 1}));
        // Image 3 leads this list. A position left over from the trashing would have picked a
        // later entry instead.
        EXPECT_EQ(view->getImageData(), kit->images[3]);
    }
}

TEST_F(StandaloneTDImageEditorTest, ThePaneShowsTheBlackAndWhiteProxyOnlyForABlackAndWhiteMask)
{
    // Counts the scale jobs that ended with a stored picture. It is atomic because the hook may be
    // called from the thread of the job.
    std::atomic<int> stored{0};
    ImageDisplayPane::setScaleJobHooks({{}, [&stored](quint64, bool done) {
                                            if (done)
                                                ++stored;
                                        }});
    view->setImageList(kit->images);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ImageDisplayPane *pane = view->getImagePane();
    ASSERT_NE(dynamic_cast<StandaloneTDImageEditor::NorlithImageDisplayPane *>(pane), nullptr);
    struct Case
    {
        const char *name;
        bool blackAndWhite;
        bool sepia;
        bool grey;
    };
    // Black and white wins when both flags are set. Sepia alone must leave the picture in its
    // proxy colour.
    const std::vector<Case> cases = {
        {"plain mask", false, false, false},
        {"black and white", true, false, true},
        // No sepia preview in the production edition.
        {"sepia", false, true, false},
        {"both", true, true, true},
    };
    const std::shared_ptr<CropSet> crop = kit->images[0]->getCropSets().first();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        crop->setIsBlackAndWhite(c.blackAndWhite);
        crop->setIsSepia(c.sepia);
        // A new cropper per case makes the changed mask the current one, as the next line checks;
        // the picture shown depends on it.
        pane->addCropSetCropper(std::make_unique<CropSetCropper>(pane, crop, &pane->cropperEditor(), 1.5));
        ASSERT_EQ(view->getCurrentCropSet(), crop);
        // Read before the update, so the wait below is satisfied only by a job that finishes after
        // this point and not by one of the case before.
        const int before = stored.load();
        pane->update();
        ASSERT_TRUE(test::waitUntil([&] { return stored.load() > before; })) << "the scale job stores its picture";
        const QImage shown = pane->getDisplayedImage();
        ASSERT_FALSE(shown.isNull());
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_EQ(standaloneViewIsGrey(centre), c.grey) << centre.name().toStdString();
        if (!c.grey) {
            // Compares with the colour the kit gave the first image's proxy, allowing 12 per
            // channel for compression and scaling. This rules out a wrong tint as well as a grey
            // picture.
            const QColor proxy = test::EditorTestProject::proxyColour(0);
            EXPECT_NEAR(centre.red(), proxy.red(), 12);
            EXPECT_NEAR(centre.blue(), proxy.blue(), 12);
        }
    }
}

TEST_F(StandaloneTDImageEditorTest, TheCropMaskCallsOfTheEditorChangeNothing)
{
    view->setImageList(kit->images);
    const std::shared_ptr<ImageData> image = kit->images[0];
    const std::shared_ptr<CropSet> crop = image->getCropSets().first();
    // The calls run one after another on the same view, so a change left behind by one would also
    // show in the checks after the next.
    const std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"addCropSet", [&] { view->addCropSet(); }},
        {"setCurrentCropSet with a mask", [&] { view->setCurrentCropSet(crop); }},
        {"setCurrentCropSet with an index", [&] { view->setCurrentCropSet(0); }},
        {"updateCropSetList", [&] { view->updateCropSetList(0); }},
        {"updateCropSetButtons", [&] { view->updateCropSetButtons(); }},
        {"checkSizeResolutions", [&] { view->checkSizeResolutions(); }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        // The image starts with a single mask. Together the three checks say that no mask was
        // added, none became current and no message was shown.
        EXPECT_EQ(image->getCropSets().size(), 1);
        EXPECT_EQ(view->getCurrentCropSet(), nullptr);
        EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u);
    }
}

// The main window of the production edition with an editor project open.
class StandaloneTDImageEditorMainTest : public test::ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        // Set before a test opens its project, since the edition decides which editor the
        // Edit/Order tab gets.
        AppState::setProductionEditionForTests(true);
    }

    // Null when the tab holds some other editor, which the first test below checks before it uses
    // the view.
    StandaloneTDImageEditor *view() const { return dynamic_cast<StandaloneTDImageEditor *>(editor()); }
};

TEST_F(StandaloneTDImageEditorMainTest, ANewUserReachesTheViewFromTheMainWindowAndStepsWithTheArrows)
{
    const test::QtThreadWarnings warnings;
    const int violations = GuiThreadCheck::violationCount();
    // Gives tags to the second image alone, so the panel's contents reveal whether it follows the
    // steps.
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg", "2.jpg"}, [](test::EditorTestProject &made) {
        test::giveExif(*made.images[1], {{"Make", "Norlith"}});
    }));
    ASSERT_NE(view(), nullptr) << "the Edit/Order tab holds the production view";
    EXPECT_EQ(tabs()->tabText(tabs()->indexOf(view())), "Edit/Order");

    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Edit/Order")));
    ASSERT_EQ(shownIndex(), 0);
    // The key goes to the main window and not to the view, so this also tests that the window
    // passes it on.
    QTest::keyClick(&window(), Qt::Key_Right);
    // The step may need events to be handled first, so the new position is waited for.
    ASSERT_TRUE(test::waitUntil([this] { return shownIndex() == 1; })) << "shows " << shownIndex();
    EXPECT_EQ(standaloneViewExifList(*view()).lines, QStringList{"   Make: Norlith"});
    QTest::mouseClick(view()->getImageNav()->getNextButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([this] { return shownIndex() == 2; })) << "shows " << shownIndex();
    // Four rows is the list without tags: the line of the image before has gone.
    EXPECT_EQ(standaloneViewExifList(*view()).rows, 4);
    QTest::keyClick(&window(), Qt::Key_Left);
    EXPECT_TRUE(test::waitUntil([this] { return shownIndex() == 1; })) << "shows " << shownIndex();
    EXPECT_TRUE(view()->isEnabled());
    // The navigation must agree with the view after steps by both key and button.
    EXPECT_EQ(view()->getImageNav()->getImageData(), kit->images[1]);

    EXPECT_EQ(warnings.seen(), 0);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violations);
}

TEST_F(StandaloneTDImageEditorMainTest, DeleteTrashesTheShownImage)
{
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg", "2.jpg"}));
    // Starts from the middle image, so there is a neighbour on either side and the choice between
    // them is visible.
    edit(kit->images[1]);
    QTest::keyClick(&window(), Qt::Key_Delete);
    ASSERT_TRUE(test::waitUntil([this] { return kit->images[1]->isTrash(); }));
    // The trashed image's place is taken by the one after it, so the view moves on to the third
    // and not back to the first.
    EXPECT_TRUE(test::waitUntil([this] { return shownIndex() == 2; })) << "shows " << shownIndex();
}

TEST_F(StandaloneTDImageEditorMainTest, ADoubleClickOnThePictureGoesToTheLightTable)
{
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg", "2.jpg"}));
    edit(kit->images[2]);
    // Switched on beforehand, so the final check proves that the double click switched it off.
    view()->setCheckRes(true);
    QTest::mouseDClick(view()->getImagePane(), Qt::LeftButton);
    LightTablePanel *lightTable = ImageMain::getLightTablePanel();
    EXPECT_EQ(tabs()->currentWidget(), lightTable);
    // The light table selects exactly the image that was being edited.
    EXPECT_EQ(lightTable->getSelectedImages(), ImageEditor::ImageList{kit->images[2]});
    EXPECT_FALSE(view()->getCheckRes());
}

} // namespace
} // namespace orvella
