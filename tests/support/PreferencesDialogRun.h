#pragma once

#include "labproducts/ui/DesignerPreferencesWindow.h"

#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// Shows the designers' Preferences dialog, plays the body in it, and closes what the body left
// open. The body runs from a posted event, not a timer, so that windows it opens can be answered
// by timer watches.
inline void whilePreferencesShown(DesignerPreferencesWindow &window,
                                  const std::function<void(QDialog &)> &body)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        &window,
        [&] {
            QDialog *dialog = window.dialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            ran = true;
            body(*dialog);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
    window.displayWindow(nullptr);
    EXPECT_TRUE(ran);
}

// The labels of the dialog's tree, top to bottom.
inline QStringList treeRows(const DesignerPreferencesWindow &window)
{
    QStringList rows;
    for (int row = 0; row < window.tree()->topLevelItemCount(); ++row)
        rows << window.tree()->topLevelItem(row)->text(0);
    return rows;
}

} // namespace orvella::test
