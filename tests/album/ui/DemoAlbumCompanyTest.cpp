/*
 * Installs a demo catalogue company into a folder and reads the result back through MatInformation
 * into an AlbumCompany. SetUp() first copies the built catalogue below the test's own home, so
 * both tests work on that copy. One test covers when the installation is carried out and when it
 * is refused; the other parses an installed folder and checks its designs, sizes, default mats and
 * opening outlines.
 */
#include "album/ui/DemoAlbumCompany.h"

#include "album/AlbumCompany.h"
#include "album/MatInformation.h"

#include "support/AnnouncedInstallation.h"
#include "support/BuiltInstallation.h"
#include "support/TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class DemoAlbumCompanyTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        const IoStatus copied
            = test::BuiltInstallation::copyInto(installFolder(), {test::BuiltInstallation::albumCompanies()});
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs against a
        // half-copied installation.
        ASSERT_TRUE(copied.ok()) << copied.errorMessage().toStdString();
    }

    // The test's copy of the built installation, holding the catalogue the build puts beside the
    // program.
    QString installFolder() const { return pathInHome(QStringLiteral("install")); }
    QString builtSource() const
    {
        return QDir(installFolder()).filePath(test::BuiltInstallation::albumCompanies());
    }
    static QStringList companies(const QString &folder)
    {
        // Sorted by name, so a comparison does not depend on the file system's order. A folder
        // that does not exist gives an empty list.
        return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(DemoAlbumCompanyTest, OnlyAnEmptyCatalogueFolderGetsTheDemoCompany)
{
    const test::AnnouncedInstallation installation(installFolder());
    // The one-argument installInto() calls below name no source, so the folder the program finds
    // for itself is pinned down first.
    ASSERT_EQ(DemoAlbumCompany::getSourceFolder(), builtSource());
    const QString empty = pathInHome(QStringLiteral("empty"));
    const QString taken = pathInHome(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/Own Maker")));

    EXPECT_TRUE(DemoAlbumCompany::installInto(empty));
    EXPECT_EQ(companies(empty), QStringList{"Halloway Bindery"});
    // One subfolder of any name is enough for a refusal, and the listing after it shows that
    // nothing was added beside "Own Maker".
    EXPECT_FALSE(DemoAlbumCompany::installInto(taken));
    EXPECT_EQ(companies(taken), QStringList{"Own Maker"});
    EXPECT_FALSE(DemoAlbumCompany::installInto(QString()));
    // Neither folder has been made here: the target "other" is as absent as the source "missing".
    EXPECT_FALSE(DemoAlbumCompany::installInto(pathInHome(QStringLiteral("other")), pathInHome("missing")));
}

TEST_F(DemoAlbumCompanyTest, TheDemoCatalogueReadsWithTwoDesignsThreeSizesACustomOpeningAndAPanorama)
{
    const QString folder = pathInHome(QStringLiteral("catalogue"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(DemoAlbumCompany::installInto(folder, builtSource()));
    AlbumCompany catalogue;
    MatInformation reader(folder, catalogue);
    const QString company = reader.setupParse(QStringLiteral("Halloway Bindery"));
    // The parse turns the folder's name into the company key, and the size keys below start with
    // it, as in HB_HM_S10.
    ASSERT_EQ(company, "HB");
    EXPECT_EQ(catalogue.getAllModels(company).size(), 2);
    EXPECT_EQ(catalogue.getSizeDescriptionOrder(), QStringList({"HB_HM_S10", "HB_HM_S12", "HB_CL_L108"}));

    const struct
    {
        QString size;
        QString maxPages; // null: none
    } sizes[] = {{"HB_HM_S10", "40"}, {"HB_HM_S12", "100"}, {"HB_CL_L108", QString()}};
    for (const auto &entry : sizes) {
        SCOPED_TRACE(entry.size.toStdString());
        // The reader loads one size at a time into the catalogue, so the queries about a size come
        // after its load.
        ASSERT_TRUE(reader.load(entry.size).ok());
        // QString equality treats null and empty alike, so the row without a maximum accepts
        // either.
        EXPECT_EQ(catalogue.getModelSizeAttribute(entry.size, QStringLiteral("MaxPages")), entry.maxPages);
        const AlbumCompany::Table mats = catalogue.getAllModelSizeMats(entry.size);
        EXPECT_GE(mats.size(), 3);
        bool panorama = false;
        for (const AlbumCompany::Attributes &mat : mats)
            panorama = panorama || mat.value(QStringLiteral("Pages")) == QLatin1String("2");
        EXPECT_TRUE(panorama);
        const std::optional<QMap<int, QString>> defaults = catalogue.getModelSizeDefaultMats(entry.size);
        ASSERT_TRUE(defaults.has_value());
        EXPECT_EQ(defaults->size(), 2);
        EXPECT_FALSE(catalogue.getAllModelCoverMaterials(entry.size).isEmpty());
        EXPECT_FALSE(catalogue.getAllModelInsertColors(entry.size).isEmpty());
    }
    // Each square size has an oval opening.
    for (const char *opening : {"HB_HM_S10_103_1", "HB_HM_S12_203_1"}) {
        // The opening's key extends the key of its size, here HB_HM_S10 or HB_HM_S12, and both
        // sizes were loaded by the loop above.
        const std::optional<QPainterPath> outline
            = catalogue.getModelSizeMatImageOutline(QString::fromLatin1(opening));
        ASSERT_TRUE(outline.has_value()) << opening;
        EXPECT_FALSE(outline->isEmpty());
    }
}

} // namespace
} // namespace orvella
