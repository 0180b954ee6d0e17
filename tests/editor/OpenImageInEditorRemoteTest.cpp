/*
 * Drives the external-editor round trip for an image whose original must first be fetched from
 * another computer and, after OK, written back. Set-up writes the served picture, records it in a
 * served project, gives the opened project's first image the relative path and then makes a remote
 * host current; a test then points FileDispatcher at a server and runs the round trip. The checks
 * compare the served file, the local copy under "Remote Images" and the path in the record. The
 * current host and the dispatcher's target are static settings, so TearDown puts the local ones
 * back.
 */
#include "editor/OpenImageInEditor.h"

#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "lan/FileDispatcher.h"
#include "project/ImageProject.h"

#include "editor/OpenImageInEditorFixture.h"
#include "support/LanTestServers.h"
#include "base/settings/DataHome.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// A project that lies on another computer: its records name the original "studio/a.jpg", a path of
// that computer which does not lead anywhere here. The other computer is the transfer's server
// program on loopback, serving this home, whose working folder the relative path leads into, and
// where a project of its own records the original, so that the server lets it out and takes it in.
class OpenImageInEditorRemoteTest : public test::OpenImageInEditorFixture
{
protected:
    void SetUp() override
    {
        OpenImageInEditorFixture::SetUp();
        installStubEditor();
        m_served = pathInHome(QStringLiteral("studio/a.jpg"));
        writePicture(m_served, kOriginalSize, Qt::darkCyan);
        recordOnTheServer();
        ASSERT_NO_FATAL_FAILURE(openProject([](test::EditorTestProject &project) {
            project.images.front()->setOriginalImage(QStringLiteral("studio/a.jpg"));
        }));
        // If the relative path led to a file from the tests' own working folder, no fetch would be
        // needed and the tests would prove nothing about one.
        ASSERT_FALSE(image()->originalFileExists());
        // A copy that cannot be fetched leads to the "Locate Image" dialog, which the photographer closes.
        m_locate = test::whenWindowShows(QStringLiteral("Locate Image"), [](QWidget *dialog) { dialog->close(); });
        // The host changes last, so that the served record and the opened project are written
        // while this computer is still the current host.
        DataHome::setCurrentHost(RemoteHost(QStringLiteral("studio"), QStringLiteral("Orvella")));
    }
    void TearDown() override
    {
        // The server works on the fixture's home folder, so it stops before the fixture is torn
        // down.
        m_server.reset();
        m_locate.reset();
        OpenImageInEditorFixture::TearDown();
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        FileDispatcher::setLocalHost();
    }

    void recordOnTheServer() const
    {
        const QString folder = pathInHome(QStringLiteral("Orvella/Projects/Served"));
        ImageProject project(folder);
        ImageData record(folder, QStringLiteral("a.jpg"), m_served, 1700000000000, &project);
        record.setImageID(QStringLiteral("31700000000000"));
        EXPECT_TRUE(record.saveData(false).ok());
    }

    // Starts a server and aims the dispatcher at its port. A port of 0 counts as a failed start
    // and leaves the dispatcher's former target in place, so callers assert the result.
    bool serve()
    {
        m_server = std::make_unique<test::TransferServingInstallation>(homePath(), homePath());
        if (m_server->port() == 0)
            return false;
        FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), m_server->port());
        return true;
    }

    // The copy keeps just the file name of the remote path: studio/a.jpg becomes a.jpg in this
    // folder.
    QString localCopy() const { return DataHome::ORVELLA_HOME_DIRECTORY() + QStringLiteral("/Remote Images/a.jpg"); }
    QByteArray recordFile() const { return fileBytes(image()->getDataFile()); }

    QString m_served;
    std::unique_ptr<test::TransferServingInstallation> m_server;
    std::unique_ptr<test::WindowWatch> m_locate;
};

TEST_F(OpenImageInEditorRemoteTest, TheFetchedCopyIsEditedWrittenBackAndDeleted)
{
    ASSERT_TRUE(serve());
    answer(pleaseWaitTitle(), 1);
    QString editedFile;
    QByteArray edited;
    ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title != pleaseWaitTitle())
            return;
        // While the question is open the record names the fetched copy, so the edit lands there.
        // Its bytes are kept because the copy is expected to be gone at the end.
        editedFile = image()->getOriginalFile();
        writePicture(editedFile, kOriginalSize, Qt::red);
        edited = fileBytes(editedFile);
    });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());

    EXPECT_EQ(editedFile, localCopy());
    EXPECT_EQ(stubArguments(), (QStringList{QStringLiteral("1"), localCopy()}));
    EXPECT_EQ(fileBytes(m_served), edited);
    EXPECT_FALSE(QFileInfo::exists(localCopy()));
    EXPECT_EQ(image()->getOriginalFile(), QStringLiteral("studio/a.jpg"));
    EXPECT_TRUE(waitForMessage(QStringLiteral("Success")));
}

TEST_F(OpenImageInEditorRemoteTest, AnyEndWithoutAWriteBackKeepsTheCopyAndTheRemotePath)
{
    struct Case
    {
        const char *name;
        int option;       // in "Please Wait. Opening Image..."
        bool stopServer;  // the other computer goes away while the photographer edits
        const char *told; // null: no message
    };
    for (const Case &c : {Case{"Cancel", 0, false, nullptr}, Case{"a failed write-back", 1, true, "Unable to Write File"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(serve());
        const QByteArray served = fileBytes(m_served);
        answer(pleaseWaitTitle(), c.option);
        ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
            if (message.title != pleaseWaitTitle())
                return;
            writePicture(image()->getOriginalFile(), kOriginalSize, Qt::red);
            // The fetch is already done when the question shows, so stopping the server here makes
            // just the write-back fail.
            if (c.stopServer)
                m_server.reset();
        });
        ASSERT_NO_FATAL_FAILURE(runRoundTrip());

        EXPECT_EQ(image()->getOriginalFile(), QStringLiteral("studio/a.jpg"));
        EXPECT_FALSE(recordFile().contains("Remote Images"));
        // The edited copy stays on disk, so the photographer's work is not lost although the
        // record names the remote path again.
        EXPECT_TRUE(QFileInfo::exists(localCopy()));
        EXPECT_EQ(fileBytes(m_served), served);
        EXPECT_EQ(countTitled(QStringLiteral("Success")), 0u);
        if (c.told) {
            const std::vector<ScriptedUser::Shown> told = shownTitled(QString::fromLatin1(c.told));
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told.front().message.text.contains(localCopy().toHtmlEscaped()));
        }
        // Without this, the next case would find the old copy, and its check that the copy exists
        // could pass without a fetch.
        QFile::remove(localCopy());
        m_server.reset();
        ScriptedUser::install();
    }
}

TEST_F(OpenImageInEditorRemoteTest, AFetchCutOffIsReportedAndNoCopyIsOpened)
{
    test::TransferBreakingServer server;
    ASSERT_NE(server.port(), 0);
    FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), server.port());
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(countTitled(QStringLiteral("Unable to Read File")), 1u);
    // With no copy to open, the round trip ends before the question, and the missing arguments
    // file shows that the stub was not started.
    EXPECT_EQ(countTitled(pleaseWaitTitle()), 0u);
    EXPECT_FALSE(QFileInfo::exists(localCopy()));
    EXPECT_FALSE(QFileInfo::exists(stubArgumentsFile()));
    EXPECT_EQ(image()->getOriginalFile(), QStringLiteral("studio/a.jpg"));
}

} // namespace
} // namespace orvella
