/*
 * Runs a separate program start against an installation whose catalogue carries lab id "6", to
 * photograph one Preferences section. prepare() must come before run(), since start-up needs the
 * lab.zip that it writes. run() then checks in turn that start-up went through, that the lab is
 * the expected one and that a project opened; the first check that fails is reported and finishes
 * the pass.
 */
#include "ScreenshotsLabSix.h"

#include "ScreenshotRun.h"
#include "ScreenshotsPreferences.h"

#include "support/EventWait.h"
#include "support/MainWindowStart.h"
#include "support/UiDriver.h"

#include "base/ZipWriter.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orvella::screenshots {

namespace {

// Shared by the name list and the shot, so the two cannot drift apart.
const QString labSixOtherName = QStringLiteral("preferences-other");

// The demo catalogue of the built installation, renumbered as lab "6".
IoStatus writeLabSixArchive(const QString &installFolder)
{
    const IoResult<QByteArray> catalogue = ScreenshotRun::demoCatalogue(QStringLiteral("6"));
    if (!catalogue)
        return catalogue.status();
    const QByteArray &xml = catalogue.value();

    const QString entryFile = QDir(installFolder).filePath(QStringLiteral("lab.xml"));
    QSaveFile entry(entryFile);
    // A short write counts as a failure, and commit() puts the file in place only when it is
    // complete, so the archive is never built from half a catalogue.
    if (!entry.open(QIODevice::WriteOnly) || entry.write(xml) != xml.size() || !entry.commit())
        return IoStatus::failure(entryFile, entry.errorString());
    IoResult<std::unique_ptr<ZipWriter>> writer
        = ZipWriter::create(QDir(installFolder).filePath(QStringLiteral("lab.zip")));
    if (!writer)
        return IoStatus::failure(writer.errorMessage());
    if (const IoStatus added = writer.value()->addFile(entryFile, QStringLiteral("lab.xml")); !added)
        return added;
    // The result of closing is kept and returned after the loose lab.xml is removed, so an archive
    // that could not be finished is still reported.
    const IoStatus closed = writer.value()->close();
    QFile::remove(entryFile);
    return closed;
}

} // namespace

QStringList ScreenshotsLabSix::windowNames()
{
    return {labSixOtherName};
}

bool ScreenshotsLabSix::prepare(const ScreenshotRun &run, const QString &installFolder)
{
    const QDir built(QCoreApplication::applicationDirPath());
    // The launcher file goes with the installation; the program's own files are not needed.
    const QString launcherFile = QStringLiteral("Photaria v5.lax");
    // A missing launcher file is no error. QFile::copy does not overwrite, so one already in the
    // target folder makes the preparation fail.
    if (built.exists(launcherFile)
        && !QFile::copy(built.filePath(launcherFile), QDir(installFolder).filePath(launcherFile))) {
        run.report(QStringLiteral("screenshots: could not copy the launcher file into ") + installFolder);
        return false;
    }
    const IoStatus archive = writeLabSixArchive(installFolder);
    if (!archive) {
        run.report(QStringLiteral("screenshots: no lab.zip of lab 6: ") + archive.errorMessage());
        return false;
    }
    return true;
}

int ScreenshotsLabSix::run()
{
    m_run.begin(labSixOtherName);
    // m_owned keeps the window alive for the pass, while m_window is the plain pointer to the same
    // object.
    m_owned = test::startMainWindow();
    m_window = m_owned.get();
    // Still -1 means that start-up set no exit status; any other value, 0 included, ends the pass
    // here.
    if (ImageMainState::startUpExitStatus() != -1) {
        m_run.fail(labSixOtherName,
                   QStringLiteral("start-up ended with status %1").arg(ImageMainState::startUpExitStatus()));
        return m_run.finish();
    }
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    // Guards against a start that picked up another catalogue, where the section could be missing
    // for a misleading reason.
    if (!lab || lab->getLabID() != QLatin1String("6")) {
        m_run.fail(labSixOtherName, QStringLiteral("the installation's lab is not lab 6"));
        return m_run.finish();
    }
    // The project is made as New Project makes it; its dialogs are shot by the main pass.
    std::shared_ptr<ImageProject> project(ImageProject::createProject(QStringLiteral("Velmora Portraits")));
    // Starts as an error text because a null string means success. If no project is made the text
    // stays and is reported; an empty but non-null answer would count as a failure too.
    QString opened = QStringLiteral("no project could be made");
    if (project) {
        // Opening runs in a Worker while this thread waits; the text it writes is declared outside
        // the block because it is read afterwards.
        test::Worker worker([&] { opened = ImageMain::openProject(project); });
        test::waitUntil([&] { return worker.isFinished(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
    }
    if (!opened.isNull()) {
        m_run.fail(labSixOtherName, QStringLiteral("the project of lab 6 did not open: ") + opened);
        return m_run.finish();
    }
    ScreenshotsPreferences(m_run, *this).shootSection(labSixOtherName, QStringLiteral("Other Preferences"));
    // The project is closed the same way once the picture is taken, before the run is finished.
    test::Worker closing([] { ImageMain::closeProject(); });
    test::waitUntil([&] { return closing.isFinished(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
    m_run.begin(QString());
    return m_run.finish();
}

} // namespace orvella::screenshots
