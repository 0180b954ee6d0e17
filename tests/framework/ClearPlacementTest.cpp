#include "framework/ClearPlacement.h"

#include "framework/ProgressBarDialog.h"
#include "framework/ThreadDialog.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"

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
    const Case cases[] = {
        {"clear already", {QRect(300, 0, 100, 30)}, QPoint(0, 100), QPoint(0, 100)},
        {"over a button at the top right", {QRect(300, 0, 100, 30)}, QPoint(280, 10), QPoint(280, 32)},
        {"nowhere clear", {QRect(0, 0, 400, 290)}, QPoint(100, 100), QPoint(100, 290)},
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
    logout->setGeometry(centre.translated(-owner.geometry().topLeft()).adjusted(40, 10, -40, -10));
    warning->setGeometry(logout->geometry().translated(0, 45));

    auto *dialog = new ThreadDialog(&owner, 100, owner.geometry(), false);
    dialog->show();
    ASSERT_TRUE(test::waitUntil([dialog] { return dialog->isVisible(); }));
    const QRect shown = dialog->frameGeometry();
    for (const QWidget *control : std::initializer_list<const QWidget *>{logout, warning}) {
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_FALSE(shown.intersects(onScreen)) << control->metaObject()->className();
    }
    EXPECT_TRUE(owner.geometry().contains(shown));
    dialog->dispose();
}

} // namespace
} // namespace orvella
