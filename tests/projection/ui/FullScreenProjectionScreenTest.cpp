/*
 * Checks which screen the projection window covers when two are attached. The screens exist only
 * in a child process, so the parent test starts this program again once for each case and passes
 * the case name in an environment variable. The child fixture skips itself when that variable is
 * empty, as in a normal run. In the child, the stored display key either matches the second screen
 * or matches none, and then the primary screen is expected.
 */
#include "projection/ui/FullScreenProjection.h"

#include "base/settings/ProjectionPreferences.h"

#include "support/ProjectionFixture.h"
#include "support/TwoOffscreenScreens.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

const char *const kProjectionScreenCase = "ORVELLA_TEST_PROJECTION_SCREEN";

// Runs in a child process whose offscreen platform has two screens: "Main" 1000 x 800 (primary)
// and "Wall" 1280 x 720 beside it.
class FullScreenProjectionScreenChild : public test::ProjectionFixture
{
protected:
    void SetUp() override
    {
        // Checked before the base fixture is set up, so a normal run builds nothing for a test it
        // skips.
        if (qEnvironmentVariableIsEmpty(kProjectionScreenCase))
            GTEST_SKIP() << "runs as the child of FullScreenProjectionScreenTest";
        test::ProjectionFixture::SetUp();
        storeWall();
    }
};

TEST_F(FullScreenProjectionScreenChild, OpensOverTheStoredScreenOrThePrimaryOne)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen *wall = QGuiApplication::screens().at(1);
    ASSERT_EQ(wall->geometry().size(), QSize(1280, 720));
    const bool stored = qEnvironmentVariable(kProjectionScreenCase) == QLatin1String("wall");
    if (stored) {
        ProjectionPreferences::setDisplay(wall, 0);
    } else {
        // A key of a screen that is no longer attached.
        ProjectionPreferences::setDisplay(wall, 0);
        // Saved to disk first, so that the real key is in the file and can be replaced there.
        ProjectionPreferences::savePreferences();
        const QString file = settingsPath();
        QFile settings(file);
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        QByteArray text = settings.readAll();
        // The same QFile is opened again for writing below, which fails while it is still open.
        settings.close();
        text.replace(ProjectionPreferences::getDeviceKey(wall).toUtf8(), "9,9:1-2-3-4");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
        settings.close();
        // The preferences in memory still hold the real key; only a reload brings in the changed
        // one.
        ProjectionPreferences::reloadPrefs();
    }
    QPointer<FullScreenProjection> window
        = new FullScreenProjection(nullptr, *kit->project, addImage(QStringLiteral("Sofa")), [] {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QScreen *expected = stored ? wall : QGuiApplication::primaryScreen();
    // The window must cover the whole screen, position included, which tells the two screens
    // apart.
    EXPECT_EQ(window->geometry(), expected->geometry());
    EXPECT_EQ(window->screen(), expected);
    delete window.data();
}

TEST(FullScreenProjectionScreenTest, OpensOnTheScreenOfDisplayZeroOrThePrimaryOne)
{
    const test::TwoOffscreenScreens screens;
    ASSERT_FALSE(screens.platform().isNull());
    for (const char *caseName : {"wall", "detached"}) {
        SCOPED_TRACE(caseName);
        // The filter names only the child fixture, so the child process does not start this test
        // again.
        screens.runChild(kProjectionScreenCase, caseName, QStringLiteral("FullScreenProjectionScreenChild.*"));
    }
}

} // namespace
} // namespace orvella
