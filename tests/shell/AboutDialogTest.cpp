/*
 * Opens the About window over a started main window and checks its texts, size and place, and that
 * OK closes it.
 */
#include "shell/AboutDialog.h"

#include "base/UiUtils.h"

#include "shell/MainWindowFixture.h"
#include "support/UiDriver.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AboutDialogTest : public test::MainWindowFixture
{
};

TEST_F(AboutDialogTest, ShowsTheProgramItsMakerAndVersionOverTheMainWindowUntilOk)
{
    ImageMain &main = start();
    const AboutDialog *shown = AboutDialog::showAbout(&main);

    QWidget *about = test::waitForWindow(QStringLiteral("About"));
    ASSERT_NE(about, nullptr);
    // The window found by its title must be the very one the call returned, not a second one.
    EXPECT_EQ(about, shown);
    EXPECT_FALSE(about->isModal());
    QStringList texts;
    for (const QLabel *label : about->findChildren<QLabel *>())
        texts << label->text();
    // Comparing whole lists also checks the number and the order of the labels.
    EXPECT_EQ(texts,
              QStringList({"<html><b><font size=5>Ov Photaria",
                           "<html><font size=4><span align=center>By Orvella",
                           QStringLiteral("Copyright \u00a9 2026 Orvella. All rights reserved."),
                           "Photaria is a trademark of Orvella.",
                           "Version: 5.7.4"}));
    EXPECT_EQ(about->height(), 235);
    // The height is fixed, while the width follows the layout's own hint plus 100, so it changes
    // with the font.
    EXPECT_EQ(about->width(), about->layout()->sizeHint().width() + 100);
    EXPECT_EQ(about->pos(), UiUtils::getLocationRelativeTo(about->size(), main.frameGeometry()));

    test::clickButton(about, QStringLiteral("OK"));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("About")));
}

} // namespace
} // namespace orvella
