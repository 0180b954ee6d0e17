/*
 * Checks that a window placed over another window's controls ends up clear of them, both as plain
 * geometry and with real widgets. The first test hands rectangles to clearPlace and compares the
 * corner it returns. The second shows a progress window over a button and a label of its owner.
 * The third moves a palette clear once, leaves it to the keeper and then changes the owner's
 * layout beneath it. The widget tests compare rectangles in screen coordinates, so each control is
 * mapped there first.
 */
#include "framework/ClearPlacement.h"

#include "framework/ClearPlacementKeeper.h"

#include "framework/ProgressBarDialog.h"
#include "framework/ThreadDialog.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using ClearPlacementTest = test::TempHomeTest;

TEST_F(ClearPlacementTest, APlaceOverAControlGivesWayToTheNearestClearOneOrBelowTheContent)
{
    const QRect area(0, 0, 400, 300);
    const QSize size(100, 40);
    struct Case
    {
        const char *what;
        QList<QRect> controls;
        QPoint preferred;
        QPoint expected;
    };
    // In the second case the window would span y 10 to 49 and meet the button, which ends at y 29,
    // so it moves down to 32. With nowhere clear it goes right below the content at 290 and may
    // reach past the area's height of 300. In the last case rows 33 to 75 are free, 43 pixels for
    // a height of 40, and 35 to 74 fits.
    const Case cases[] = {
        {"clear already", {QRect(300, 0, 100, 30)}, QPoint(0, 100), QPoint(0, 100)},
        {"over a button at the top right", {QRect(300, 0, 100, 30)}, QPoint(280, 10), QPoint(280, 32)},
        {"nowhere clear", {QRect(0, 0, 400, 290)}, QPoint(100, 100), QPoint(100, 290)},
        {"in a band between two rows narrower than the grid's step",
         {QRect(0, 0, 400, 33), QRect(0, 76, 400, 224)},
         QPoint(0, 100),
         QPoint(0, 35)},
    };
    for (const Case &c : cases) {
        const QPoint place = ClearPlacement::clearPlace(size, c.preferred, area, c.controls);
        EXPECT_EQ(place, c.expected) << c.what;
    }
}

TEST_F(ClearPlacementTest, AProgressWindowShownOverAButtonOfItsOwnerHidesNoControlOfIt)
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    auto *logout = new QPushButton(QStringLiteral("Logout"), &owner);
    auto *warning = new QLabel(QStringLiteral("Your album expires soon."), &owner);
    owner.show();
    ASSERT_TRUE(test::waitUntil([&owner] { return owner.isVisible(); }));
    // A button and a warning just where a progress window is placed by default: over the centre.
    const QRect centre(ProgressBarDialog::locationOver(owner.geometry()),
                       QSize(ThreadDialog::WIDTH, ThreadDialog::HEIGHT));
    // The default place is in screen coordinates while a child's geometry counts from the owner's
    // corner, hence the translation. The button is 40 pixels narrower on each side and 10 lower at
    // top and bottom, so it lies wholly inside that place.
    logout->setGeometry(centre.translated(-owner.geometry().topLeft()).adjusted(40, 10, -40, -10));
    warning->setGeometry(logout->geometry().translated(0, 45));

    auto *dialog = new ThreadDialog(&owner, 100, owner.geometry(), false);
    dialog->show();
    ASSERT_TRUE(test::waitUntil([dialog] { return dialog->isVisible(); }));
    // The frame is included, so a title bar may not cover a control either.
    const QRect shown = dialog->frameGeometry();
    for (const QWidget *control : std::initializer_list<const QWidget *>{logout, warning}) {
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_FALSE(shown.intersects(onScreen)) << control->metaObject()->className();
    }
    EXPECT_TRUE(owner.geometry().contains(shown));
    dialog->dispose();
}

// A palette placed clear of its owner's controls moves off a control that its owner's layout
// later brings under it: a toolbar that widens when a project opens.
TEST_F(ClearPlacementTest, AKeptPaletteMovesOffAControlThatTheOwnersLayoutBringsUnderIt)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    auto *bar = new QWidget(&owner);
    auto *row = new QHBoxLayout(bar);
    // The stretch holds the button at the bar's right end, so widening the bar carries the button
    // along.
    row->addStretch();
    auto *toolBox = new QPushButton(QStringLiteral("Tool Box"), bar);
    row->addWidget(toolBox);
    bar->setGeometry(0, 0, 300, 40);
    owner.show();
    auto *palette = new QWidget(&owner, Qt::Tool);
    // A palette has buttons of its own, as Quick Tools does.
    new QPushButton(QStringLiteral("Album Builder"), palette);
    palette->resize(120, 30);
    palette->move(owner.mapToGlobal(QPoint(420, 5)));
    palette->show();
    ASSERT_TRUE(test::waitUntil([palette] { return palette->isVisible(); }));
    ClearPlacement::moveClear(palette, &owner);
    ClearPlacementKeeper::keep(palette, &owner);
    const auto hidesToolBox = [&] {
        return palette->frameGeometry().intersects(
            QRect(toolBox->mapToGlobal(QPoint(0, 0)), toolBox->size()));
    };
    // Fatal, because a palette that covers the button from the start would make the later move
    // prove nothing.
    ASSERT_FALSE(hidesToolBox());
    EXPECT_TRUE(ClearPlacementKeeper::isPlaced(palette));

    // The button's right end goes from near x 300 to near x 600, under the palette that was put at
    // 420 and is 120 wide.
    bar->setGeometry(0, 0, 600, 40);
    // Placed a turn later, as a shot of the owner must wait for.
    EXPECT_FALSE(ClearPlacementKeeper::isPlaced(palette));
    EXPECT_TRUE(test::waitUntil([&] { return !hidesToolBox(); }))
        << "the palette stays over the toggle its owner's toolbar moved under it";
    EXPECT_TRUE(test::waitUntil([palette] { return ClearPlacementKeeper::isPlaced(palette); }));
    EXPECT_TRUE(owner.geometry().contains(palette->frameGeometry()));
}

} // namespace
} // namespace orvella
