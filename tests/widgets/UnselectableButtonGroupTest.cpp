/*
 * Clicks three tool buttons in one UnselectableButtonGroup and compares their checked states after
 * each click. The group makes the buttons exclusive, yet a click on the one that is on turns it
 * off.
 */
#include "widgets/UnselectableButtonGroup.h"

#include "support/TempHomeTest.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

using UnselectableButtonGroupTest = test::TempHomeTest;

TEST_F(UnselectableButtonGroupTest, AtMostOneOnAndNoneAllowed)
{
    QWidget window;
    std::vector<QToolButton *> buttons;
    UnselectableButtonGroup group;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(&window);
        button->setGeometry(i * 40, 0, 30, 30);
        group.add(button);
        buttons.push_back(button);
    }
    window.show();
    auto states = [&] {
        QString s;
        for (QToolButton *b : buttons)
            s += b->isChecked() ? '1' : '0';
        return s;
    };
    struct Click
    {
        int button;
        const char *expected;
    };
    // The states carry over from click to click: after "010", clicking button 1 again gives "000",
    // and once more brings "010" back.
    for (const Click &click : {Click{0, "100"}, Click{2, "001"}, Click{1, "010"}, Click{1, "000"}, Click{1, "010"}}) {
        QTest::mouseClick(buttons[click.button], Qt::LeftButton);
        EXPECT_EQ(states(), click.expected) << "after clicking " << click.button;
    }
}

} // namespace
} // namespace orvella
