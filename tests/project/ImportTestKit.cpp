#include "project/ImportTestKit.h"

#include "base/settings/SystemPreferences.h"

namespace orvella::test {

void ImportTestKit::SetUp()
{
    ProjectFixture::SetUp();
    SystemPreferences::setLowResSize(200);
    SystemPreferences::setThumbSize(60);
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("camera"))));
    m_project = ImageProject::createProject(QStringLiteral("Import"));
    ASSERT_TRUE(m_project);
}

} // namespace orvella::test
