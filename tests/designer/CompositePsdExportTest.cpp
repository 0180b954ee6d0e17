/*
 * Exports a composite as a PSD file with every dialog answered by the test, and then looks at what
 * is on disk. The fixture writes a real JPEG and points the image's record at it, because the
 * export needs the originals. exportTo() prepares the folder chooser and starts the export, after
 * which the tests check the PSD, the composite's XML file and the remembered folder. The XML file
 * serves as the sign of whether the composite was saved, so the refused or cancelled exports must
 * leave it missing.
 */
#include "designer/CompositePsdExport.h"

#include "base/settings/DataHome.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/RememberedFolders.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lan/FileDispatcher.h"

#include "support/CanvasFixture.h"
#include "support/LocateImageDriver.h"
#include "support/OutsideTool.h"
#include "support/PsdWalker.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvella::test {

// A composite named "Family" of one image layer whose picture's original lies in the home, the
// export's folder chooser answered with a folder of the home.
class CompositePsdExportTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // The scripted user has to be in place before any export, since it answers the message
        // dialogs and records their titles.
        ScriptedUser::install();
        m_page = canvas(2.0, 1.6, QSize(500, 400));
        ASSERT_TRUE(m_page);
        m_page->setDescription(QStringLiteral("Family"));
        // The export is given only the designer, so the page has to be set there first.
        m_designer->setDigitalCanvas(m_page.get());
        m_image = image(QStringLiteral("a"), QSize(600, 400), Qt::darkGreen);
        m_original = pathInHome(QStringLiteral("photos/a.jpg"));
        QDir().mkpath(QFileInfo(m_original).absolutePath());
        QImage original(600, 400, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        original.fill(Qt::darkGreen);
        ASSERT_TRUE(ImageUtils::saveJPEG(original, m_original, 0.9f).ok());
        m_image->setOriginalImage(m_original);
        Layer *layer = m_page->addLayer(std::make_unique<Layer>(m_page.get(), m_page->getNextLayerSequenceNum(),
                                                                QRectF(0.1, 0.1, 0.5, 0.5), m_project.get(),
                                                                QColor(Qt::blue), 1.0f, false),
                                        false, false);
        layer->getFirstImageArea()->setImageData(m_image);
        m_folder = pathInHome(QStringLiteral("exports"));
        QDir().mkpath(m_folder);
        m_window.resize(400, 300);
        m_window.show();
    }
    void TearDown() override
    {
        // The host settings are static and one test points them at a remote host, so they go back
        // to local after every test.
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        FileDispatcher::setLocalHost();
        // The designer holds only a pointer to the page, so it lets go before the page is
        // destroyed. Pending work is flushed before that as well.
        m_designer->setDigitalCanvas(nullptr);
        m_page->flush();
        m_page.reset();
        CanvasFixture::TearDown();
    }

    // The file name is the composite's description with ".PSD" added, inside the chosen folder.
    QString target() const { return QDir(m_folder).filePath(QStringLiteral("Family.PSD")); }
    void exportTo(const QString &folder)
    {
        // The answer is prepared before the export starts, since the chooser opens during the
        // call. The check afterwards shows that the chooser really appeared.
        const auto chooser = acceptNextFileChooser({folder});
        CompositePsdExport::saveAsPSD(*m_designer, &m_window);
        EXPECT_TRUE(chooser->fired());
    }
    // Counts since the last ScriptedUser::install(), so a test that installs a new one starts
    // again at zero.
    std::size_t shown(const QString &title) const { return ScriptedUser::current().shownTitled(title).size(); }

    std::unique_ptr<DigitalCanvas> m_page;
    std::shared_ptr<ImageData> m_image;
    QString m_original;
    QString m_folder;
    QWidget m_window;
};

TEST_F(CompositePsdExportTest, FamilyBecomesFamilyPsdWithOneLinePerLayerBehindASavingMessage)
{
    const QtThreadWarnings warnings;
    // The watcher does nothing with the window; it is there so that fired() can tell whether the
    // message was shown.
    const auto saving = whenWindowShows(CompositePsdExport::savingTitle(), [](QWidget *) {});
    exportTo(m_folder);
    EXPECT_EQ(warnings.seen(), 0);
    ASSERT_TRUE(QFile::exists(target()));
    EXPECT_TRUE(saving->fired());
    EXPECT_EQ(RememberedFolders::getSavePSDDirectory(), m_folder);
    EXPECT_TRUE(QFile::exists(m_page->getCanvasXmlFile())) << "the composite is saved first";
    EXPECT_FALSE(m_page->isCanvasModified());

    QFile in(target());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The file is read in two independent ways: the walker counts the layers from the bytes, and
    // the outside tool has to agree.
    const std::optional<PsdWalker> walked = PsdWalker::read(in.readAll());
    ASSERT_TRUE(walked);
    // The format prints one line for each image found in the file, so a PSD with two layers gives
    // three lines, the first for the merged image.
    const OutsideToolRun identify = runOutsideTool(QStringLiteral("identify"), {"-format", "%g\n", target()});
    ASSERT_EQ(identify.exitCode, 0) << identify.output.toStdString();
    // The merged image, then every layer.
    EXPECT_EQ(identify.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), walked->layerCount + 1);
    EXPECT_EQ(shown(QStringLiteral("Error Saving as PSD")), 0u);
}

TEST_F(CompositePsdExportTest, AnsweringCancelToTheOverwriteQuestionWritesAndSavesNothing)
{
    QFile existing(target());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // Reply 1 is "Cancel", the second of the two buttons checked below.
    ScriptedUser::current().answer(CompositePsdExport::overwriteTitle(), {1, false, QString()});
    exportTo(m_folder);
    const auto asked = ScriptedUser::current().shownTitled(CompositePsdExport::overwriteTitle());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));
    QFile after(target());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(m_page->getCanvasXmlFile())) << "the composite is not saved";
}

TEST_F(CompositePsdExportTest, AnUnreachableNetworkedOriginalStopsTheExportBeforeAnyWrite)
{
    m_image->setOriginalImage(QStringLiteral("studio/a.jpg"));
    DataHome::setCurrentHost(RemoteHost(QStringLiteral("studio"), QStringLiteral("Orvella")));
    // Listening without a port number lets the system pick a free one. The probe is destroyed at
    // the end of the block, so nothing listens on that port any more and the connection is
    // refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), closedPort);
    // The folder is chosen as usual in this test, so an unchanged value shows that it is
    // remembered only once the originals have been read.
    const QString remembered = RememberedFolders::getSavePSDDirectory();
    exportTo(m_folder);
    EXPECT_EQ(shown(QStringLiteral("Unable to Read File")), 1u);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(m_page->getCanvasXmlFile()));
    EXPECT_EQ(RememberedFolders::getSavePSDDirectory(), remembered);
}

TEST_F(CompositePsdExportTest, AMissingOriginalIsLocatedOnceAndItsFolderServesTheNextImage)
{
    // A second layer shows b.jpg; both originals moved from where the records say into "found".
    const std::shared_ptr<ImageData> second = image(QStringLiteral("b"), QSize(600, 400), Qt::darkRed);
    Layer *layer = m_page->addLayer(std::make_unique<Layer>(m_page.get(), m_page->getNextLayerSequenceNum(),
                                                            QRectF(0.5, 0.5, 0.4, 0.4), m_project.get(),
                                                            QColor(Qt::red), 1.0f, false),
                                    false, false);
    layer->getFirstImageArea()->setImageData(second);
    const QString found = pathInHome(QStringLiteral("found"));
    QDir().mkpath(found);
    for (const auto &[record, name] : {std::pair{m_image, QStringLiteral("a.jpg")}, std::pair{second, QStringLiteral("b.jpg")}}) {
        // Both files are copies of the same picture, since the test cares only about where they
        // are. The folder "gone" is never created, so both records point at nothing.
        ASSERT_TRUE(QFile::copy(m_original, QDir(found).filePath(name)));
        record->setOriginalImage(pathInHome(QStringLiteral("gone/") + name));
    }
    // The order matters: the cancelled run leaves both records broken, so the second run still has
    // something to locate. It also writes no file, so the second run meets no overwrite question.
    const struct
    {
        const char *name;
        bool locate;
        std::size_t cantLocate;
    } cases[] = {{"left without a file", false, 1}, {"located", true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        ScriptedUser::current().answer(CompositePsdExport::locateImageText().getTitle(), {1, false, QString()});
        LocateImageDriver locate([&](LocateImage &dialog) {
            if (c.locate)
                dialog.chooseImage(QDir(found).filePath(QStringLiteral("a.jpg")));
            else
                dialog.cancel();
        });
        exportTo(m_folder);
        // Two images are missing, but the dialog comes up once in each run. Cancelling stops the
        // export at the first image; choosing a.jpg also gives the folder in which b.jpg is then
        // found.
        EXPECT_EQ(locate.shown(), 1);
        EXPECT_EQ(shown(QStringLiteral("Can't locate image")), c.cantLocate);
        EXPECT_EQ(QFile::exists(target()), c.locate);
    }
    // The records themselves now point at the found files, so a later export would not have to ask
    // again.
    EXPECT_EQ(m_image->getOriginalFile(), QDir(found).filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(second->getOriginalFile(), QDir(found).filePath(QStringLiteral("b.jpg")));
}

TEST_F(CompositePsdExportTest, ANameThatLeavesTheFolderIsRefused)
{
    m_page->setDescription(QStringLiteral("../Family"));
    exportTo(m_folder);
    EXPECT_EQ(shown(QStringLiteral("Error Saving as PSD")), 1u);
    // From the folder "exports" the name "../Family" leads one level up, so this is where the file
    // would have landed.
    EXPECT_FALSE(QFile::exists(pathInHome(QStringLiteral("Family.PSD"))));
    EXPECT_FALSE(QFile::exists(m_page->getCanvasXmlFile()));
}

TEST_F(CompositePsdExportTest, ACancelledChooserKeepsTheRememberedFolder)
{
    const QString remembered = pathInHome(QStringLiteral("earlier"));
    QDir().mkpath(remembered);
    RememberedFolders::setSavePSDDirectory(remembered);
    // exportTo() would accept the chooser, so this test watches for the window itself and rejects
    // it.
    const auto chooser = whenWindowShows(CompositePsdExport::chooserTitle(), [](QWidget *dialog) {
        if (auto *shownDialog = qobject_cast<QDialog *>(dialog))
            shownDialog->reject();
    });
    CompositePsdExport::saveAsPSD(*m_designer, &m_window);
    EXPECT_TRUE(chooser->fired());
    EXPECT_EQ(RememberedFolders::getSavePSDDirectory(), remembered);
    // The remembered folder exists and is empty, so a file in it would mean that the export had
    // fallen back to it after the cancel.
    EXPECT_TRUE(QDir(remembered).isEmpty());
    EXPECT_FALSE(QFile::exists(m_page->getCanvasXmlFile()));
}

} // namespace orvella::test
