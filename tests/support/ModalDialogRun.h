#pragma once

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// Shows a window's modal dialog (the window's setVisible(true) returns once it closes) and runs
// the body while it is open; whatever the body leaves open is hidden afterwards.
template<typename Window>
void whileModalShown(Window &window, const std::function<void(QDialog &)> &body)
{
    bool ran = false;
    QDialog *dialog = window.dialog();
    QTimer::singleShot(0, dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        body(*dialog);
        ran = true;
        if (dialog->isVisible())
            dialog->hide();
    });
    window.setVisible(true);
    EXPECT_TRUE(ran);
}

} // namespace orvella::test
