#pragma once

#include "shell/ImageMain.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// Opens Setup > "Preferences" of the main window by real input, clicks the section's row and runs
// the hands in the dialog; afterwards the dialog's button of that text is clicked when it is still
// open ("Cancel" or "Save & Close"). False when the dialog or the section never showed.
inline bool drivePreferencesSection(ImageMain &window,
                                    const QString &section,
                                    const std::function<void(QWidget *preferences)> &drive,
                                    const QString &closeWith = QStringLiteral("Cancel"))
{
    bool driven = false;
    const auto watch = whenWindowShows(QStringLiteral("Preferences"), [&](QWidget *preferences) {
        auto *tree = preferences->findChild<QTreeWidget *>();
        EXPECT_NE(tree, nullptr);
        if (!tree) {
            if (auto *dialog = qobject_cast<QDialog *>(preferences))
                dialog->reject();
            return;
        }
        if (!clickTreeRow(tree, section)) {
            if (auto *dialog = qobject_cast<QDialog *>(preferences))
                dialog->reject();
            return;
        }
        drive(preferences);
        if (preferences->isVisible())
            clickButton(preferences, closeWith);
        driven = true;
    });
    chooseMenuItem(&window, {QStringLiteral("Setup"), QStringLiteral("Preferences")});
    waitForWindowGone(QStringLiteral("Preferences"), 20000);
    return driven;
}

} // namespace orvella::test
