/*
 * Exercises the panes of an open compare view: colour modes, cropping, ranking marks, the
 * magnifier and the ranking menu. A test opens a project, gets a view from the fixture and acts on
 * it mostly through mouse and key events, then reads the result back from the pane, its surface
 * image or a screen grab. The helpers find the pop-up among the top-level windows, pick a usable
 * pixel of a mark, and send mouse events by global position so that a moving window can be
 * dragged.
 */
#include "lighttable/ImageCompareFixture.h"

#include "base/SystemResources.h"
#include "base/settings/ViewerPreferences.h"
#include "image/ImageUtils.h"
#include "image/LookupTable.h"
#include "project/group/RankedImageGroup.h"

#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImageComparePanesTest : public test::ImageCompareFixture
{
protected:
    // Right-clicks the middle of the drawn image and then looks for the pop-up among the
    // application's top-level widgets, as a menu is a window of its own. The visibility test skips
    // closed pop-ups that still exist. The menu must open without blocking, since the search runs
    // after the click returns. The result is null if no pop-up is showing.
    static QMenu *openPopup(ImageCompare::DisplayPanel &pane)
    {
        ImageCompare::ComparePanel *surface = pane.getSurface();
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, surface->getImageRect().center());
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("comparePopup") && widget->isVisible())
                return static_cast<QMenu *>(widget);
        }
        return nullptr;
    }

    // Matches the raw action text, so a literal ampersand has to be passed doubled, as in "Black
    // && White".
    static QAction *menuItem(const QMenu &menu, const QString &text)
    {
        for (QAction *item : menu.actions()) {
            if (item->text() == text)
                return item;
        }
        return nullptr;
    }

    // The first pixel of the picture that is opaque and far from the colour.
    static QPoint opaquePixelUnlike(const QImage &mark, const QColor &colour)
    {
        const QImage pixels = mark.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor at = pixels.pixelColor(x, y);
                // The distance is the sum of the three channel differences, from 0 to 765. Pure
                // red against (128, 128, 128) gives 127 + 128 + 128 = 383, well over the limit of
                // 120.
                const int distance = std::abs(at.red() - colour.red()) + std::abs(at.green() - colour.green())
                                     + std::abs(at.blue() - colour.blue());
                // A translucent pixel would blend with the image beneath it and could not be
                // compared exactly in a screen grab, so full opacity is required.
                if (at.alpha() == 255 && distance > 120)
                    return {x, y};
            }
        }
        // No pixel qualifies; callers have to check for a negative coordinate before using the
        // point.
        return {-1, -1};
    }

    // Sends the event straight to the widget and works out the local position from the global one
    // at the time of the call. That matters in a drag, where the widget moves between events. As
    // Qt expects, a move names no button of its own and reports the held ones in buttons, while a
    // release names the left button and passes none as held.
    static void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, widget->mapFromGlobal(QPointF(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(ImageComparePanesTest, BlackAndWhiteAndSepiaExcludeEachOtherAndThePopUpFollows)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({0});
    ASSERT_NE(view, nullptr);
    ImageCompare::DisplayPanel *pane = view->getPane(0);
    QToolButton *bw = pane->getBlackAndWhiteToggle();
    QToolButton *sepia = pane->getSepiaToggle();
    struct Step
    {
        const char *press; // a toggle, or a pop-up item
        bool bwOn;
        bool sepiaOn;
    };
    // The steps build on each other. Pressing the mode that is on turns it off, as in the second
    // of the two "Sepia" steps; pressing the other mode switches over and clears the first.
    // Toggles and pop-up items are mixed to show that both change the same state.
    const Step steps[] = {{"B&W", true, false},   {"Sep", false, true},       {"Black & White", true, false},
                          {"Sepia", false, true}, {"Sepia", false, false},    {"Sep", false, true},
                          {"B&W", true, false},   {"B&W", false, false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.press);
        const QString press = QLatin1String(step.press);
        if (press == "B&W" || press == "Sep") {
            test::click(press == "B&W" ? bw : sepia);
        } else {
            QMenu *popup = openPopup(*pane);
            ASSERT_NE(popup, nullptr);
            QString text = press;
            // A single ampersand in a menu text marks a mnemonic, so the visible "Black & White"
            // is stored as "Black && White". The replacement changes the string in place, hence
            // the copy of press.
            menuItem(*popup, text.replace(QLatin1Char('&'), QStringLiteral("&&")))->trigger();
            // Closed here so that the pop-up opened below is a new one, with its check marks set
            // after this step.
            popup->close();
        }
        EXPECT_EQ(bw->isChecked(), step.bwOn);
        EXPECT_EQ(sepia->isChecked(), step.sepiaOn);
        const ImageCompare::DisplayPanel::ColourMode expected
            = step.bwOn ? ImageCompare::DisplayPanel::ColourMode::BlackAndWhite
                        : (step.sepiaOn ? ImageCompare::DisplayPanel::ColourMode::Sepia
                                        : ImageCompare::DisplayPanel::ColourMode::Plain);
        EXPECT_EQ(pane->getColourMode(), expected);
        // The toggle that is on shows inverted.
        EXPECT_EQ(bw->palette().color(QPalette::Button), step.bwOn ? view->getTextColor() : view->getBackgroundColor());

        QMenu *popup = openPopup(*pane);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(menuItem(*popup, QStringLiteral("Black && White"))->isChecked(), step.bwOn);
        EXPECT_EQ(menuItem(*popup, QStringLiteral("Sepia"))->isChecked(), step.sepiaOn);
        QStringList submenus;
        for (const QAction *item : popup->actions()) {
            if (item->menu())
                submenus << item->text();
        }
        // The list is compared in menu order, so these must be the two submenus of the pop-up,
        // with Group first.
        EXPECT_EQ(submenus, (QStringList{"Group", "Ranking"}));
        popup->close();
    }
}

TEST_F(ImageComparePanesTest, BlackAndWhiteIsEightBitGreyAndSepiaTheSepiaTableOverIt)
{
    openCompareProject(4);
    ImageCompare *view = compareByButton({0, 1, 2, 3});
    ASSERT_NE(view, nullptr);
    const LookupTable sepia = ImageUtils::createSepiaLUT();
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        ImageCompare::DisplayPanel *pane = view->getPane(index);
        const QColor plain = pane->getSurface()->getImage().pixelColor(500, 300);
        // Integer luma with rounding: the weights 77, 150 and 29 add up to 256, and 128 is half
        // the divisor. Pure red gives (19635 + 128) / 256 = 77, where plain truncation would give
        // 76. White stays at 255. The plain pixel has to be read before a toggle changes the
        // surface image.
        const int grey = (77 * plain.red() + 150 * plain.green() + 29 * plain.blue() + 128) / 256;

        test::click(pane->getBlackAndWhiteToggle());
        const QImage bw = pane->getSurface()->getImage();
        EXPECT_EQ(bw.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(qGray(bw.pixel(500, 300)), grey);

        // Pressed while black and white is still on, so this also covers switching directly from
        // one mode to the other.
        test::click(pane->getSepiaToggle());
        const QImage toned = pane->getSurface()->getImage();
        EXPECT_EQ(toned.format(), QImage::Format_RGB888);
        const QColor at = toned.pixelColor(500, 300);
        // The expected colour uses the grey level as an index into the three rows of the table,
        // taken as red, green and blue. Sepia is therefore checked against the grey image and not
        // against the original colours.
        EXPECT_EQ(at, QColor(sepia.row(0)[std::size_t(grey)], sepia.row(1)[std::size_t(grey)],
                             sepia.row(2)[std::size_t(grey)]));
        // Equal data pointers mean that the second call returned the same shared pixels and did
        // not convert again. Since toned still holds the buffer, a new image could not happen to
        // reuse its address.
        EXPECT_EQ(pane->getSurface()->getImage().constBits(), toned.constBits()) << "made once per mode";
    }
}

TEST_F(ImageComparePanesTest, TheCropSettingShowsEachImageCutToItsDefaultMask)
{
    for (const bool crop : {false, true}) {
        SCOPED_TRACE(crop);
        // Set before the view is opened, so that the panes load their images under the setting
        // being tested.
        ViewerPreferences::setCompareCropImage(crop);
        // The project is opened on the first pass and reused on the second; the view is opened
        // anew on both.
        if (!kit)
            openCompareProject(2);
        ImageCompare *view = compareByButton({0, 1});
        ASSERT_NE(view, nullptr);
        for (int index = 0; index < 2; ++index) {
            // The mask keeps 80 % of each side of the 1100 x 733 proxy.
            const QSize size = view->getPane(index)->getSurface()->getImage().size();
            if (crop) {
                // 80 % of 1100 is 880 and 80 % of 733 is 586.4; the tolerance of 2 allows for
                // rounding at the edges of the mask.
                EXPECT_NEAR(size.width(), 880, 2);
                EXPECT_NEAR(size.height(), 586, 2);
            } else {
                EXPECT_EQ(size, QSize(1100, 733));
            }
            EXPECT_EQ(view->getPane(index)->getSurface()->getImageDimension(), size);
        }
        delete view->getFrame();
    }
}

TEST_F(ImageComparePanesTest, YesAndNoDrawTheirMarkAtTheTopLeftAndMaybeNone)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({0});
    ASSERT_NE(view, nullptr);
    ImageCompare::DisplayPanel *pane = view->getPane(0);
    // Sampled in the corner where the marks are drawn, so that the pixel chosen from a mark stands
    // out from the image around it.
    const QColor proxy = pane->getSurface()->getImage().pixelColor(10, 10);
    struct Case
    {
        Qt::Key key;
        const char *mark; // null: none
    };
    // Maybe comes last on purpose: the cross from the step before must disappear again.
    const Case cases[] = {{Qt::Key_3, "Star24.png"}, {Qt::Key_1, "RedX20.png"}, {Qt::Key_2, nullptr}};
    const QImage star = SystemResources::getImageIcon(QStringLiteral("Star24.png"));
    const QImage cross = SystemResources::getImageIcon(QStringLiteral("RedX20.png"));
    ASSERT_FALSE(star.isNull());
    ASSERT_FALSE(cross.isNull());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mark ? c.mark : "Maybe");
        QTest::keyClick(view->getFrame(), c.key);
        ASSERT_TRUE(waitUntil([&] { return !pane->getSurface()->getImageRect().isEmpty(); }));
        const QImage shot = pane->getSurface()->grab().toImage();
        // Both marks are looked for in each grab, which proves that the right one is drawn and
        // also that the other is not.
        for (const QImage *mark : {&star, &cross}) {
            const QPoint pixel = opaquePixelUnlike(*mark, proxy);
            ASSERT_GE(pixel.x(), 0);
            const bool drawn = c.mark && SystemResources::getImageIcon(QLatin1String(c.mark)) == *mark;
            const QColor wanted = mark->pixelColor(pixel);
            // The mark starts 3 pixels in from the left and top of the surface, so its pixel (5,
            // 4) is expected at (8, 7) in the grab.
            const QColor got = shot.pixelColor(pixel + QPoint(3, 3));
            EXPECT_EQ(got.rgb() == wanted.rgb(), drawn) << got.name().toStdString() << " at " << pixel.x() << ","
                                                        << pixel.y();
        }
    }
}

TEST_F(ImageComparePanesTest, TheMagnifierZoomsFollowsTheChoicePassesOnAndClearsItsToggle)
{
    openCompareProject(3);
    ImageCompare *view = compareByButton({0, 2});
    ASSERT_NE(view, nullptr);
    test::click(view->getMagnifierButton());
    ImageCompare::DisplayPanel *first = view->getPane(0);
    ImageCompare::DisplayPanel *second = view->getPane(1);
    ASSERT_TRUE(first->isMagnifierActive());
    QWidget *magnifier = first->getMagnifier();
    ASSERT_NE(magnifier, nullptr);
    // Position and contents of the magnifier are read below, which needs the window to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(magnifier));
    EXPECT_EQ(magnifier->size(), QSize(300, 300));
    EXPECT_TRUE(magnifier->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(magnifier->parentWidget(), view->getFrame());
    // The magnifier is a window, so its geometry is in global coordinates and the pane's middle
    // has to be mapped to match.
    const QPoint middle = first->getSurface()->mapToGlobal(first->getSurface()->rect().center());
    EXPECT_LE((magnifier->geometry().center() - middle).manhattanLength(), 2) << "centred on the pane";
    EXPECT_EQ(first->getZoomSurface()->getZoom(), 2.0);
    // The middle of the image lies in the middle of the magnifier.
    const auto *scroll = magnifier->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // Finds the point of the zoomed image that lies under the middle of the scroll area's
    // viewport. It should be the image's own middle, whatever the scroll position needed for that.
    const QPoint shownMiddle = first->getZoomSurface()->mapFrom(scroll->viewport(), scroll->viewport()->rect().center());
    EXPECT_LE((shownMiddle - first->getZoomSurface()->rect().center()).manhattanLength(), 12)
        << "within the rounding of a pixel or two, doubled";
    EXPECT_EQ(first->getZoomSurface()->getImagePtr(), image(0));
    EXPECT_TRUE(view->getMagnifierButton()->isChecked());
    // A light frame sets the lens off the pane: its edge stands 3:1 from the black around the panes.
    const QImage lens = magnifier->grab().toImage();
    for (const QPoint &edge : {QPoint(0, 150), QPoint(150, 0), QPoint(299, 150), QPoint(150, 299)})
        EXPECT_GE(qGray(lens.pixel(edge)), 200) << edge.x() << "," << edge.y();

    struct Zoom
    {
        const char *text;
        double factor;
    };
    // Ends on 200% so that the drag below starts from the initial zoom. The surface grows with the
    // factor: at 400% it measures 4400 x 2932.
    for (const Zoom &z : {Zoom{"400%", 4.0}, Zoom{"100%", 1.0}, Zoom{"200%", 2.0}}) {
        SCOPED_TRACE(z.text);
        chooseItem(view->getZoomSelector(), QLatin1String(z.text));
        EXPECT_EQ(first->getZoomSurface()->getZoom(), z.factor);
        EXPECT_EQ(first->getZoomSurface()->size(), QSize(1100, 733) * z.factor);
    }

    // Dragged by its surface until its centre lies over the second pane.
    QWidget *grip = first->getZoomSurface();
    const QPoint from = magnifier->geometry().center();
    const QPoint to = second->getSurface()->mapToGlobal(second->getSurface()->rect().center());
    sendMouse(grip, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Each position is computed from the starting point, so rounding does not add up and the
    // fourth step lands exactly on the target. As the drag starts at the window's centre, that
    // centre has to end up there too.
    for (int step = 1; step <= 4; ++step)
        sendMouse(grip, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    sendMouse(grip, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(magnifier->geometry().center(), to);
    EXPECT_FALSE(first->isMagnifierActive());
    ASSERT_TRUE(second->isMagnifierActive());
    // The same window is handed on, not closed and replaced, and it now shows the second pane's
    // image.
    EXPECT_EQ(second->getMagnifier(), magnifier);
    EXPECT_EQ(second->getZoomSurface()->getImagePtr(), image(2));

    // Closing has to destroy the window, not just hide it. The deletion may come later through the
    // event loop, hence the wait before the states are checked.
    const QPointer<QWidget> closing = magnifier;
    magnifier->close();
    EXPECT_TRUE(waitUntil([&] { return closing.isNull(); }));
    EXPECT_FALSE(second->isMagnifierActive());
    EXPECT_FALSE(view->getMagnifierButton()->isChecked());
}

TEST_F(ImageComparePanesTest, TheRankingMenuRanksThePanesImageAndClosesWhenThePointerComesBack)
{
    openCompareProject(2);
    ImageCompare *view = compareByButton({1});
    ASSERT_NE(view, nullptr);
    ImageCompare::DisplayPanel *pane = view->getPane(0);
    test::click(pane->getRankingButton());
    QWidget *menu = pane->getRankingMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), view->getFrame());
    QStringList names;
    QRadioButton *yes = nullptr;
    for (QRadioButton *choice : menu->findChildren<QRadioButton *>()) {
        names << choice->text();
        // The image has not been ranked yet, which has to show as Maybe.
        EXPECT_EQ(choice->isChecked(), choice->text() == "Ranking - Maybe");
        if (choice->text() == "Ranking - Yes")
            yes = choice;
    }
    EXPECT_EQ(names, (QStringList{"Ranking - Yes", "Ranking - No", "Ranking - Maybe"}));
    ASSERT_NE(yes, nullptr);
    test::click(yes);
    // The first ranked group holds the images ranked Yes. Making a choice must also close the
    // menu, after which the pane returns null for it.
    EXPECT_TRUE(kit->project->getRankedImageGroups()[0]->contains(image(1)));
    EXPECT_EQ(pane->getRankingMenu(), nullptr);

    test::click(pane->getRankingButton());
    ASSERT_NE(pane->getRankingMenu(), nullptr);
    // Stands in for the pointer moving back onto the image. The menu must close on this alone,
    // without a choice.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pane->getSurface(), &enter);
    EXPECT_EQ(pane->getRankingMenu(), nullptr);
}

} // namespace
} // namespace orvella
