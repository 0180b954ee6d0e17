/*
 * Checks the editor's layout and its choice of images: tool bar, right column, ordering header,
 * compare list, and what is shown after a list changes or an image is trashed. The first fixture
 * puts an editor without a project on a bare window, so tests that need one build a kit themselves
 * and detach it from the editor before the kit goes out of scope. The list tests use the shared
 * editor fixture, with a light table panel beside the editor. Changes that arrive through events
 * are awaited by polling, not read right after the action.
 */
#include "editor/ImageEditor.h"

#include "editor/ImageDisplayPane.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"

#include "editor/ImageEditorFixture.h"
#include "editor/ToolBarWalk.h"
#include "support/CatalogueText.h"
#include "support/EditorTestProject.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"
#include "base/settings/ImagePreferences.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// An editor on a plain window of its own, as the main window holds it.
class ImageEditorViewTest : public test::ProjectFixture
{
protected:
    // The window is not shown here. Tests that ask isVisible or send keys show it themselves; the
    // others look at properties that hold on a hidden window too.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(1200, 800);
        editor = new ImageEditor(host.get());
        editor->resize(1200, 800);
    }
    void TearDown() override
    {
        // Deletes the editor along with its parent, while the base fixture is still up.
        host.reset();
        ProjectFixture::TearDown();
    }

    std::unique_ptr<QWidget> host;
    ImageEditor *editor = nullptr;
};

TEST_F(ImageEditorViewTest, TheToolBarStandsInItsOrderWithItsToolTipsAndKeepsTheFocusAway)
{
    auto *bar = editor->findChild<QToolBar *>(QStringLiteral("editorToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    ImageNavigation *nav = editor->getImageNav();
    // Gives these four controls fixed names for the walk, which describes the other entries by
    // tool tip or by gap size.
    const std::map<const QWidget *, QString> named = {{nav->getPreviousButton(), QStringLiteral("previous")},
                                                      {nav->getNextButton(), QStringLiteral("next")},
                                                      {nav->getInfoButton(), QStringLiteral("information")},
                                                      {nav->getImageSelector(), QStringLiteral("selector")}};
    // One comparison of the whole list covers order, separators, gaps and tool tips, so a new,
    // lost or moved entry fails here.
    EXPECT_EQ(test::walkToolBar(*bar, named),
              (QStringList{"gap 5x1",
                           "previous",
                           "|",
                           "next",
                           "|",
                           "Image display size",
                           "Open Image In External Editor",
                           "|",
                           "Rotate image left",
                           "Rotate image right",
                           "|",
                           "Move image to trash group",
                           "|",
                           "Compare images full screen",
                           "gap 7x3",
                           "information",
                           "gap 2x1",
                           "selector",
                           "gap 10x1"}));

    // A control without focus leaves the keyboard with whatever had it when the user clicks the
    // bar. The casts give the list one common element type, which the loop needs.
    for (const QWidget *control : {static_cast<const QWidget *>(nav->getPreviousButton()),
                                   static_cast<const QWidget *>(nav->getNextButton()),
                                   static_cast<const QWidget *>(nav->getInfoButton())})
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
    for (const char *name : {"zoomChooser", "trashButton"})
        EXPECT_EQ(editor->findChild<QWidget *>(QLatin1String(name))->focusPolicy(), Qt::NoFocus) << name;
    const QComboBox *selector = nav->getImageSelector();
    EXPECT_EQ(selector->minimumSize(), QSize(55, 20));
    EXPECT_EQ(selector->maximumSize(), QSize(450, 25));

    auto *zoom = editor->findChild<QComboBox *>(QStringLiteral("zoomChooser"));
    QStringList steps;
    for (int index = 0; index < zoom->count(); ++index)
        steps << zoom->itemText(index);
    EXPECT_EQ(steps, (QStringList{"Zoom To Fit", "50%", "100%", "200%", "400%"}));
    EXPECT_EQ(zoom->currentIndex(), 0);

    // The external editor opens the photo shown, and the compare view compares it; no ranking.
    EXPECT_TRUE(editor->findChild<QWidget *>(QStringLiteral("externalEditorButton"))->isEnabled());
    EXPECT_TRUE(editor->findChild<QWidget *>(QStringLiteral("compareButton"))->isEnabled());
    for (const QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
        if (button->text() == "Ranking") {
            // Asked relative to the bar: the window is hidden in this test, so isVisible would be
            // false for a shown button as well and prove nothing.
            EXPECT_FALSE(button->isVisibleTo(bar)) << "shown only in the projection edition";
        }
    }
}

TEST_F(ImageEditorViewTest, TheRightColumnHoldsItsPartsTopToBottom)
{
    auto *column = editor->findChild<QWidget *>(QStringLiteral("editorRightColumn"));
    ASSERT_NE(column, nullptr);
    std::vector<QWidget *> parts;
    for (int index = 0; index < column->layout()->count(); ++index) {
        // Spacers and nested layouts have no widget and are passed over, so the positions below
        // count real parts.
        if (QWidget *part = column->layout()->itemAt(index)->widget())
            parts.push_back(part);
    }
    // The crop panel, when there is one, heads the column (TheCropPanelHeadsTheRightColumn).
    if (!parts.empty() && parts.front()->objectName() != QLatin1String("orderingHeader"))
        parts.erase(parts.begin());
    // Fatal, because the indexing that follows would run past the end of a shorter list.
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0]->objectName(), "orderingHeader");
    EXPECT_EQ(parts[1], editor->getOrderDisplay()->getScrollPane());
    EXPECT_EQ(parts[2]->objectName(), "servicesToolBar");
    EXPECT_EQ(parts[3]->objectName(), "orderStripScroll");
    auto *grouping = qobject_cast<QLabel *>(parts[4]);
    ASSERT_NE(grouping, nullptr);
    EXPECT_EQ(grouping->text(), "<html><font size=+1><b>Grouping");
    EXPECT_EQ(parts[5], editor->findChild<ImageGroupDisplay *>());

    const auto *services = qobject_cast<QToolBar *>(parts[2]);
    EXPECT_FALSE(services->isMovable());
    EXPECT_EQ(test::walkToolBar(*services, {}),
              (QStringList{
                  "flexible gap", "Show lab image services", "flexible gap", "B&W", "Sep", "flexible gap"}));
    auto *servicesButton = editor->findChild<QPushButton *>(QStringLiteral("servicesButton"));
    EXPECT_EQ(servicesButton->text(), " Services ");
    EXPECT_TRUE(servicesButton->isEnabled());

    const auto *strip = qobject_cast<QScrollArea *>(parts[3]);
    EXPECT_EQ(strip->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(strip->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    auto *header = qobject_cast<QLabel *>(parts[0]->layout()->itemAt(0)->widget());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "<html><font size = +1><b>Ordering  </b></font><font size=-1>");
}

TEST_F(ImageEditorViewTest, TheCropPanelHeadsTheRightColumn)
{
    QAbstractButton *preview = editor->findChild<QAbstractButton *>(QStringLiteral("previewCrop"));
    if (!preview)
        FAIL() << "the editor has no crop panel";
    auto *column = editor->findChild<QWidget *>(QStringLiteral("editorRightColumn"));
    // The first layout item is the whole panel; the button may lie at any depth inside it, so
    // ancestry is tested and not direct parentage.
    QWidget *first = column->layout()->itemAt(0)->widget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isAncestorOf(preview));
}

TEST_F(ImageEditorViewTest, CompareTakesTheCurrentAndTheNextImageOrTheLastAlone)
{
    test::EditorTestProject kit({"a.jpg", "b.jpg", "c.jpg"});
    editor->setProject(kit.project.get());
    editor->setImageList(kit.images);
    struct Case
    {
        int shown;
        std::vector<int> compared;
    };
    // Image 0 is compared with 1, and image 1 with 2. Image 2 has no successor, so it stands
    // alone; the list does not wrap round to the first image.
    for (const Case &c : std::vector<Case>{{0, {0, 1}}, {1, {1, 2}}, {2, {2}}}) {
        SCOPED_TRACE(c.shown);
        editor->setImageData(kit.images[std::size_t(c.shown)]);
        ImageEditor::ImageList expected;
        for (int index : c.compared)
            expected.push_back(kit.images[std::size_t(index)]);
        EXPECT_EQ(editor->getImageNav()->getCompareImages(editor->getImageData()), expected);
    }
    // The kit is a local and ends with the test, before TearDown deletes the editor, so the editor
    // must drop the project here.
    editor->setProject(nullptr);
}

// One product group's label, two groups' chooser, and the clash of an exclusive group.
TEST_F(ImageEditorViewTest, TheOrderingHeaderFollowsTheLabsProductGroups)
{
    // Both sizes name a group, yet the first case declares no product-groups list. The tag on a
    // print alone must not bring up the chooser.
    const QString prints = QStringLiteral(
        "<prints><print><width>4.0</width><height>6.0</height><price>1.0</price><description>4x6</"
        "description>"
        "<id>4x6</id><product-group>Standard Products</product-group></print>"
        "<print><width>8.0</width><height>10.0</height><price>1.0</price><description>8x10</description>"
        "<id>8x10</id><product-group>Albums</product-group></print></prints>");
    // The cases differ just in the groups part; the prints stay the same, so a difference in the
    // header comes from the groups.
    const auto catalogue = [&](const QString &groups) {
        return test::labFromCatalogueText(QStringLiteral("<orvella-lab><lab-id>1</lab-id><lab-name>Groups Lab"
                                                         "</lab-name>")
                                          + prints + groups + QStringLiteral("</orvella-lab>"));
    };
    struct Case
    {
        const char *name;
        QString groups;
        bool chooser;
    };
    const std::vector<Case> cases = {
        {"no product groups", QString(), false},
        {"two groups",
         QStringLiteral("<product-groups><product-group><description>Albums</description>"
                        "</product-group><product-group><description>Standard Products"
                        "</description></product-group></product-groups>"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorTestProject kit({"a.jpg"}, QSize(300, 200), catalogue(c.groups));
        editor->setProject(kit.project.get());
        // Needed for the label checks below, since isVisible is false for a child of a hidden
        // window.
        host->show();
        auto *chooser = editor->findChild<QComboBox *>(QStringLiteral("productGroupChooser"));
        auto *header = editor->findChild<QWidget *>(QStringLiteral("orderingHeader"));
        auto *label = qobject_cast<QLabel *>(header->layout()->itemAt(0)->widget());
        if (!c.chooser) {
            // Either form will do for a lab without groups: no chooser at all, or one that was
            // made and hidden.
            EXPECT_TRUE(!chooser || chooser->isHidden());
            EXPECT_TRUE(label->isVisible());
        } else {
            ASSERT_NE(chooser, nullptr);
            EXPECT_FALSE(label->isVisible());
            // Compared with the lab's own list and not with a fixed 2, so the chooser must offer
            // as many entries as the lab reports.
            EXPECT_EQ(std::size_t(chooser->count()), kit.lab->getLabProductGroups().size());
            EXPECT_EQ(chooser->currentIndex(), 0);
            EXPECT_EQ(chooser->currentText(), kit.lab->getLabProductGroups().front().getDescription());
            // The chooser's text and the order panel's group must agree from the start, before the
            // user has picked anything.
            EXPECT_EQ(editor->getOrderDisplay()->getProductGroup().getDescription(), chooser->currentText());
        }
        // The kit is destroyed at the end of each round, so the editor lets go of it first.
        editor->setProject(nullptr);
    }
}

TEST_F(ImageEditorViewTest, AnExclusiveGroupClashingWithOrderedPrintsIsRefusedAndTheChooserStays)
{
    // Albums is declared exclusive to Standard Products, and the two sizes belong to one group
    // each. A 4x6 order therefore clashes with a switch to Albums.
    const QString xml = QStringLiteral(
        "<orvella-lab><lab-id>1</lab-id><lab-name>Groups Lab</lab-name><prints>"
        "<print><width>4.0</width><height>6.0</height><price>1.0</price><description>4x6</description>"
        "<id>4x6</id><product-group>Standard Products</product-group></print>"
        "<print><width>8.0</width><height>10.0</height><price>1.0</price><description>8x10</description>"
        "<id>8x10</id><product-group>Albums</product-group></print></prints>"
        "<product-groups><product-group><description>Albums</description><exclusiveto>Standard Products"
        "</exclusiveto></product-group><product-group><description>Standard Products</description>"
        "</product-group></product-groups></orvella-lab>");
    // The ampersand in the file name is there for the last check: the message is rich text, so the
    // name must appear in it escaped.
    test::EditorTestProject kit({"Tom & Jerry.jpg"}, QSize(300, 200), test::labFromCatalogueText(xml));
    // Ordered before the editor gets the project, so the clash exists before the chooser is
    // touched.
    kit.orderPrint(kit.images.front(), QStringLiteral("4x6"));
    editor->setProject(kit.project.get());
    host->show();
    // Focus and key presses need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    auto *chooser = editor->findChild<QComboBox *>(QStringLiteral("productGroupChooser"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->currentText(), "Standard Products");
    const int albums = chooser->findText(QStringLiteral("Albums"));
    // Down can reach Albums just if it lies below row 0, where the presses are counted from. With
    // two groups it is row 1, so a single press is sent.
    ASSERT_GT(albums, 0);

    chooser->setFocus();
    // Keys and not setCurrentIndex, so the change takes the path of a user's choice, refusal
    // included.
    for (int step = 0; step < albums; ++step)
        QTest::keyClick(chooser, Qt::Key_Down);
    // Looks through the shown messages for the title, as the refusal may come after the key press
    // has returned.
    ASSERT_TRUE(test::waitUntil([] {
        for (const auto &shown : test::ScriptedUser::current().shown()) {
            if (shown.message.title == "Product Groups Are Exclusive")
                return true;
        }
        return false;
    }));
    // The refused choice must leave both sides as they were: the chooser's text and the group the
    // order panel works with.
    EXPECT_EQ(chooser->currentText(), "Standard Products");
    EXPECT_EQ(editor->getOrderDisplay()->getProductGroup().getDescription(), "Standard Products");
    const QString text = test::ScriptedUser::current().shown().back().message.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Tom &amp; Jerry.jpg <b>4x6</b>"))) << text.toStdString();
    editor->setProject(nullptr);
}

// The lists the light table hands the editor, and the image each brings up.
class ImageEditorListsTest : public test::ImageEditorFixture
{
};

TEST_F(ImageEditorListsTest, TheSameListChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg", "2.jpg", "3.jpg"}));
    edit(kit->images[2]);
    // The project's list is the one already in the editor. Handing it over again must keep the
    // third image and not jump back to the first.
    editor()->setImageList(kit->project->getList());
    EXPECT_EQ(editor()->getImageData(), kit->images[2]);
}

TEST_F(ImageEditorListsTest, TrashingAnImageBringsUpTheOneThatFollowedItOrTheNewLast)
{
    struct Case
    {
        const char *name;
        int images;
        int trashed;
        int shownAfter; // index in the kit's images; -1: the view is switched off
    };
    // Trashing index 2 of 10 brings up index 3, the one that followed. Index 9 has no follower, so
    // the new last, 8, is shown. With a single image nothing is left to show.
    const std::vector<Case> cases = {
        {"the 3rd of 10", 10, 2, 3},
        {"the last of 10", 10, 9, 8},
        {"the only one", 1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        // Four digits with leading zeros, so index 2 becomes img_0002.jpg and sorting by name
        // agrees with the index.
        for (int index = 0; index < c.images; ++index)
            names << QStringLiteral("img_%1.jpg").arg(index, 4, 10, QLatin1Char('0'));
        ASSERT_NO_FATAL_FAILURE(openEditorProject(names));
        edit(kit->images[std::size_t(c.trashed)]);
        QTest::mouseClick(editor()->findChild<QWidget *>(QStringLiteral("trashButton")), Qt::LeftButton);
        // Waits for the image itself to be marked first; the editor's change of picture is awaited
        // separately below.
        ASSERT_TRUE(test::waitUntil([&] { return kit->images[std::size_t(c.trashed)]->isTrash(); }));
        if (c.shownAfter >= 0) {
            EXPECT_TRUE(test::waitUntil([&] {
                return editor()->getImageData() == kit->images[std::size_t(c.shownAfter)];
            })) << "shows "
                << shownIndex();
            EXPECT_TRUE(editor()->isEnabled());
        } else {
            // An empty list is awaited first, and the disabled state is read once the editor has
            // taken it over.
            EXPECT_TRUE(test::waitUntil([&] { return editor()->getImageList().empty(); }));
            EXPECT_FALSE(editor()->isEnabled());
            EXPECT_FALSE(editor()->getImagePane()->isDisplayEnabled()) << "only the background is painted";
        }
        // The project is closed before its kit is destroyed, and the next round opens a new one,
        // so no trashed image carries over.
        ASSERT_TRUE(closeOnWorker());
        kit.reset();
    }
}

TEST_F(ImageEditorListsTest, AnImageOutsideTheListGivesTheBarTheProjectsList)
{
    ASSERT_NO_FATAL_FAILURE(openEditorProject({"0.jpg", "1.jpg", "2.jpg"}, [](test::EditorTestProject &made) {
        made.project->addGroup(QStringLiteral("Family"));
        made.project->getGroupObjectByName(QStringLiteral("Family"))->addImages({made.images[0]});
    }));
    // With this off the editor's list follows the selected group, which the wait below confirms:
    // one image out of three.
    ImagePreferences::setShowAllImagesInEditOrder(false);
    ImageGroup *family = kit->project->getGroupObjectByName(QStringLiteral("Family"));
    ImageMain::getLightTablePanel()->setSelectedGroup(family);
    ASSERT_TRUE(
        test::waitUntil([&] { return editor()->getImageList() == ImageEditor::ImageList{kit->images[0]}; }));

    // Image 2 is not in the Family group. The editor must still take it, and the bar falls back to
    // the project's full list, so that the image shown is among those it can step through.
    edit(kit->images[2]);
    EXPECT_EQ(editor()->getImageNav()->getImageList(), kit->project->getList());
    EXPECT_TRUE(editor()->isEnabled());
}

} // namespace
} // namespace orvella
