#include "album/AlbumFiling.h"

#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumFilingTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p1")));
    }

    QString projectFile(const QString &relative) const
    {
        return QStringLiteral("Orvella/Projects/p1/") + relative;
    }

    std::unique_ptr<test::OrderTestProject> m_kit;
};

TEST_F(AlbumFilingTest, ListsTheNameFilesInPathOrderWithTheirAlbumFolders)
{
    writeFile(projectFile(QStringLiteral("Albums/AlbumNames/200")), "Zebra\nsecond line\n");
    writeFile(projectFile(QStringLiteral("Albums/AlbumNames/100")), "Wedding\n");

    const AlbumFiling::AlbumList list = AlbumFiling::getAlbumList(*m_kit->project);

    EXPECT_EQ(list.names, (QStringList{"Wedding", "Zebra"}));
    EXPECT_EQ(list.folders.value(QStringLiteral("Zebra")),
              pathInHome(projectFile(QStringLiteral("Albums/200"))));
    EXPECT_EQ(AlbumFiling::getAlbumRecordFile(list.folders.value(QStringLiteral("Wedding"))),
              pathInHome(projectFile(QStringLiteral("Albums/100/100.album"))));
}

TEST_F(AlbumFilingTest, AProjectWithoutAlbumsListsNone)
{
    const AlbumFiling::AlbumList list = AlbumFiling::getAlbumList(*m_kit->project);
    EXPECT_TRUE(list.names.isEmpty());
    EXPECT_TRUE(list.folders.isEmpty());
}

TEST_F(AlbumFilingTest, ARecordHoldsEveryKeyWithOnlyTheSingleNonEmptyElementsAsValues)
{
    const QString file = writeFile(projectFile(QStringLiteral("Albums/1/1.album")),
                                   "<?xml version='1.0' encoding='UTF-8'?><AlbumPreferences>"
                                   "<AlbumCompanyID>VelmoraLab</AlbumCompanyID><OrderNumber>1</OrderNumber>"
                                   "<CoverBorderID></CoverBorderID><AlbumNameID>a</AlbumNameID>"
                                   "<AlbumNameID>b</AlbumNameID></AlbumPreferences>");

    const QMap<QString, QString> record = AlbumFiling::loadAlbumPrefs(file);

    EXPECT_EQ(record.size(), 32);
    EXPECT_EQ(record.value(QStringLiteral("AlbumCompanyID")), QStringLiteral("VelmoraLab"));
    EXPECT_EQ(record.value(QStringLiteral("OrderNumber")), QStringLiteral("1"));
    EXPECT_TRUE(record.value(QStringLiteral("CoverBorderID")).isNull()) << "empty";
    EXPECT_TRUE(record.value(QStringLiteral("AlbumNameID")).isNull()) << "repeated";
    EXPECT_TRUE(record.value(QStringLiteral("slip-case")).isNull()) << "missing";
}

TEST_F(AlbumFilingTest, AnUnreadableRecordIsEmpty)
{
    const QString broken = writeFile(projectFile(QStringLiteral("Albums/1/1.album")), "<AlbumPreferences>");
    EXPECT_TRUE(AlbumFiling::loadAlbumPrefs(broken).isEmpty());
    EXPECT_TRUE(AlbumFiling::loadAlbumPrefs(pathInHome(QStringLiteral("none.album"))).isEmpty());
}

} // namespace
} // namespace orvella
