/*
 * Checks what UpdateChecker asks the update service for, which manifest entries it selects and how
 * it reports description, urgency and failures. A test publishes manifests or raw replies on the
 * fake service, calls checkForUpdates and looks at the returned Check, at the checker's getters or
 * at the requests the server kept. The fixture sets lab 12 in AppState, which supplies the lab id
 * in the addresses. That state is static, so each test has to clear it again.
 */
#include "update/UpdateChecker.h"

#include "support/TempHomeTest.h"
#include "support/UpdateService.h"

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "base/settings/ServiceAddresses.h"
#include "lab/OrvelLab.h"

#include <QDir>

namespace orvella {
namespace {

using test::UpdateService;
using Offer = UpdateService::Offer;

class UpdateCheckerTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        service = std::make_unique<UpdateService>();
        ASSERT_TRUE(service->isListening()) << service->server().errorString().toStdString();
        // The id 12 set here is the one that the expected lid parameter and the lab manifest paths
        // in the tests refer to.
        AppState::setLab(std::make_shared<OrvelLab>("12", "Lab Twelve"), "12", "Lab Twelve");
    }

    void TearDown() override
    {
        // The lab is held in static state and would otherwise stay set for the next test in the
        // same process.
        AppState::resetForTests();
        service.reset();
        TempHomeTest::TearDown();
    }

    // Leaves the remaining fields at the defaults of Offer. The bytes follow from the name: a.so
    // gives "new a.so", 8 bytes.
    static Offer program(const QString &name)
    {
        Offer offer;
        offer.fileName = name;
        offer.bytes = "new " + name.toUtf8();
        return offer;
    }

    std::unique_ptr<UpdateService> service;
};

TEST_F(UpdateCheckerTest, TheManifestsAreAskedForWithTheBuildTheLabAndTheAlbumMakersFolders)
{
    const QString makers = DataHome::getSystemLocation("album-co-dir");
    QDir().mkpath(makers + "/Mat & Co");
    // Created after the other folder yet expected before it in the query. A bar within a name is
    // encoded as %7C, which keeps it apart from the bars of the literal separator between names.
    QDir().mkpath(makers + "/Fine|Books");
    service->publish(UpdateService::programManifestPath(), {});

    UpdateChecker checker(true);
    checker.checkForUpdates();

    const auto program = service->server().requests(UpdateService::programManifestPath());
    ASSERT_EQ(program.size(), 1);
    EXPECT_EQ(program[0].query, "uid=&version=5.7&build=5.7.4&os=1&lid=12");
    const auto album = service->server().requests(UpdateService::albumManifestPath());
    // Only the first album request is compared, and more than one is allowed; the program manifest
    // must be asked for exactly once.
    ASSERT_FALSE(album.isEmpty());
    EXPECT_EQ(album[0].query, "uid=&version=5.7&build=5.7.4&os=1&lid=12&alcos=Fine%7CBooks|*|Mat+%26+Co");
    // The lab address is built from the id passed in and carries the same query as the program
    // manifest, without the album makers.
    EXPECT_EQ(UpdateChecker::labManifestAddress("12"),
              service->server().url(UpdateService::labManifestPath("12") + "?uid=&version=5.7&build=5.7.4&os=1&lid=12"));
}

TEST_F(UpdateCheckerTest, OnlyEntriesForThisSystemWithOneVersionAreSelected)
{
    Offer linux = program("a.so");
    linux.os = "Linux";
    // Keeps the default system of Offer, and the test expects it to be selected next to the Linux
    // entry.
    Offer all = program("b.so");
    Offer windows = program("c.dll");
    windows.os = "windows";
    Offer mac = program("d.dylib");
    mac.os = "macintosh";
    service->publish(UpdateService::programManifestPath(), {linux, all, windows, mac});
    // This entry suits all systems and has its other fields filled in, but it holds two version
    // elements. It is therefore dropped instead of one version being picked.
    service->server().setReply(UpdateService::labManifestPath("12"),
                               "<m><update-file><os>all</os><file-name>e.so</file-name><version>1</version>"
                               "<version>2</version><file-location>lab-settings-dir</file-location>"
                               "<download-path>https://127.0.0.1/e</download-path></update-file></m>");

    UpdateChecker checker(false);
    const UpdateChecker::Check check = checker.checkForUpdates();

    ASSERT_EQ(check.files.size(), 2);
    EXPECT_EQ(check.files[0].fileName, "a.so");
    EXPECT_EQ(check.files[1].fileName, "b.so");
    // Only selected files count: 8 bytes for a.so and 8 for b.so. These 16 bytes are less than one
    // K, so the text shows 0K.
    EXPECT_EQ(checker.getTotalDownloadSize(), linux.bytes.size() + all.bytes.size());
    EXPECT_EQ(checker.getDownloadSizeText(), "<html><b>Total download size: 0K");
}

TEST_F(UpdateCheckerTest, TheDescriptionComesFromTheOneDescriptionElementAndTheUrgencyFromItsOwn)
{
    service->server().setReply("/notes.txt", "<b>New</b>\nfeatures\n");
    // The description element holds an address; the text shown to the user is fetched from there.
    // Its line breaks are dropped, which joins the two lines without a space.
    const QByteArray one = "<description>" + service->server().url("/notes.txt").toUtf8()
                           + "</description><urgency>urgent</urgency>";
    service->publish(UpdateService::programManifestPath(), {program("a.so")}, one);
    UpdateChecker checker(false);
    checker.checkForUpdates();
    EXPECT_EQ(checker.getDescription(), "<html><b>New</b>features");
    EXPECT_EQ(checker.getUrgency(), "urgent");

    // Both elements now occur twice, and neither is used: the description keeps just its opening
    // and the urgency is null. A new checker is used so that no value from the first check can
    // carry over.
    service->publish(UpdateService::programManifestPath(), {program("a.so")}, one + one);
    UpdateChecker twice(false);
    twice.checkForUpdates();
    EXPECT_EQ(twice.getDescription(), "<html>");
    EXPECT_TRUE(twice.getUrgency().isNull());
}

TEST_F(UpdateCheckerTest, AMissingManifestIsNotFoundAndOtherFailuresAreErrors)
{
    // No reply is set for the program manifest here, which the check reports as not found rather
    // than as an error.
    UpdateChecker checker(false);
    const UpdateChecker::Check missing = checker.checkForUpdates();
    EXPECT_TRUE(missing.notFound);
    EXPECT_TRUE(missing.files.isEmpty());

    test::FakeWebServer::Reply failure;
    failure.status = 500;
    service->server().setReply(UpdateService::programManifestPath(), failure);
    const UpdateChecker::Check failed = checker.checkForUpdates();
    EXPECT_FALSE(failed.notFound);
    EXPECT_FALSE(failed.error.isNull());

    // The body is 1048577 bytes long, one more than 2 to the power of 20.
    service->server().setReply(UpdateService::programManifestPath(), QByteArray((qint64(1) << 20) + 1, 'x'));
    EXPECT_FALSE(checker.checkForUpdates().error.isNull());

    // The oversized reply is still being served, and it gave an error a moment ago. The null error
    // without a lab therefore shows that this reply no longer counts.
    AppState::resetForTests();
    const UpdateChecker::Check withoutLab = checker.checkForUpdates();
    EXPECT_TRUE(withoutLab.files.isEmpty());
    EXPECT_TRUE(withoutLab.error.isNull());
}

TEST_F(UpdateCheckerTest, AnUntrustedServerIsNeverRead)
{
    // An offer is published, so the empty file list below comes from the refused connection and
    // not from an empty manifest.
    service->publish(UpdateService::programManifestPath(), {program("a.so")});
    ServiceAddresses::setCertificateAuthorityFile(QString(""));
    UpdateChecker checker(false);
    const UpdateChecker::Check check = checker.checkForUpdates();
    EXPECT_TRUE(check.files.isEmpty());
    EXPECT_FALSE(check.error.isNull());
    // The connection fails before a request is sent, so not even the query with the lab id reaches
    // the server.
    EXPECT_EQ(service->server().requests().size(), 0);
}

} // namespace
} // namespace orvella
