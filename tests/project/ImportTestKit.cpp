/*
 * Prepares a project with small proxy sizes, 200 and 60 pixels, set before it is created, so tests
 * can expect exact dimensions.
 */
#include "project/ImportTestKit.h"

#include "base/settings/ImagePreferences.h"

namespace orvella::test {

void ImportTestKit::SetUp()
{
    ProjectFixture::SetUp();
    ImagePreferences::setLowResSize(200);
    ImagePreferences::setThumbSize(60);
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("camera"))));
    m_project = ImageProject::createProject(QStringLiteral("Import"));
    ASSERT_TRUE(m_project);
}

} // namespace orvella::test
