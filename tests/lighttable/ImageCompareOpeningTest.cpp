/*
 * Checks how an image compare view comes into being, what it shows at first, and when it goes
 * away. The light table tests open a project through the fixture, select images, start the
 * comparison and then read the pane count, grid, images and visibility from the resulting view.
 * Two further tests check the text and background colours, one of them on a view built directly
 * from rewritten preferences. Loops that open several views delete the frame at the end of a pass,
 * so that the next pass starts without the old view.
 */
#include "lighttable/ImageCompareFixture.h"

#include "base/SystemUtils.h"
#include "base/settings/PreferencesFile.h"
#include "project/group/ImageGroup.h"

#include "support/ScriptedUser.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

class ImageCompareOpeningTest : public test::ImageCompareFixture
{
protected:
    // Counts grid rows or columns without asking the layout: it maps the top-left corner of each
    // pane to its window and collects the different y values (rows) or x values (columns). Six
    // panes in a 2 x 3 grid give two y values and three x values. The comparison is exact, so a
    // pane one pixel out of line would count as another row or column.
    static std::set<int> distinct(const std::vector<ImageCompare::DisplayPanel *> &panes, bool rows)
    {
        std::set<int> places;
        for (const ImageCompare::DisplayPanel *pane : panes)
            places.insert(rows ? pane->mapTo(pane->window(), QPoint()).y() : pane->mapTo(pane->window(), QPoint()).x());
        return places;
    }
};

TEST_F(ImageCompareOpeningTest, OpensOnTheSelectionOrTheCurrentGroupInTheRightGrid)
{
    openCompareProject(8);
    struct Case
    {
        const char *name;
        std::vector<int> selected;
        const char *how; // "button", "F5" or "menu"
        std::size_t panes;
        std::size_t rows;
        std::size_t columns;
    };
    // With nothing selected, the button and F5 open no view and lead to a message, while the View
    // menu falls back to the current group and opens one pane. Seven selected images stop at six
    // panes.
    const Case cases[] = {
        {"nothing selected, the button", {}, "button", 0, 0, 0},
        {"nothing selected, F5", {}, "F5", 0, 0, 0},
        {"the View menu", {}, "menu", 1, 1, 1},
        {"seven images", {0, 1, 2, 3, 4, 5, 6}, "button", 6, 2, 3},
        {"one image, F5", {3}, "F5", 1, 1, 1},
        {"two images", {2, 5}, "button", 2, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages from earlier passes stay in this list, so the count is taken before the action.
        // The second case, for example, starts at 1 and waits for 2.
        const std::size_t warned = ScriptedUser::current().shownTitled(QStringLiteral("Select images")).size();
        selectOnLightTable(c.selected);
        // Comparing through std::string compares the text; comparing two char pointers would
        // compare addresses.
        if (c.how == std::string("button")) {
            test::click(panel()->findChild<QPushButton *>(QStringLiteral("compare")));
        } else if (c.how == std::string("F5")) {
            // Qt matches window shortcuts against the active window, so the window is activated
            // before the key is sent.
            window().activateWindow();
            QTest::keyClick(panel()->getLightTable(), Qt::Key_F5);
        } else {
            test::chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Compare Images")});
        }
        ImageCompare *view = openedCompare();
        if (c.panes == 0) {
            EXPECT_EQ(view, nullptr);
            ASSERT_TRUE(waitUntil([&] {
                return ScriptedUser::current().shownTitled(QStringLiteral("Select images")).size() == warned + 1;
            }));
            EXPECT_EQ(lastShownText(QStringLiteral("Select images")), "Please select images to compare.");
            continue;
        }
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrame()->windowTitle(), "Compare Images");
        EXPECT_TRUE(view->getFrame()->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(view->getFrame()->size(), SystemUtils::getScreenDimension());
        const auto panes = shownPanes(*view);
        // This has to stop the test on a mismatch, because the lines below index into both the
        // panes and the selection.
        ASSERT_EQ(panes.size(), c.panes);
        EXPECT_EQ(view->getCountSelector()->currentText(), QString::number(int(c.panes)));
        EXPECT_EQ(distinct(panes, true).size(), c.rows);
        EXPECT_EQ(distinct(panes, false).size(), c.columns);
        for (std::size_t at = 0; at < panes.size(); ++at) {
            // Selected images must appear in selection order. With no selection, the one pane
            // shows the first image of the current group.
            const auto expected = c.selected.empty() ? kit->project->getCurrentGroup()->getImageDataList().front()
                                                     : image(c.selected[at]);
            EXPECT_EQ(panes[at]->getImageData(), expected) << "pane " << at;
            EXPECT_TRUE(panes[at]->isVisible());
        }
        if (c.selected.empty()) {
            // The current group is All Images: the pane lists every image.
            EXPECT_EQ(panes[0]->getImageSelector()->count(), int(kit->images.size()));
            EXPECT_EQ(panes[0]->getGroupSelector()->currentText(), ImageGroup::ALL_IMAGES_NAME);
        }
        // The view has its full set of panes whatever the selection; those past the used ones must
        // be hidden. With two images, the check starts at index 2.
        for (std::size_t hidden = c.panes; hidden < ImageCompare::PANE_COUNT; ++hidden)
            EXPECT_FALSE(view->getPane(int(hidden))->isVisible());
        delete view->getFrame();
    }
}

TEST_F(ImageCompareOpeningTest, ChoosingFivePanesLeavesTheSixthCellEmpty)
{
    openCompareProject(7);
    ImageCompare *view = compareByButton({0, 1, 2, 3, 4, 5, 6});
    ASSERT_NE(view, nullptr);
    // Up selects the previous entry of the combo box, which takes the count from 6 to 5.
    QTest::keyClick(view->getCountSelector(), Qt::Key_Up);
    ASSERT_EQ(view->getCountSelector()->currentText(), "5");
    // Lets the layout apply the new pane count before positions and widths are read.
    QCoreApplication::processEvents();
    const auto panes = shownPanes(*view);
    ASSERT_EQ(panes.size(), 5u);
    EXPECT_FALSE(view->getPane(5)->isVisible());
    // Two rows of three columns: the fifth pane sits in the middle of the second row.
    const QPoint second = panes[1]->mapTo(view, QPoint());
    const QPoint fifth = panes[4]->mapTo(view, QPoint());
    EXPECT_EQ(fifth.x(), second.x());
    EXPECT_GT(fifth.y(), second.y());
    // If the fifth pane grew into the empty cell, it would be about twice as wide as the third
    // pane. One pixel of tolerance covers a width that does not divide evenly by three.
    EXPECT_NEAR(panes[4]->width(), panes[2]->width(), 1) << "the empty cell keeps its share";
    EXPECT_EQ(distinct(panes, false).size(), 3u);
}

TEST_F(ImageCompareOpeningTest, TheTextColourReadsOnTheBackground)
{
    struct Case
    {
        QColor background;
        QColor text;
    };
    // Where some channel is far from its inverse, the inverse is expected: (140, 140, 160) gives
    // (115, 115, 95), with blue 65 apart. Where all channels lie within 59 of their inverse, as in
    // (100, 100, 100), black or white is expected instead. The last two rows both have a qGray()
    // of 128 but channel averages of about 138 and 118, and they get black and white respectively.
    const Case cases[] = {
        {QColor(128, 128, 128), QColor(0, 0, 0)},     {QColor(100, 100, 100), QColor(255, 255, 255)},
        {QColor(0, 0, 0), QColor(255, 255, 255)},     {QColor(200, 0, 0), QColor(55, 255, 255)},
        {QColor(140, 140, 160), QColor(115, 115, 95)}, {QColor(157, 99, 157), QColor(0, 0, 0)},
        {QColor(99, 157, 99), QColor(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        EXPECT_EQ(ImageCompare::textColorFor(c.background), c.text);
    }
}

TEST_F(ImageCompareOpeningTest, TheBackgroundComesFromTheSettingOrIsBlack)
{
    struct Case
    {
        const char *stored; // null: no setting
        QColor background;
        QColor text;
    };
    // The setting is a decimal signed 32-bit colour, so an opaque alpha byte makes it negative:
    // 0xFF646464 is -10197916. A value without alpha, such as 0xC80000, still has to give an
    // opaque colour, since QColor equality includes alpha. Text that is not a number gives the
    // same black as no setting.
    const Case cases[] = {
        {nullptr, QColor(0, 0, 0), QColor(255, 255, 255)},
        {"abc", QColor(0, 0, 0), QColor(255, 255, 255)},
        {"-10197916", QColor(100, 100, 100), QColor(255, 255, 255)}, // 0xFF646464
        {"13107200", QColor(200, 0, 0), QColor(55, 255, 255)},       // 0xC80000
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        const QString body = c.stored ? QStringLiteral("<compare-images-background-color>%1"
                                                       "</compare-images-background-color>")
                                            .arg(QLatin1String(c.stored))
                                      : QString();
        writeFile("Orvella/System Preferences/Preferences.xml",
                  (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><System-Preference>") + body
                   + QStringLiteral("</System-Preference>"))
                      .toUtf8());
        // The file has to be written and the preferences reloaded before the view is built, or the
        // view would get the colour of the pass before.
        PreferencesFile::reloadPrefs();
        auto *view = new ImageCompare({}, nullptr, {});
        EXPECT_EQ(view->getBackgroundColor(), c.background);
        EXPECT_EQ(view->getTextColor(), c.text);
        EXPECT_EQ(view->palette().color(QPalette::Window), c.background);
        const QLabel *label = view->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.text);
        for (const QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
            // A focused button reacts to keys such as Space itself, which would keep them from the
            // view.
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
            if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
                EXPECT_TRUE(tool->autoRaise()) << "flat";
            }
        }
        delete view->getFrame();
    }
}

TEST_F(ImageCompareOpeningTest, ClosingTheProjectClosesTheView)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({0, 1});
    ASSERT_NE(view, nullptr);
    // A QPointer turns null when its widget is destroyed, so this tells a deleted frame from one
    // that is merely hidden.
    const QPointer<QWidget> frame(view->getFrame());
    ASSERT_TRUE(ImageMain::closeProject());
    // Delivers pending deleteLater() requests now; otherwise the frame could still exist when it
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull()) << "a view of a closed project stays open";
}

TEST_F(ImageCompareOpeningTest, TheEditorsCompareShowsTheImageAndTheNextOne)
{
    openCompareProject(3);
    for (const int shown : {0, 2}) {
        SCOPED_TRACE(shown);
        edit(image(shown));
        test::click(editor()->findChild<QToolButton *>(QStringLiteral("compareButton")));
        ImageCompare *view = openedCompare();
        ASSERT_NE(view, nullptr);
        const auto panes = shownPanes(*view);
        // Image 0 is followed by image 1, which makes two panes. Image 2 is the last of three, so
        // there is no next image and one pane remains.
        ASSERT_EQ(panes.size(), shown == 2 ? 1u : 2u);
        EXPECT_EQ(panes[0]->getImageData(), image(shown));
        if (shown == 0) {
            EXPECT_EQ(panes[1]->getImageData(), image(1));
        }
        delete view->getFrame();
    }
}

} // namespace
} // namespace orvella
