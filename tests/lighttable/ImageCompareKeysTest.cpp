/*
 * Drives the compare view with key presses and mouse clicks and reads the outcome from its panes
 * and selectors, from the project's ranked groups and trash, and from the group files on disk. The
 * tests open a project first, then select images on the light table and open the view over them,
 * stopping at once if none opened. With one pane shown the keys act on it directly; with several,
 * a pane has to be clicked first. Effects that may come later are polled for, and where nothing
 * should happen, pending events are run before looking.
 */
#include "lighttable/ImageCompareFixture.h"

#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::waitUntil;

// Both helpers reach the project through kit, so a project has to be open before either is called.
class ImageCompareKeysTest : public test::ImageCompareFixture
{
protected:
    // The index is a rank constant such as RankedImageGroup::YES, used directly as the position in
    // the project's list of ranked groups; nothing checks its range.
    RankedImageGroup &ranking(int index) const
    {
        return *kit->project->getRankedImageGroups()[std::size_t(index)];
    }

    // Nothing is kept between calls, so a polling condition sees a rewrite of the file as soon as
    // it lands.
    QByteArray groupFile(int index) const
    {
        return test::fileBytes(kit->project->getGroupFile(ranking(index)));
    }
};

TEST_F(ImageCompareKeysTest, EscapeClosesTheFrame)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({0});
    ASSERT_NE(view, nullptr);
    // A QPointer turns null only when the widget is destroyed, so the wait below asks for the
    // frame's deletion; a frame merely hidden would fail.
    const QPointer<QWidget> frame = view->getFrame();
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return frame.isNull(); }));
}

TEST_F(ImageCompareKeysTest, TabHidesTheToolsAndBringsThemBack)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({0, 1});
    ASSERT_NE(view, nullptr);
    // True when at least one tool row is visible. On the way it expects the view's own flag and
    // both bars of every shown pane to agree with that, so each call checks the whole state.
    const auto toolsShown = [&] {
        bool shown = false;
        for (const QWidget *row : view->findChildren<QWidget *>(QStringLiteral("compareTools")))
            shown = shown || row->isVisible();
        EXPECT_EQ(shown, view->getShowTools());
        for (ImageCompare::DisplayPanel *pane : shownPanes(*view)) {
            for (const char *bar : {"compareFirstBar", "compareSecondBar"})
                EXPECT_EQ(pane->findChild<QWidget *>(QLatin1String(bar))->isVisible(), shown) << bar;
        }
        return shown;
    };
    // Also proves that the tool rows are found by name; with none found the lambda gives false,
    // and the check after the first Tab would pass on nothing.
    ASSERT_TRUE(toolsShown());
    QTest::keyClick(view->getFrame(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(toolsShown());
    // Hiding the tools leaves both panes in place.
    EXPECT_EQ(shownPanes(*view).size(), 2u);
    QTest::keyClick(view->getFrame(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toolsShown());
    EXPECT_EQ(view->getCountSelector()->currentText(), "2");
}

TEST_F(ImageCompareKeysTest, TheRankingCharactersRankTheOnePaneShownAndRewriteTheGroupFiles)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({1});
    ASSERT_NE(view, nullptr);
    struct Case
    {
        Qt::Key key;
        int rank;
    };
    // Digits and letters pair up: 1 and A give NO, 2 and B give MAYBE, 3 and C give YES. Each case
    // asks for another rank than the one before, so from the second on a key that did nothing
    // would be noticed.
    const Case cases[] = {{Qt::Key_1, RankedImageGroup::NO},    {Qt::Key_3, RankedImageGroup::YES},
                          {Qt::Key_B, RankedImageGroup::MAYBE}, {Qt::Key_C, RankedImageGroup::YES},
                          {Qt::Key_A, RankedImageGroup::NO},    {Qt::Key_2, RankedImageGroup::MAYBE}};
    const QByteArray id = image(1)->getID().toUtf8();
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QTest::keyClick(view->getFrame(), c.key);
        // All three groups are looked at for each key, so the image must enter the new group and
        // also leave the old one.
        for (int rank = 0; rank < 3; ++rank) {
            EXPECT_EQ(ranking(rank).contains(image(1)), rank == c.rank) << rank;
            // Membership has to be right once the key press returns, while the file is given time
            // to follow.
            EXPECT_TRUE(waitUntil([&] { return groupFile(rank).contains(id) == (rank == c.rank); }))
                << "the file of rank " << rank;
        }
        EXPECT_FALSE(ranking(RankedImageGroup::YES).contains(image(0))) << "only the shown image";
    }
}

TEST_F(ImageCompareKeysTest, TheArrowsStepTheOnePaneShownWithoutWrapping)
{
    openCompareProject(3);
    ImageCompare *view = compareByButton({0});
    ASSERT_NE(view, nullptr);
    ImageCompare::DisplayPanel *pane = view->getPane(0);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int shown;
    };
    // The steps run 0, 0, 1, 2, 2, 1, 0: Left on the first image and Right on the last stay put,
    // and arrows carrying the keypad modifier count like the plain ones.
    const Case cases[] = {{Qt::Key_Left, Qt::NoModifier, 0},      {Qt::Key_Right, Qt::NoModifier, 1},
                          {Qt::Key_Right, Qt::KeypadModifier, 2}, {Qt::Key_Right, Qt::NoModifier, 2},
                          {Qt::Key_Left, Qt::KeypadModifier, 1},  {Qt::Key_Left, Qt::NoModifier, 0}};
    for (const Case &c : cases) {
        QTest::keyClick(view->getFrame(), c.key, c.modifiers);
        EXPECT_EQ(pane->getImageData(), image(c.shown));
        EXPECT_EQ(pane->getImageSelector()->currentIndex(), c.shown);
    }
    // The tool bar's buttons step alike.
    test::click(paneButton(*pane, QStringLiteral("Back16.gif")));
    // The keys ended on image 0, so Back has nowhere to go and Forward then leads to image 1.
    EXPECT_EQ(pane->getImageData(), image(0));
    test::click(paneButton(*pane, QStringLiteral("Forward16.gif")));
    EXPECT_EQ(pane->getImageData(), image(1));
}

TEST_F(ImageCompareKeysTest, OfSeveralPanesOnlyTheClickedOneActsAndAClickBesideTheImageDeselects)
{
    openCompareProject(4);
    ImageCompare *view = compareByButton({0, 2});
    ASSERT_NE(view, nullptr);
    ImageCompare::DisplayPanel *first = view->getPane(0);
    ImageCompare::DisplayPanel *second = view->getPane(1);

    // Two panes are shown and neither has been clicked, so both keys must go nowhere.
    QTest::keyClick(view->getFrame(), Qt::Key_3);
    QTest::keyClick(view->getFrame(), Qt::Key_Right);
    EXPECT_FALSE(ranking(RankedImageGroup::YES).contains(image(0)));
    EXPECT_FALSE(ranking(RankedImageGroup::YES).contains(image(2)));
    EXPECT_EQ(first->getImageData(), image(0));
    EXPECT_EQ(second->getImageData(), image(2));

    clickImage(*second);
    EXPECT_TRUE(second->getIsSelected());
    EXPECT_FALSE(first->getIsSelected());
    QTest::keyClick(view->getFrame(), Qt::Key_C);
    QTest::keyClick(view->getFrame(), Qt::Key_Right);
    // The rank went to image 2, which the pane showed when C was pressed, although Right has since
    // moved it on to image 3.
    EXPECT_TRUE(ranking(RankedImageGroup::YES).contains(image(2)));
    EXPECT_FALSE(ranking(RankedImageGroup::YES).contains(image(0)));
    EXPECT_EQ(second->getImageData(), image(3));
    EXPECT_EQ(first->getImageData(), image(0));

    clickImage(*first);
    EXPECT_TRUE(first->getIsSelected());
    EXPECT_FALSE(second->getIsSelected());
    // Beside the image, inside the surface.
    QTest::mouseClick(first->getSurface(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_FALSE(first->getIsSelected());
    EXPECT_FALSE(second->getIsSelected());
    // With no pane selected again, the arrow leaves images 0 and 3 where they were.
    QTest::keyClick(view->getFrame(), Qt::Key_Right);
    EXPECT_EQ(first->getImageData(), image(0));
    EXPECT_EQ(second->getImageData(), image(3));
}

TEST_F(ImageCompareKeysTest, AnImageWithOrdersOrInAnAlbumStaysOutOfTheTrash)
{
    // The second name holds markup on purpose: the message is HTML, so the name must appear there
    // escaped.
    openEditorProject({QStringLiteral("a.jpg"), QStringLiteral("<b>b.jpg"), QStringLiteral("c.jpg")},
                      [](test::EditorTestProject &project) {
                          project.orderPrint(project.images[1]);
                          project.images[2]->setInAlbum(true);
                      });
    clickTab(QStringLiteral("Light Table"));
    panel()->setSelectedGroup(&kit->project->getAllGroup());
    struct Case
    {
        const char *name;
        int kept;
        const char *shownName;
    };
    const Case cases[] = {{"ordered", 1, "&lt;b&gt;b.jpg"}, {"in an album", 2, "c.jpg"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageCompare *view = compareByButton({c.kept});
        ASSERT_NE(view, nullptr);
        // Counted before the click, so that the second case waits for its own message and is not
        // satisfied by the one the first case raised.
        const std::size_t before = ScriptedUser::current().shownTitled(QStringLiteral("Remove Order First")).size();
        test::click(paneButton(*view->getPane(0), QStringLiteral("Remove16.gif")));
        ASSERT_TRUE(waitUntil([&] {
            return ScriptedUser::current().shownTitled(QStringLiteral("Remove Order First")).size() == before + 1;
        }));
        EXPECT_EQ(lastShownText(QStringLiteral("Remove Order First")),
                  QStringLiteral("<html>The image :<p><p><b>%1</b><p><p>has orders associated with it. "
                                 "Please remove its orders <p>before putting it in the trash")
                      .arg(QLatin1String(c.shownName)));
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Remove Order First")).back().message.messageKind,
                  UserDialogs::WARNING_MESSAGE);
        // Lets queued work run first, so that a late move to the trash would still be caught.
        QCoreApplication::processEvents();
        EXPECT_FALSE(kit->project->getTrash().contains(image(c.kept)));
        EXPECT_FALSE(image(c.kept)->isTrash());
        EXPECT_EQ(view->getPane(0)->getImageData(), image(c.kept));
        EXPECT_EQ(view->getPane(0)->getImageSelector()->count(), 3);
        // The next case looks for a visible compare frame and could otherwise be handed this one.
        delete view->getFrame();
    }
}

TEST_F(ImageCompareKeysTest, TrashingTakesTheImageOutOfEveryPane)
{
    openCompareProject(4);
    ImageCompare *view = compareByButton({1, 3});
    ASSERT_NE(view, nullptr);
    ImageCompare::DisplayPanel *first = view->getPane(0);
    ImageCompare::DisplayPanel *second = view->getPane(1);

    // Not the last: the next image is shown.
    test::click(paneButton(*first, QStringLiteral("Remove16.gif")));
    ASSERT_TRUE(waitUntil([&] { return kit->project->getTrash().contains(image(1)); }));
    EXPECT_EQ(first->getImageData(), image(2));
    // Both lists drop from four names to three, though only the first pane's button was clicked.
    for (ImageCompare::DisplayPanel *pane : {first, second}) {
        const OvComboBox *names = pane->getImageSelector();
        EXPECT_EQ(names->count(), 3);
        EXPECT_EQ(names->findText(image(1)->getName()), -1);
    }
    // The list is now 0, 2, 3, so the second pane keeps its image although that image's position
    // moved from 3 to 2.
    EXPECT_EQ(second->getImageData(), image(3));

    // The last: the selection stays on the new last.
    test::click(paneButton(*second, QStringLiteral("Remove16.gif")));
    ASSERT_TRUE(waitUntil([&] { return kit->project->getTrash().contains(image(3)); }));
    // Taking image 3 from 0, 2, 3 leaves 0, 2, so the pane falls back to image 2 at index 1.
    EXPECT_EQ(second->getImageData(), image(2));
    EXPECT_EQ(second->getImageSelector()->currentIndex(), second->getImageSelector()->count() - 1);
    EXPECT_EQ(first->getImageSelector()->count(), 2);

    // A pane showing the Trash ignores its button.
    chooseItem(first->getGroupSelector(), ImageGroup::TRASH_NAME);
    ASSERT_TRUE(waitUntil([&] { return first->getImageSelector()->count() == 2; }));
    const auto shown = first->getImageData();
    // A null image would compare equal to itself after the click and prove nothing.
    ASSERT_NE(shown, nullptr);
    test::click(paneButton(*first, QStringLiteral("Remove16.gif")));
    QCoreApplication::processEvents();
    EXPECT_EQ(first->getImageData(), shown);
    EXPECT_TRUE(kit->project->getTrash().contains(shown));
    EXPECT_EQ(first->getImageSelector()->count(), 2);
}

} // namespace
} // namespace orvella
