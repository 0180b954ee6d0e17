/*
 * Drives the album light table and the panel around it as a user would, with mouse and key events,
 * and checks the selection, the scroll bar, the pop-up and the messages that follow. A test first
 * calls openProject, which fills m_project and m_images, and then showPanel, which builds the
 * window that strip() and the other helpers reach through m_panel. Dialogs are answered by a
 * scripted user, which also records what was shown, so answers must be set before the action that
 * asks. Most checks compare positions in the strip, which match m_images only while no composite
 * is hidden and the shown group holds the images in project order.
 */
#include "albumdesigner/AlbumLightTable.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "base/settings/ImagePreferences.h"
#include "image/ImageData.h"
#include "lighttable/ImageCompare.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "shell/ImageMain.h"
#include "widgets/OvComboBox.h"

#include "shell/MainWindowFixture.h"
#include "support/RecordEvents.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <numeric>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The album light table in a plain window of its own over a project of the main window: images
// named img_01.jpg on, except those the test names otherwise; the user group Kids (empty).
class AlbumLightTableTest : public test::MainWindowFixture
{
protected:
    // Compare views and the panel's window go before the base fixture takes down the main window.
    // m_owner is a QPointer, so when a test has already deleted the window this deletes null,
    // which does nothing.
    void TearDown() override
    {
        ImageCompare::closeAll();
        delete m_owner.data();
        test::MainWindowFixture::TearDown();
    }

    // Opens a project of that many images; composites and other names by position (from 0).
    void openProject(int count, const std::vector<int> &composites = {}, const std::map<int, QString> &names = {})
    {
        // The column width of 130 that the tests expect goes with this thumbnail size, so it is
        // set before anything is built.
        ImagePreferences::setThumbSize(100);
        start();
        m_project = newProject(QStringLiteral("Album Light Table"));
        ASSERT_TRUE(m_project);
        for (int i = 0; i < count; ++i) {
            // Position 0 becomes img_01.jpg and position 24 img_25.jpg, as the number is padded to
            // two digits; a position found in the map takes its name from there instead.
            const auto named = names.find(i);
            const QString name = named != names.end() ? named->second
                                                      : QStringLiteral("img_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
            auto image = std::make_shared<ImageData>(m_project->getProjectDir(), name,
                                                     QStringLiteral("/photos/") + name, 7, m_project.get());
            // Each image gets an ID of its own from its position: 2000, 2001 and so on.
            image->setImageID(QString::number(2000 + i));
            image->setIsCompositeImage(std::find(composites.begin(), composites.end(), i) != composites.end());
            m_project->addImage(image);
            // Kept in the order of adding, so that m_images[i] is the image at position i, counted
            // from 0.
            m_images.push_back(image);
        }
        m_project->addGroup(QStringLiteral("Kids"));
        ASSERT_TRUE(openOnWorker(m_project).isNull());
    }

    // The panel in a plain window 600 x 190, shown.
    AlbumLightTablePanel &showPanel(bool showComposites, bool active = true)
    {
        // The panel is created as a child of this window, so deleting m_owner deletes the panel
        // too and leaves m_panel dangling until the next call.
        m_owner = new QWidget;
        m_owner->setWindowTitle(QStringLiteral("Owner"));
        auto *layout = new QVBoxLayout(m_owner);
        m_panel = new AlbumLightTablePanel(m_owner, {}, showComposites, m_owner);
        m_panel->setActive(active);
        layout->addWidget(m_panel);
        // Small on purpose: twelve columns of 130 need 1560 pixels and must scroll, and the pane
        // ends up lower than a full cell.
        m_owner->resize(600, 190);
        m_owner->show();
        // Geometry and focus count only once the window is on screen; the helpers click at
        // positions taken from the laid out table.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_owner));
        QApplication::setActiveWindow(m_owner);
        QCoreApplication::processEvents();
        return *m_panel;
    }

    AlbumLightTable &strip() const { return *m_panel->getLightTable(); }

    QPoint cellCentre(int index) const
    {
        // visualRect answers in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the table itself.
        return strip().visualRect(strip().model()->index(0, index)).center();
    }
    void press(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(strip().viewport(), Qt::LeftButton, modifiers, cellCentre(index));
    }
    // Gives positions among the images the strip shows, in the order getSelectedImages returns
    // them. With composites hidden, these positions differ from those in m_images. Sort the result
    // where the order is not what the test is about.
    std::vector<int> selectedIndexes() const
    {
        std::vector<int> indexes;
        const LightTable::ImageList &shown = strip().getImages();
        for (const LightTable::ImagePtr &image : strip().getSelectedImages())
            indexes.push_back(int(std::find(shown.begin(), shown.end(), image) - shown.begin()));
        return indexes;
    }

    // The pop-up a right press on the strip opens, and one of its items chosen by a click.
    QMenu *openPopUp(int index = 0)
    {
        // Press and release are sent one by one at the cell's centre, then the menu is awaited as
        // the application's active pop-up, because nothing here hands it over directly. The result
        // is null if none came, so callers assert on it.
        QTest::mousePress(strip().viewport(), Qt::RightButton, {}, cellCentre(index));
        QTest::mouseRelease(strip().viewport(), Qt::RightButton, {}, cellCentre(index));
        EXPECT_TRUE(test::waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }));
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    static QStringList itemTexts(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts << action->text();
        return texts;
    }
    // Clicks in the middle of the item's rectangle instead of triggering the action, so the menu
    // takes the same path as for a user. A text that is not offered fails the test without a
    // click.
    static void choose(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    // Finds the entry of the group, then walks to it by keys: Home to entry 0 and one Down per
    // step, so entry 2 takes Home, Down, Down. This way the panel hears of the change as it would
    // from a user. The entries passed on the way may be selected for a moment.
    void chooseGroup(ImageGroup *wanted)
    {
        OvComboBox &selector = *m_panel->getGroupSelector();
        for (int at = 0; at < selector.count(); ++at) {
            if (ProjectGroupWidgets::groupAt(selector, at) == wanted) {
                selector.setFocus();
                QTest::keyClick(&selector, Qt::Key_Home);
                for (int step = 0; step < at; ++step)
                    QTest::keyClick(&selector, Qt::Key_Down);
                return;
            }
        }
        ADD_FAILURE() << "the selector does not offer the group";
    }

    static std::vector<test::ScriptedUser::Shown> shownTitled(const QString &title)
    {
        return test::ScriptedUser::current().shownTitled(title);
    }
    static bool waitForMessage(const QString &title)
    {
        return test::waitUntil([&] { return !shownTitled(title).empty(); });
    }
    // Looks through all widgets of the application and counts by type. Hidden widgets are in that
    // list too, so a closed view counts until it is destroyed.
    static int openCompareViews()
    {
        int views = 0;
        for (QWidget *widget : QApplication::allWidgets())
            views += qobject_cast<QWidget *>(widget) && dynamic_cast<ImageCompare *>(widget) ? 1 : 0;
        return views;
    }

    std::shared_ptr<ImageProject> m_project;
    // Everything openProject has added, including composites the strip leaves out. Clear it before
    // opening a second project in one test, or the positions no longer fit.
    std::vector<std::shared_ptr<ImageData>> m_images;
    // Turns null by itself when a test deletes the window early, which keeps the delete in
    // TearDown valid.
    QPointer<QWidget> m_owner;
    // Belongs to m_owner through the widget tree; never delete it here.
    AlbumLightTablePanel *m_panel = nullptr;
};

TEST_F(AlbumLightTableTest, OneColumnPerImageInOneRowEvenForAnEmptyGroup)
{
    openProject(12);
    showPanel(false);
    EXPECT_EQ(strip().model()->rowCount(), 1);
    EXPECT_EQ(strip().model()->columnCount(), 12);
    // The strip asks for its full width, 1560 pixels, and leaves the scrolling to the pane around
    // it.
    EXPECT_EQ(strip().sizeHint().width(), 12 * 130);
    EXPECT_EQ(strip().columnWidth(0), 130);
    EXPECT_EQ(strip().imageAt(0, 11), m_images[11]);
    EXPECT_GT(m_panel->getScrollPane()->horizontalScrollBar()->maximum(), 0);

    // An empty group still has its one row, but no columns and therefore no width.
    chooseGroup(m_project->getGroupObjectByName(QStringLiteral("Kids")));
    EXPECT_EQ(strip().model()->rowCount(), 1);
    EXPECT_EQ(strip().model()->columnCount(), 0);
    EXPECT_EQ(strip().sizeHint().width(), 0);
}

// The panel is lower than a full cell: the row gives up its empty margins so the names at the
// cells' bottoms stay in the pane that has no scroll bar down.
TEST_F(AlbumLightTableTest, TheWholeRowShowsInAPaneLowerThanACell)
{
    openProject(3);
    showPanel(false);
    QScrollArea *pane = m_panel->getScrollPane();
    // Without this precondition the checks below would pass without the row having had to shrink.
    ASSERT_LT(pane->viewport()->height(), strip().look().getCellSize());
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(strip().rowHeight(0), pane->viewport()->height());
    EXPECT_EQ(strip().sizeHint().height(), pane->viewport()->height());
}

// Choosing a group switches the strip, images added to that group later appear in it, and a group
// added to the project appears in the selector without disturbing the choice.
TEST_F(AlbumLightTableTest, TheStripFollowsTheSelectedGroupAndTheProjectsGroups)
{
    openProject(4);
    showPanel(false);
    ImageGroup *kids = m_project->getGroupObjectByName(QStringLiteral("Kids"));
    chooseGroup(kids);
    ASSERT_EQ(m_panel->getSelectedGroup(), kids);
    EXPECT_EQ(strip().getGroup(), kids);
    kids->addImages({m_images[3], m_images[1]});
    ASSERT_TRUE(test::waitUntil([this] { return strip().getImages().size() == 2; }));
    // The group's own order counts: image 3 was added before image 1 and stays in front of it.
    EXPECT_EQ(strip().getImages(), LightTable::ImageList({m_images[3], m_images[1]}));

    m_project->addGroup(QStringLiteral("Pets"));
    ImageGroup *pets = m_project->getGroupObjectByName(QStringLiteral("Pets"));
    // The new entry is awaited, since the check after it is meaningful only once the selector has
    // been refilled.
    ASSERT_TRUE(test::waitUntil([this, pets] {
        OvComboBox &selector = *m_panel->getGroupSelector();
        for (int at = 0; at < selector.count(); ++at) {
            if (ProjectGroupWidgets::groupAt(selector, at) == pets)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(m_panel->getSelectedGroup(), kids) << "the refilled selector keeps its group";
    EXPECT_EQ(strip().getImages().size(), 2u);
}

// A project that was only constructed offers no groups, so the selector is empty and the selected
// group is null. The panel has to cope with that state and recover when an opened project is set.
TEST_F(AlbumLightTableTest, AProjectNeverReadShowsNothingUntilAReadOneComes)
{
    openProject(3);
    showPanel(false);
    const QTemporaryDir folder;
    ImageProject unread(folder.path());
    m_panel->setProject(&unread);
    EXPECT_EQ(m_panel->getGroupSelector()->count(), 0);
    EXPECT_EQ(m_panel->getSelectedGroup(), nullptr);
    EXPECT_TRUE(strip().getImages().empty());
    // Called directly while no group is selected: both must accept the null group and leave the
    // strip empty.
    m_panel->groupChanged();
    m_panel->loadGroups();
    EXPECT_TRUE(strip().getImages().empty());

    // Also takes the panel off the local project, which is destroyed at the end of this test,
    // while the panel lives until TearDown.
    m_panel->setProject(m_project.get());
    EXPECT_EQ(strip().getImages().size(), 3u);
}

TEST_F(AlbumLightTableTest, CompositesAreLeftOutUnlessShown)
{
    const struct
    {
        bool showComposites;
        // Three of the ten images are composites, so 7 remain when they are left out and all 10
        // when they are shown.
        int shown;
    } cases[] = {{false, 7}, {true, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.showComposites);
        openProject(10, {1, 4, 8});
        showPanel(c.showComposites);
        EXPECT_EQ(strip().model()->columnCount(), c.shown);
        const bool anyComposite = std::any_of(strip().getImages().begin(), strip().getImages().end(),
                                              [](const auto &image) { return image->isCompositeImage(); });
        EXPECT_EQ(anyComposite, c.showComposites);
        // Each case opens a project of its own. The window goes first, then the images, since the
        // next openProject appends and its first image would otherwise sit at index 10, and
        // finally the session is stopped so that it can start again.
        delete m_owner.data();
        m_images.clear();
        stop();
    }
}

// A Shift press outside the selection fills the gap up to the pressed image; a press inside it
// changes nothing and does not shrink it.
TEST_F(AlbumLightTableTest, ShiftPressExtendsTheSelectionOutwardOnly)
{
    const struct
    {
        int shiftPressed; // from 1
        // The pressed number counts from 1 and the selected ones from 0. From 4, 5, 6, pressing
        // number 2 (index 1) gives 1 to 6, number 6 (index 5) lies inside, and number 9 (index 8)
        // gives 4 to 8.
        std::vector<int> selected;
    } cases[] = {{2, {1, 2, 3, 4, 5, 6}}, {6, {4, 5, 6}}, {9, {4, 5, 6, 7, 8}}};
    openProject(10);
    showPanel(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shiftPressed);
        // The plain press drops what the previous case selected, so each case starts from the same
        // three images.
        press(4);
        press(5, Qt::ControlModifier);
        press(6, Qt::ControlModifier);
        ASSERT_EQ(selectedIndexes(), std::vector<int>({4, 5, 6}));
        press(c.shiftPressed - 1, Qt::ShiftModifier);
        std::vector<int> selected = selectedIndexes();
        // Only the set of images matters here, not the order in which Shift added them.
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(AlbumLightTableTest, PlainReleasesSelectTheImageUnderThePointerOrNothing)
{
    openProject(3);
    showPanel(false);
    press(0);
    press(2, Qt::ControlModifier);
    press(1, Qt::ControlModifier);
    ASSERT_EQ(selectedIndexes().size(), 3u);
    // Image 1 is already one of the three selected, and still a plain click reduces the selection
    // to it alone.
    press(1);
    EXPECT_EQ(selectedIndexes(), std::vector<int>({1}));
    press(2, Qt::ControlModifier);
    ASSERT_EQ(selectedIndexes().size(), 2u);

    // Right of the last thumbnail the strip is empty.
    const QPoint beside(3 * 130 + 40, cellCentre(0).y());
    // The point is at x = 430, behind three columns of 130. It must still lie within the strip, or
    // the click would not test the strip's empty part.
    ASSERT_LT(beside.x(), strip().width());
    QTest::mouseClick(strip().viewport(), Qt::LeftButton, {}, beside);
    EXPECT_TRUE(strip().getSelectedImages().empty());
}

TEST_F(AlbumLightTableTest, FindSelectsTheFirstNameHoldingTheTextInAnyCase)
{
    const struct
    {
        // Case is ignored and the first match wins: dsc finds DSC_0001.JPG at position 2, not
        // dsc_0002.jpg at 3. The text may stand anywhere in the name, as _05 does in img_05.jpg at
        // position 4.
        QString typed;
        int found; // -1: not found
    } cases[] = {{QStringLiteral("dsc"), 2}, {QStringLiteral(""), 0}, {QStringLiteral("_05"), 4},
                 {QStringLiteral("nowhere"), -1}};
    openProject(6, {}, {{2, QStringLiteral("DSC_0001.JPG")}, {3, QStringLiteral("dsc_0002.jpg")}});
    showPanel(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new scripted user for each case, so the messages looked up below belong to this
        // search.
        test::ScriptedUser::install()->answer(QStringLiteral("Find Image"), {0, false, c.typed});
        // Starts from the last image, which no case finds. A successful search must therefore move
        // the selection, and a failed one must leave it at 5.
        press(5);
        QTest::keyClick(strip().viewport(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(waitForMessage(QStringLiteral("Find Image")));
        EXPECT_EQ(shownTitled(QStringLiteral("Find Image")).front().message.text,
                  QStringLiteral("Please enter an image name to find:"));
        if (c.found >= 0) {
            EXPECT_EQ(selectedIndexes(), std::vector<int>({c.found}));
            continue;
        }
        ASSERT_TRUE(waitForMessage(QStringLiteral("Image Not Found")));
        EXPECT_EQ(shownTitled(QStringLiteral("Image Not Found")).front().message.text,
                  QStringLiteral("Sorry, your image was not found."));
        EXPECT_EQ(selectedIndexes(), std::vector<int>({5}));
    }
}

TEST_F(AlbumLightTableTest, FindScrollsByThePositionAmongTheNonComposites)
{
    openProject(40, {}, {{29, QStringLiteral("wanted.jpg")}});
    showPanel(false);
    QScrollBar *bar = m_panel->getScrollPane()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    test::ScriptedUser::current().answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("wanted")});
    m_panel->findImage();
    // wanted.jpg is the 30th image, and the bar is expected four places before it: 26 of 40, or 65
    // percent of the maximum, with the fraction cut off.
    EXPECT_EQ(bar->value(), int(double(bar->maximum()) * 26.0 / 40.0));

    // The first answer named the other image, so a new user with a new answer takes over for the
    // second search.
    test::ScriptedUser::install()->answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("img_02")});
    m_panel->findImage();
    EXPECT_EQ(selectedIndexes(), std::vector<int>({1}));
    EXPECT_EQ(bar->value(), 0) << "before the fifth image the bar goes to its start";
}

// The scroll position is reckoned among non-composites, and this group has none. The image is
// still found and selected, but the bar goes to 0.
TEST_F(AlbumLightTableTest, FindInAGroupOfCompositesOnlyLeavesTheBarAtItsStart)
{
    std::vector<int> all(30);
    std::iota(all.begin(), all.end(), 0);
    openProject(30, all);
    showPanel(true);
    QScrollBar *bar = m_panel->getScrollPane()->horizontalScrollBar();
    // Moved to the middle first, so that a value of 0 at the end shows the search has set it.
    bar->setValue(bar->maximum() / 2);
    test::ScriptedUser::current().answer(QStringLiteral("Find Image"), {0, false, QStringLiteral("img_25")});
    m_panel->findImage();
    EXPECT_EQ(selectedIndexes(), std::vector<int>({24}));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(AlbumLightTableTest, TheKeysActOnlyWhileThePanelIsActive)
{
    const struct
    {
        bool active;
        QKeyCombination key;
        const char *title;
    } cases[] = {{true, Qt::ControlModifier | Qt::Key_F, "Find Image"},
                 {true, Qt::ControlModifier | Qt::Key_H, "Find Image"},
                 {true, Qt::ControlModifier | Qt::Key_G, "Find Image"},
                 {true, QKeyCombination(Qt::Key_F5), "Select images"},
                 {false, Qt::ControlModifier | Qt::Key_F, "Find Image"},
                 {false, QKeyCombination(Qt::Key_F5), "Select images"}};
    openProject(3);
    // Begins inactive; each case then sets the state it needs before the key is sent.
    showPanel(false, false);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.active ? " active" : " inactive"));
        test::ScriptedUser::install()->answer(QStringLiteral("Find Image"), {1, false, QString()});
        m_panel->setActive(c.active);
        QTest::keyClick(strip().viewport(), c.key.key(), c.key.keyboardModifiers());
        // An inactive panel can only be checked by the absence of a message, so queued events get
        // two rounds to bring one up before the count.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownTitled(QString::fromLatin1(c.title)).size(), c.active ? 1u : 0u);
    }
}

TEST_F(AlbumLightTableTest, CompareOpensOverTheSelectionByKeyAndDoubleClick)
{
    openProject(4);
    showPanel(false);
    // Two images are selected for F5, since without a selection the key leads to a message and not
    // to a view.
    press(1);
    press(2, Qt::ControlModifier);
    QTest::keyClick(strip().viewport(), Qt::Key_F5);
    EXPECT_EQ(openCompareViews(), 1);
    // The first view has to be gone before the double click, or the count of 1 below could not be
    // told from the old one.
    ImageCompare::closeAll();
    QCoreApplication::processEvents();

    // Image 3 is outside the selection made above; the double click has to open a view by itself.
    QTest::mouseDClick(strip().viewport(), Qt::LeftButton, {}, cellCentre(3));
    EXPECT_EQ(openCompareViews(), 1);
    EXPECT_TRUE(shownTitled(QStringLiteral("Select images")).empty());
}

// Without a selection, rotating and comparing explain themselves with a message, while Rename does
// nothing at all.
TEST_F(AlbumLightTableTest, ThePopUpsItemsAndTheirMessagesWithoutASelection)
{
    const struct
    {
        const char *item;
        const char *title;
        const char *text;
    } cases[] = {{"Rotate Left", "Select image(s)", "Please select image(s) to rotate."},
                 {"Rotate Right", "Select image(s)", "Please select image(s) to rotate."},
                 {"Compare Image(s)", "Select images", "Please select images to compare."}};
    openProject(3);
    showPanel(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        test::ScriptedUser::install();
        QMenu *menu = openPopUp();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(itemTexts(*menu),
                  QStringList({"Compare Image(s)", "Rotate Left", "Rotate Right", "Rename"}));
        // If the right press selected the image under the pointer, the items would act on it and
        // the messages would not appear.
        EXPECT_TRUE(strip().getSelectedImages().empty()) << "the right press selects nothing";
        choose(menu, QString::fromLatin1(c.item));
        ASSERT_TRUE(waitForMessage(QString::fromLatin1(c.title)));
        EXPECT_EQ(shownTitled(QString::fromLatin1(c.title)).front().message.text, QString::fromLatin1(c.text));
    }
    QMenu *menu = openPopUp();
    ASSERT_NE(menu, nullptr);
    choose(menu, QStringLiteral("Rename"));
    QCoreApplication::processEvents();
    // Neither form of the rename dialog may open, so both titles are looked for.
    EXPECT_EQ(test::findWindow(QStringLiteral("Rename Image")), nullptr);
    EXPECT_EQ(test::findWindow(QStringLiteral("Rename Images")), nullptr);
}

TEST_F(AlbumLightTableTest, RenameOpensTheDialogForOneOrSeveralImages)
{
    const struct
    {
        int selected;
        const char *title;
    } cases[] = {{1, "Rename Image"}, {2, "Rename Images"}};
    openProject(3);
    showPanel(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        press(0);
        // The first image is already selected by the plain press; Control adds the rest, which is
        // none for one image and image 1 for two.
        for (int i = 1; i < c.selected; ++i)
            press(i, Qt::ControlModifier);
        QMenu *menu = openPopUp();
        ASSERT_NE(menu, nullptr);
        choose(menu, QStringLiteral("Rename"));
        QWidget *dialog = test::waitForWindow(QString::fromLatin1(c.title));
        ASSERT_NE(dialog, nullptr);
        // The dialog hangs on the window around the panel, not on the panel itself.
        EXPECT_EQ(dialog->parentWidget(), m_owner.data());
        if (c.selected == 1) {
            EXPECT_EQ(dialog->size(), QSize(255, 130));
        }
        dialog->close();
        ASSERT_TRUE(test::waitForWindowGone(QString::fromLatin1(c.title)));
    }
}

TEST_F(AlbumLightTableTest, RotatingTurnsEverySelectedImage)
{
    openProject(3);
    showPanel(false);
    press(0);
    press(2, Qt::ControlModifier);
    const int before = test::rotationCount(*m_images[0]);
    // Opened over image 1, which is not selected: the rotation must go by the selection and leave
    // the image under the pointer alone.
    QMenu *menu = openPopUp(1);
    ASSERT_NE(menu, nullptr);
    choose(menu, QStringLiteral("Rotate Right"));
    // Only a change is required, not its direction. The count taken from image 0 serves for image
    // 1 as well, because no image has been turned at the start.
    EXPECT_NE(test::rotationCount(*m_images[0]), before);
    EXPECT_EQ(test::rotationCount(*m_images[2]), test::rotationCount(*m_images[0]));
    EXPECT_EQ(test::rotationCount(*m_images[1]), before);
}

TEST_F(AlbumLightTableTest, TheHighlightMarksAlbumImagesOnlyInTheAlbumDesigner)
{
    openProject(2);
    m_images[0]->setInAlbum(true);
    showPanel(false);
    // Image 0 is in the album, but this panel sits in a plain window, so there is no highlight.
    EXPECT_FALSE(strip().getShowHightlightBackground(*m_images[0]));

    ASSERT_NE(window().getAlbumMain(), nullptr);
    auto *designer = new FullScreenAlbumDesigner(&window(), *window().getAlbumMain());
    // Built directly and never activated, unlike in showPanel, which is what the isActive check
    // below relies on.
    auto *panel = new AlbumLightTablePanel(designer, {}, true, designer->centralWidget());
    EXPECT_TRUE(panel->getLightTable()->getShowHightlightBackground(*m_images[0]));
    EXPECT_FALSE(panel->getLightTable()->getShowHightlightBackground(*m_images[1]));
    EXPECT_FALSE(panel->isActive());
    // Takes the second panel with it, as a child of the central widget, while the main window it
    // was created for still exists.
    delete designer;
}

} // namespace
} // namespace orvella
