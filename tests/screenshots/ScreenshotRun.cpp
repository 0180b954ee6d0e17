/*
 * Keeps the books of one screenshot run: it saves pictures, gathers failures and turns them into
 * an exit code. A step starts with begin(), which names it and sets its deadline; save() and
 * fail() then record the outcome, and finish() compares what was written with the names expected.
 * Failed test assertions are intercepted and charged to the current step. A second thread watches
 * the deadline and ends the process when a step hangs, so the step's name and the log folder are
 * shared under a mutex, and the deadline and the stop flag are atomics.
 */
#include "ScreenshotRun.h"

#include "support/WindowCheck.h"

#include "ScreenshotsAlbumBuilder.h"
#include "ScreenshotsTemplates.h"
#include "ScreenshotsDesignerTools.h"
#include "ScreenshotsDesignerWindow.h"
#include "ScreenshotsPhotoshopImport.h"
#include "ScreenshotsEditImage.h"
#include "ScreenshotsDigitalProducts.h"
#include "ScreenshotsEffectDialogs.h"
#include "ScreenshotsAlbumSidePopUp.h"
#include "ScreenshotsAlbumFullScreen.h"
#include "ScreenshotsSelectMat.h"
#include "ScreenshotsAlbumPanorama.h"
#include "ScreenshotsAlbumSlideShow.h"
#include "ScreenshotsBatchOrder.h"
#include "ScreenshotsPortfolioDialogs.h"
#include "ScreenshotsProofingDesigner.h"
#include "ScreenshotsProofing.h"
#include "ScreenshotsCompare.h"
#include "ScreenshotsEditor.h"
#include "ScreenshotsExternalEditor.h"
#include "ScreenshotsLightTable.h"
#include "ScreenshotsProjection.h"
#include "ScreenshotsSlideShow.h"
#include "ScreenshotsCreateOrder.h"
#include "ScreenshotsInvoicing.h"
#include "ScreenshotsWebOrders.h"
#include "ScreenshotsStorefront.h"
#include "ScreenshotsAccount.h"
#include "ScreenshotsCompositeGenerator.h"
#include "ScreenshotsStorefrontUpload.h"
#include "ScreenshotsAlbumHosting.h"
#include "ScreenshotsOrderManager.h"
#include "ScreenshotsStorefrontEvents.h"
#include "ScreenshotsOrderEntry.h"
#include "ScreenshotsPrintSummary.h"
#include "ScreenshotsAlbumLists.h"
#include "ScreenshotsDefaultMats.h"
#include "ScreenshotsMovePage.h"
#include "ScreenshotsAlbumDesigner.h"
#include "ScreenshotsEditAlbumImage.h"
#include "ScreenshotsAlbumPrint.h"
#include "ScreenshotsPreferences.h"
#include "ScreenshotsPreferencesOrders.h"
#include "ScreenshotsPreferencesNetwork.h"
#include "ScreenshotsPreferencesProjection.h"
#include "ScreenshotsPreferencesViews.h"
#include "ScreenshotsCanvasEditing.h"
#include "ScreenshotsCorrelations.h"
#include "ScreenshotsUpdates.h"
#include "ScreenshotsNewAlbum.h"
#include "ScreenshotsSetup.h"
#include "ScreenshotsServices.h"

#include "base/ArchiveBudget.h"
#include "base/ZipReader.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

namespace orvella::screenshots {

namespace {

// A step stuck in a modal window gets this long beyond the window deadline, so the waits inside
// the step always report first when they can.
constexpr qint64 screenshotWatchdogGraceMs = 15000;

// write() may take fewer bytes than offered, so the loop goes on from where it stopped: if 4 of 10
// bytes are taken, the next call offers the 6 from offset 4. On an error or a zero result the rest
// is dropped, and the caller is not told.
void screenshotWrite(int descriptor, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0)
            return;
        done += written;
    }
}

} // namespace

// The log path is built from the member m_folder, because the parameter has been moved from by
// then, so m_folder must be declared before m_logPath. The fault reporter likewise keeps a plain
// pointer to the array in m_faults, which must be built before it and outlive it. While the
// reporter lives, assertion results from every thread land in that array and not in the test
// output.
ScreenshotRun::ScreenshotRun(QString folder, int reportDescriptor, QStringList names, const QString &logName)
    : m_folder(std::move(folder))
    , m_reportDescriptor(reportDescriptor)
    , m_names(std::move(names))
    , m_logPath(QDir(m_folder).filePath(logName))
    , m_faults(std::make_unique<testing::TestPartResultArray>())
    , m_faultReporter(std::make_unique<testing::ScopedFakeTestPartResultReporter>(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, m_faults.get()))
{
    QDir().mkpath(m_folder);
    // A picture left from an earlier run must not pass for one of this run.
    for (const QString &name : m_names)
        QFile::remove(QDir(m_folder).filePath(name + QStringLiteral(".png")));
    QFile::remove(m_logPath);
    // Started from the body, when the members that watch() reads have been built and the old files
    // are gone.
    m_watchdog = std::thread([this] { watch(); });
}

ScreenshotRun::~ScreenshotRun()
{
    // The flag has to be set before the join, or the join would never return. The watchdog looks
    // at it about every 250 ms, so destruction can take that long. A std::thread destroyed while
    // still joinable would terminate the program.
    m_stopping.store(true);
    if (m_watchdog.joinable())
        m_watchdog.join();
}

QStringList ScreenshotRun::windowNames()
{
    // Fixed names stand at both ends, and the lists between come from the groups of screenshots
    // themselves. A new window in a group is therefore named in that group's class, while a new
    // group has to be added to this sum.
    return QStringList{QStringLiteral("splash"),
                       QStringLiteral("welcome"),
                       QStringLiteral("main-window"),
                       QStringLiteral("new-project"),
                       QStringLiteral("add-images"),
                       QStringLiteral("main-window-project"),
                       QStringLiteral("menu-file"),
                       QStringLiteral("menu-view"),
                       QStringLiteral("menu-project"),
                       QStringLiteral("menu-setup"),
                       QStringLiteral("menu-tools"),
                       QStringLiteral("menu-help"),
                       QStringLiteral("quick-tools")}
           + ScreenshotsLightTable::windowNames() + ScreenshotsCompare::windowNames()
           + ScreenshotsSlideShow::windowNames() + ScreenshotsProjection::windowNames()
           + ScreenshotsEditor::windowNames()
           + ScreenshotsOrderEntry::windowNames() + ScreenshotsServices::windowNames()
           + ScreenshotsNewAlbum::windowNames()
           + ScreenshotsCreateOrder::windowNames() + ScreenshotsInvoicing::windowNames()
           + ScreenshotsAlbumBuilder::windowNames() + ScreenshotsAlbumSidePopUp::windowNames()
           + ScreenshotsAlbumFullScreen::windowNames()
           + ScreenshotsSelectMat::windowNames()
           + ScreenshotsAlbumPanorama::windowNames()
           + ScreenshotsAlbumSlideShow::windowNames()
           + ScreenshotsBatchOrder::windowNames() + ScreenshotsProofing::windowNames()
           + ScreenshotsPortfolioDialogs::windowNames()
           + ScreenshotsProofingDesigner::windowNames()
           + ScreenshotsPrintSummary::windowNames()
           + ScreenshotsAlbumLists::windowNames()
           + ScreenshotsDefaultMats::windowNames()
           + ScreenshotsMovePage::windowNames()
           + ScreenshotsAlbumDesigner::windowNames()
           + ScreenshotsEditAlbumImage::windowNames()
           + ScreenshotsAlbumPrint::windowNames() + ScreenshotsCompositeGenerator::windowNames()
           + ScreenshotsExternalEditor::windowNames() + ScreenshotsSetup::windowNames()
           + ScreenshotsPreferences::windowNames() + ScreenshotsPreferencesOrders::windowNames()
           + ScreenshotsPreferencesNetwork::windowNames() + ScreenshotsPreferencesViews::windowNames()
           + ScreenshotsPreferencesProjection::windowNames() + ScreenshotsCorrelations::windowNames()
           + ScreenshotsCanvasEditing::windowNames()
           + ScreenshotsTemplates::windowNames()
           + ScreenshotsDesignerWindow::windowNames()
           + ScreenshotsPhotoshopImport::windowNames()
           + ScreenshotsEffectDialogs::windowNames()
           + ScreenshotsDesignerTools::windowNames()
           + ScreenshotsEditImage::windowNames()
           + ScreenshotsDigitalProducts::windowNames()
           + ScreenshotsUpdates::windowNames()
           + ScreenshotsStorefront::windowNames()
           + ScreenshotsAccount::windowNames()
           + ScreenshotsStorefrontUpload::windowNames()
           + ScreenshotsStorefrontEvents::windowNames()
           + ScreenshotsAlbumHosting::windowNames()
           + ScreenshotsOrderManager::windowNames()
           + ScreenshotsWebOrders::windowNames()
           + QStringList{QStringLiteral("open-project"),
                         QStringLiteral("manage-projects"),
                         QStringLiteral("about"),
                         QStringLiteral("connect-to-internet")};
}

void ScreenshotRun::begin(const QString &name)
{
    // Faults that came in since the last begin() belong to the step now ending, so they are
    // charged before m_current changes.
    collectFaults(m_current);
    m_current = name;
    {
        // The watchdog reads this name from its own thread. It gets a std::string of its own, and
        // the lock covers no more than the assignment.
        const std::lock_guard<std::mutex> lock(m_stepMutex);
        m_stepName = name.toStdString();
    }
    // Stored after the name, so that a watchdog acting on this deadline finds the matching name.
    // It lies 15 seconds beyond the window deadline, counted from now.
    m_stepDeadline.store(QDateTime::currentMSecsSinceEpoch() + WINDOW_DEADLINE_MS
                         + screenshotWatchdogGraceMs);
}

bool ScreenshotRun::save(const QString &name, const QPixmap &picture)
{
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    // A null pixmap is what a failed grab leaves, and it is reported in the same way as a file
    // that could not be written.
    if (picture.isNull() || !picture.save(path, "PNG")) {
        fail(name, QStringLiteral("could not write ") + path);
        return false;
    }
    // A picture saved twice under one name counts once. It is noted before the windows are
    // checked, so a picture with faults still counts as written, and finish() lists it as written
    // but failed.
    if (!m_written.contains(name))
        m_written << name;
    // What the picture shows is every window on the screen; any fault the window check finds in
    // any of them (a text cut off or over a picture, a control hidden under another or under a
    // palette, something too faint to see, a dialog whose main action Return does not press) is
    // the picture's fault.
    QStringList faults;
    for (const QWidget *window : QApplication::topLevelWidgets())
        faults << test::WindowCheck::faults(window);
    if (!faults.isEmpty()) {
        fail(name, QStringLiteral("window not whole or not readable: ") + faults.join(QStringLiteral("; ")));
        return false;
    }
    return true;
}

void ScreenshotRun::fail(const QString &name, const QString &reason)
{
    // A name can fail several times, and each reason is kept. The line goes out at once, so it is
    // known even if the run is stopped later.
    m_failures << qMakePair(name, reason);
    report(QStringLiteral("screenshot %1 failed: %2").arg(name, reason));
}

bool ScreenshotRun::collectFaults(const QString &name)
{
    bool clean = true;
    // The index lives on between calls, so no fault is charged twice: with 5 results in the array
    // and 3 already seen, this call looks at indexes 3 and 4.
    for (; m_faultsSeen < m_faults->size(); ++m_faultsSeen) {
        const testing::TestPartResult &fault = m_faults->GetTestPartResult(m_faultsSeen);
        // The array also receives results that are not failures. They are stepped over but still
        // count as seen.
        if (!fault.failed())
            continue;
        clean = false;
        // The kit's faults read "Failed" and the reason on the lines below.
        QStringList lines = QString::fromUtf8(fault.message()).trimmed().split(QLatin1Char('\n'));
        // A message of "Failed", "width is 10" and "expected 12" on three lines becomes "width is
        // 10; expected 12". A message that is nothing but "Failed" keeps its line, so the reason
        // does not end up empty.
        if (lines.size() > 1 && lines.first() == QLatin1String("Failed"))
            lines.removeFirst();
        fail(name.isEmpty() ? QStringLiteral("start-up") : name, lines.join(QStringLiteral("; ")));
    }
    return clean;
}

bool ScreenshotRun::hasFailed(const QString &name) const
{
    for (const auto &failure : m_failures) {
        if (failure.first == name)
            return true;
    }
    return false;
}

void ScreenshotRun::setProgramLogFolder(const QString &folder)
{
    // The watchdog may read the folder at any moment through keepProgramLog().
    const std::lock_guard<std::mutex> lock(m_stepMutex);
    m_programLogFolder = folder;
}

void ScreenshotRun::keepProgramLog()
{
    QString folder;
    {
        // The path is copied under the lock and the lock released before the disk is touched, so a
        // slow copy does not hold up begin() on the other thread.
        const std::lock_guard<std::mutex> lock(m_stepMutex);
        folder = m_programLogFolder;
    }
    if (folder.isEmpty())
        return;
    // QDir::Time sorts the newest file first, so the first entry is the log written to last.
    const QFileInfoList found
        = QDir(folder).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
    if (found.isEmpty())
        return;
    // QFile::copy() does not overwrite an existing file, so an older copy has to go first.
    QFile::remove(m_logPath);
    if (QFile::copy(found.first().absoluteFilePath(), m_logPath))
        report(QStringLiteral("screenshots: the program's log is in ") + m_logPath);
}

void ScreenshotRun::report(const QString &line) const
{
    // The line goes straight to the descriptor without a buffer, so nothing said so far is lost
    // when the watchdog ends the process.
    screenshotWrite(m_reportDescriptor, (line + QLatin1Char('\n')).toUtf8());
}

int ScreenshotRun::finish()
{
    // No further begin() follows the last step, so its remaining faults are collected here, before
    // the failures are counted.
    collectFaults(m_current);
    // Zero tells the watchdog that no step is running, so the closing work cannot be taken for a
    // hang.
    m_stepDeadline.store(0);
    QStringList missing;
    for (const QString &name : m_names) {
        // A name that no step ever tried is missing too, even though nothing reported a failure
        // for it.
        if (!m_written.contains(name))
            missing << name;
        else if (hasFailed(name))
            missing << name + QStringLiteral(" (written, but the window failed)");
    }
    report(QStringLiteral("screenshots: %1 of %2 written into %3")
               .arg(m_written.size())
               .arg(m_names.size())
               .arg(m_folder));
    // The failures are tested as well as the missing names, because one may carry a name outside
    // the expected list, such as "start-up". Such a run returns 1 even with every picture written.
    if (missing.isEmpty() && m_failures.isEmpty())
        return 0;
    if (!missing.isEmpty())
        report(QStringLiteral("screenshots: failed: ") + missing.join(QStringLiteral(", ")));
    return 1;
}

IoResult<QByteArray> ScreenshotRun::demoCatalogue(const QString &labId)
{
    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lab.zip"));
    IoResult<std::unique_ptr<ZipReader>> reader = ZipReader::open(built);
    if (!reader)
        return reader.status();
    // The archive budget for this kind of file bounds how much is read from the entry.
    IoResult<QByteArray> catalogue = reader.value()->readEntry(
        QStringLiteral("lab.xml"), ArchiveBudget::of(ArchiveKind::LabZip).forDocument());
    if (!catalogue)
        return catalogue.status();
    QByteArray xml = catalogue.value();
    // replace() does not say whether it found anything. Without this check a catalogue with
    // another id would be returned unchanged, as if it carried the id asked for.
    if (!xml.contains("<lab-id>1</lab-id>"))
        return IoStatus::failure(built, QStringLiteral("its lab.xml names no lab id 1"));
    // The whole element is matched and not just the digit, so for the id 42 <lab-id>1</lab-id>
    // becomes <lab-id>42</lab-id>, while an element holding 12 stays as it is. All occurrences are
    // replaced.
    xml.replace("<lab-id>1</lab-id>", QByteArray("<lab-id>" + labId.toUtf8() + "</lab-id>"));
    return xml;
}

QPixmap ScreenshotRun::grabWithWindowsAbove(QWidget *window, const QList<QWidget *> &above)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // Global positions are turned into positions inside the picture by taking off the window's
    // own: with the window at (100, 50), a palette at (130, 90) is drawn at (30, 40). The picture
    // keeps the window's size, so what reaches past its edge is cut off.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    for (QWidget *other : above) {
        // The list may have been made some time earlier, so a window hidden since then is skipped.
        // The others are drawn in list order, a later one covering an earlier one where they
        // overlap.
        if (other && other != window && other->isVisible())
            painter.drawPixmap(other->mapToGlobal(QPoint(0, 0)) - origin, other->grab());
    }
    return picture;
}

void ScreenshotRun::watch()
{
    while (!m_stopping.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const qint64 deadline = m_stepDeadline.load();
        // Zero means that no step is being timed. The deadline is read once per turn, so both
        // comparisons see the same value even if begin() changes it meanwhile.
        if (deadline == 0 || QDateTime::currentMSecsSinceEpoch() < deadline)
            continue;
        std::string name;
        {
            const std::lock_guard<std::mutex> lock(m_stepMutex);
            name = m_stepName;
        }
        // Written from this thread without going through fail(), whose list of failures belongs to
        // the thread that may be stuck and has no lock.
        screenshotWrite(m_reportDescriptor,
                        QByteArray("screenshot ") + QByteArray::fromStdString(name)
                            + QByteArray(" failed: still not done after ")
                            + QByteArray::number((WINDOW_DEADLINE_MS + screenshotWatchdogGraceMs) / 1000)
                            + QByteArray(" s (a window that does not close?); the run stops here\n"));
        // Comes after the message, so the name of the hanging step is already out if copying the
        // log takes long or fails.
        keepProgramLog();
        // _exit() ends the process without running destructors or exit handlers. An orderly exit
        // could wait on the stuck thread, and the destructor of this object joins the very thread
        // that runs here. The status is the one finish() gives for a failed run.
        _exit(1);
    }
}

} // namespace orvella::screenshots
