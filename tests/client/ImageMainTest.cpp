/*
 * Checks the two pieces of static state behind ImageMain: the lab, which is null until one is set,
 * and the projection flag, which is looked up once and then kept until a reset.
 */
#include "client/ImageMain.h"

#include "client/projectionsales/ProjectionPreferences.h"
#include "utils/OrvelLab.h"

#include "support/TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImageMainTest : public test::TempHomeTest
{
};

TEST_F(ImageMainTest, HasNoLabUntilOneIsLoaded)
{
    EXPECT_EQ(ImageMain::getLab(), nullptr);
    ImageMain::setLab(std::make_shared<OrvelLab>("5", "Bright Labs"));
    ASSERT_NE(ImageMain::getLab(), nullptr);
    EXPECT_EQ(ImageMain::getLab()->getLabID(), "5");
    EXPECT_EQ(ImageMain::getLab()->getLabName(), "Bright Labs");
}

TEST_F(ImageMainTest, TheProjectionFlagIsFixedAtItsFirstUse)
{
    const QString component = pathInHome("Projection");
    ASSERT_TRUE(QDir().mkpath(component));
    ProjectionPreferences::setInstallPath(component);
    ASSERT_TRUE(ProjectionPreferences::isProjectionIntegrated());

    EXPECT_TRUE(ImageMain::isProjectionIntegrated());
    // With the folder gone the preferences answer false, while ImageMain still gives the value it
    // took at its first use.
    ASSERT_TRUE(QDir(component).removeRecursively());
    ASSERT_FALSE(ProjectionPreferences::isProjectionIntegrated());
    EXPECT_TRUE(ImageMain::isProjectionIntegrated());

    // Dropping the kept value makes the next call look again.
    ImageMain::resetForTests();
    EXPECT_FALSE(ImageMain::isProjectionIntegrated());
}

} // namespace
} // namespace orvella
