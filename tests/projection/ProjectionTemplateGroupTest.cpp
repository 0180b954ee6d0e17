/*
 * Checks how frame folders and group files on disk become the list of template groups. Each test
 * fills a frames folder under a temporary home, then opens the groups and compares names and
 * members. The first group holds the frames found by scanning the folder; the others come from XML
 * files in its Groups subfolder, sorted by file name. Files and folders must be in place before
 * the groups are opened, as the tests read the result of that one pass.
 */
#include "projection/ProjectionTemplateGroup.h"

#include "base/settings/ProjectionPreferences.h"
#include "templates/DigitalTemplateThumb.h"

#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ProjectionFrameGroups : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The order matters: the temporary home comes first, then the preferences are reset, and
        // only then is the frames folder asked for, so that no path from an earlier test is kept.
        test::TempHomeTest::SetUp();
        ProjectionPreferences::resetForTests();
        m_frames = QDir(ProjectionPreferences::getProjectionTemplateDir());
    }

    // Without a template.xml the folder exists but does not count as a frame.
    void addFolder(const QString &name, bool withTemplate) const
    {
        ASSERT_TRUE(m_frames.mkpath(name));
        if (withTemplate) {
            QFile file(m_frames.filePath(name + QStringLiteral("/template.xml")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<DigitalTemplate/>");
        }
    }

    void addGroupFile(const QString &file, const QByteArray &content) const
    {
        // mkpath also succeeds when the folder exists, so several group files can be added in one
        // test.
        ASSERT_TRUE(m_frames.mkpath(QStringLiteral("Groups")));
        // The QFile closes when the helper returns, so the content is on disk before the groups
        // are read.
        QFile group(m_frames.filePath(QStringLiteral("Groups/") + file));
        ASSERT_TRUE(group.open(QIODevice::WriteOnly));
        group.write(content);
    }

    // Keeps the group's own order and any duplicates, since the tests compare both.
    static QStringList folderNames(const TemplateGroup &group)
    {
        QStringList names;
        for (const auto &member : group.getGroupList())
            names << member->getFolderName();
        return names;
    }

    QDir m_frames;
};

TEST_F(ProjectionFrameGroups, AnEmptyFolderGivesAllFramesAlone)
{
    const auto groups = ProjectionTemplateGroup::openTemplateGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->toString(), QStringLiteral("All Frames"));
    EXPECT_TRUE(groups[0]->getGroupList().empty());
    // The test never makes the Groups folder, yet it must exist once the groups have been opened.
    EXPECT_TRUE(QFileInfo(m_frames.filePath(QStringLiteral("Groups"))).isDir());
}

TEST_F(ProjectionFrameGroups, AllFramesListsFoldersWithATemplateInNameOrder)
{
    // Added out of name order, so that the sorted result cannot come from the order of creation.
    addFolder(QStringLiteral("Walnut"), true);
    addFolder(QStringLiteral("Empty"), false);
    addFolder(QStringLiteral("Gilt"), true);
    const ProjectionTemplateGroup all;
    EXPECT_EQ(folderNames(all), QStringList({QStringLiteral("Gilt"), QStringLiteral("Walnut")}));
}

TEST_F(ProjectionFrameGroups, GroupFilesFollowInNameOrderAndStayInsideTheFolder)
{
    addFolder(QStringLiteral("Gilt"), true);
    addFolder(QStringLiteral("Walnut"), true);
    // Written before 1.xml but expected after it. The path with ../../ is reduced to the Walnut
    // folder inside the frames folder, which gives Walnut twice, and the name without a folder is
    // dropped.
    addGroupFile(QStringLiteral("2.xml"), "<TemplateGroup><GroupName>Modern</GroupName>"
                                          "<DigitalTemplateThumb>Walnut</DigitalTemplateThumb>"
                                          "<DigitalTemplateThumb>../../Walnut</DigitalTemplateThumb>"
                                          "<DigitalTemplateThumb>Missing</DigitalTemplateThumb></TemplateGroup>");
    addGroupFile(QStringLiteral("1.xml"), "<TemplateGroup><GroupName>Classic</GroupName>"
                                          "<DigitalTemplateThumb>Gilt</DigitalTemplateThumb></TemplateGroup>");
    // This XML breaks off before its end tags, so it gives no group: three remain, counting the
    // first one with all frames.
    addGroupFile(QStringLiteral("3.xml"), "<TemplateGroup><GroupName>Broken");

    const auto groups = ProjectionTemplateGroup::openTemplateGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1]->toString(), QStringLiteral("Classic"));
    EXPECT_EQ(folderNames(*groups[1]), QStringList({QStringLiteral("Gilt")}));
    EXPECT_EQ(groups[2]->toString(), QStringLiteral("Modern"));
    EXPECT_EQ(folderNames(*groups[2]), QStringList({QStringLiteral("Walnut"), QStringLiteral("Walnut")}));
    // Both entries must lead to the folder inside the frames folder, including the one written
    // with a path out of it.
    for (const auto &member : groups[2]->getGroupList())
        EXPECT_EQ(QDir(member->getTemplateFolder()), QDir(m_frames.filePath(QStringLiteral("Walnut"))));
}

TEST_F(ProjectionFrameGroups, AGroupsSaveTemporaryGoesAndIsNeverReadAsAGroup)
{
    addFolder(QStringLiteral("Gilt"), true);
    const QByteArray classic = "<TemplateGroup><GroupName>Classic</GroupName>"
                               "<DigitalTemplateThumb>Gilt</DigitalTemplateThumb></TemplateGroup>";
    addGroupFile(QStringLiteral("1.xml"), classic);
    // Complete XML on purpose: if it were read as a group, Classic would appear twice.
    addGroupFile(QStringLiteral("1.xml.orvella-tmp-AbCdEf"), classic);
    // Has no finished 2.xml beside it and must be removed all the same.
    addGroupFile(QStringLiteral("2.xml.orvella-tmp-qWeRtY"), "<TemplateGroup><GroupName>Mod");

    const auto groups = ProjectionTemplateGroup::openTemplateGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]->toString(), QStringLiteral("Classic"));
    // Opening the groups deletes both temporaries from disk and leaves the real group file alone.
    EXPECT_EQ(QDir(m_frames.filePath(QStringLiteral("Groups"))).entryList(QDir::Files), QStringList{"1.xml"});
}

} // namespace
} // namespace orvella
