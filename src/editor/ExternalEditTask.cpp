/*
 * Takes an image from its stored record to a running outside editor: the original must first be
 * reachable, then writable, and either step may move the record to another path. For a remote
 * original the record is switched to a local copy, while the round trip keeps the remote path
 * until the edit is written back or finish restores it. The worker thread blocks in the questions
 * it waits for, so the steps run strictly one after the other. Once the editor is launched, the
 * user's answer decides when the file is read again, not the end of the outside process.
 */
#include "editor/ExternalEditTask.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/SystemPlatform.h"
#include "editor/EditorRoundTrip.h"
#include "image/ImageData.h"
#include "lan/FileDispatcher.h"
#include "project/ImageProject.h"
#include "project/LocateImageQuestion.h"
#include "widgets/OvFileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace orvella {

namespace {

const QString kEditTaskReadOnly = QStringLiteral(
    "<html>This high-resolution image is either marked as Read Only, or is located on <p>a drive (CD, etc.) "
    "that we cannot save to after it has been edited. If <p>the image is Read Only, please make it writeable. "
    "If the image is on a <p>a drive that is not writeable, or you wish to make a copy of your Read <p>Only "
    "image, press the Copy Image To... button to copy the high-resolution <p>to a writeable location. NOTE: "
    "The location you copy the image to will <p>now be the location the program will try to locate it from, "
    "if any orders <p>are place for this image. If you wish to cancel this operation, press the <p>Cancel "
    "button.");

const QString kEditTaskTesting = QStringLiteral(
    "<html>Please wait a couple of seconds. If your image <p>does not open in the program you selected, please "
    "<p>go back and try to reselect the program.");

// A file that may be changed: the system lets it be written and it is not marked read-only, which
// the system's answer alone does not tell for a privileged user.
bool editTaskIsWriteable(const QString &path)
{
    const QFileInfo info(path);
    // One write bit for owner, group or others is enough. A file with mode 0444 is refused even
    // where isWritable says yes, as it can for root; one with 0644 passes this half of the test.
    constexpr QFileDevice::Permissions anyWrite
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

// Raised on the caller's thread and lowered on the workers', hence atomic.
std::atomic<int> ExternalEditTask::s_running{0};

// The decoder is fetched once, so all decodes of a task go through the same one. The dialog holder
// is shared because the GUI-thread lambdas capture it instead of the task.
ExternalEditTask::ExternalEditTask(std::shared_ptr<EditorRoundTrip> roundTrip, bool testing)
    : m_roundTrip(std::move(roundTrip))
    , m_testing(testing)
    , m_decode(OpenImageInEditor::imageDecoder())
    , m_pleaseWait(std::make_shared<QPointer<QDialog>>())
{}

ExternalEditTask::~ExternalEditTask() = default;

void ExternalEditTask::start(std::shared_ptr<ExternalEditTask> task)
{
    // Raised before the thread exists, so runningCount already includes a task whose thread has
    // not yet begun to run.
    ++s_running;
    // The lambda owns a reference to the task and keeps it alive through run, whatever the caller
    // does with its own pointer. The count falls only after run has returned, so finish is over by
    // then.
    QThread *thread = QThread::create([task = std::move(task)] {
        task->run();
        --s_running;
    });
    // The thread has no parent and is deleted through its own signal. The connection is made
    // before start, so that even a very short task cannot finish unnoticed.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

int ExternalEditTask::runningCount()
{
    return s_running.load();
}

void ExternalEditTask::run()
{
    // The order matters: writability is tested only for a file that was found, and it may itself
    // move the record to a copy. If either step fails the launch is skipped but finish still runs,
    // because imageExists may already have put the record on a local copy.
    if (imageExists() && imageIsWriteable()) {
        // A test only posts its message and goes on to finish; the edited file is read again only
        // by way of waitForEdit.
        if (!launch())
            showLaunchError();
        else if (m_testing)
            UiUtils::showMessageLater(m_roundTrip->messageOwner(), kEditTaskTesting, QStringLiteral("Testing..."),
                                      UserDialogs::INFORMATION_MESSAGE);
        else
            waitForEdit();
    }
    finish();
}

QString ExternalEditTask::programName()
{
    return QString::fromLatin1(AppState::PROGRAM_NAME);
}

// Gives the caller its own copy of the path, read under the lock, so that dialogs and file work
// can use it with the lock released.
QString ExternalEditTask::original() const
{
    QMutexLocker lock(&m_roundTrip->image()->getLock());
    return m_roundTrip->image()->getOriginalFile();
}

void ExternalEditTask::relink(const QString &file)
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    // One lock spans the change and the save, so no other holder of it sees the record between the
    // two. A failed save is only logged: the record in memory keeps the new path and the callers
    // carry on with it.
    QMutexLocker lock(&image->getLock());
    image->setOriginalImage(file);
    const IoStatus saved = image->saveData();
    if (!saved)
        Console::log(QStringLiteral(" COULD NOT SAVE THE RELOCATED IMAGE ") + saved.errorMessage());
}

void ExternalEditTask::showAndWait(const QString &message, const QString &title, int messageKind)
{
    QWidget *owner = m_roundTrip->messageOwner();
    // When the waiting message reports failure, the same text is posted instead, so it is still
    // handed over, though without waiting.
    if (!UiUtils::showMessageAndWait(owner, message, title, messageKind, true))
        UiUtils::showMessageLater(owner, message, title, messageKind);
}

// ---- Reaching the original -------------------------------------------------------------------------

bool ExternalEditTask::imageExists()
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    if (image->originalFileExists())
        return true;
    // A failed fetch does not end the search: after the message the user is still asked to locate
    // the file.
    if (DataHome::isCurrentHostRemote() && !copyRemoteImage()) {
        showAndWait(QStringLiteral("<html>An error occurred while reading the image from the remote <p>host. "
                                   "Please make sure a Orvella server is running on the <p>remote host and try "
                                   "again. <p>"),
                    QStringLiteral("Unable to Read File"), UserDialogs::WARNING_MESSAGE);
    }
    // Asked again because copyRemoteImage may just have put the record on a local copy.
    if (image->originalFileExists())
        return true;

    const QString missing = original();
    const std::optional<LocateImageQuestion::Answer> answer
        = LocateImageQuestion::askAndWait(missing, image, QImage(), nullptr);
    // The record is changed and saved only for an answer that names a different, existing file. An
    // empty answer or the old path leaves it as it was.
    if (answer && !answer->located.isEmpty() && answer->located != missing && QFileInfo::exists(answer->located))
        relink(answer->located);
    // The file is looked for afresh rather than judged by the answer, so one that came back to its
    // old path while the question was open counts as found.
    return image->originalFileExists();
}

// Points the record at the fetched copy in memory only; unlike relink, it does not save the
// record.
bool ExternalEditTask::copyRemoteImage()
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    const QString remote = original();
    const QString folder = DataHome::ORVELLA_HOME_DIRECTORY() + QStringLiteral("/Remote Images");
    const QString name = image->getOriginalFileName();
    // The name comes from the record, so it is checked before it is joined to the folder. mkpath
    // also succeeds when the folder is already there.
    if (!PathContainment::isSafeName(name) || !QDir().mkpath(folder)) {
        Console::log(QStringLiteral(" NO LOCAL COPY CAN BE MADE OF ") + remote);
        return false;
    }
    const QString local = PathContainment::resolve(folder, name);
    if (local.isNull() || !FileDispatcher::readRemoteFile(remote, local))
        return false;
    // Set only once the file has arrived. A non-null remote path is what tells updateImage and
    // finish that a write-back or a restore is due.
    m_roundTrip->setRemotePath(remote);
    QMutexLocker lock(&image->getLock());
    image->setOriginalImage(local);
    return true;
}

// ---- Making it writable ----------------------------------------------------------------------------

bool ExternalEditTask::imageIsWriteable()
{
    // The file is checked again because it may have gone since imageExists found it.
    if (!m_roundTrip->image()->originalFileExists())
        return false;
    if (editTaskIsWriteable(original()))
        return true;
    const IoResult<UserDialogs::Answer> answer
        = Question(m_roundTrip->messageOwner(), QStringLiteral("Cannot save to location"), kEditTaskReadOnly)
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Copy Image To...")})
              .defaultButton(1)
              .ask();
    // Options count from 0 in button order, so 1 is the copy button. Cancel and a question that
    // gave no answer both end the edit here.
    return answer && answer->option == 1 && copyImageElsewhere();
}

bool ExternalEditTask::copyImageElsewhere()
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    const QString source = original();
    // Only an unusable location leads round again. A cancelled chooser or a failed copy returns
    // false, a finished copy true.
    for (;;) {
        // The chooser has to run on the GUI thread. Its result comes back through a shared string,
        // so the lambda holds no reference into this frame.
        auto chosen = std::make_shared<QString>();
        const std::shared_ptr<EditorRoundTrip> trip = m_roundTrip;
        const IoStatus asked = UiUtils::invokeAndWait([chosen, trip, source] {
            OvFileChooser chooser(QFileInfo(source).absolutePath());
            chooser.setDialogTitle(QStringLiteral("Choose Folder to copy image to"));
            chooser.setFileSelectionMode(OvFileChooser::FILES_AND_DIRECTORIES);
            if (chooser.showDialog(trip->messageOwner(), QStringLiteral("Select")) == OvFileChooser::APPROVE_OPTION)
                *chosen = chooser.getSelectedFile();
        });
        if (!asked || chosen->isEmpty())
            return false;
        const QFileInfo chosenInfo(*chosen);
        // A file may be picked as well as a folder, and then its folder is meant: the file
        // /a/b/pic.tif gives /a/b, and so does the folder /a/b.
        const QString folder = chosenInfo.isDir() ? chosenInfo.absoluteFilePath() : chosenInfo.absolutePath();
        const QString target = PathContainment::resolve(folder, image->getName());
        // An existing target is refused rather than overwritten. Writability is tested on the
        // folder because the target does not exist yet.
        if (target.isNull() || QFileInfo::exists(target) || !editTaskIsWriteable(folder)) {
            showAndWait(QStringLiteral("<html>The location you specifed could not be written to. <p>Please try "
                                       "again."),
                        QStringLiteral("Could not locate"), UserDialogs::WARNING_MESSAGE);
            continue;
        }
        setWaitCursor(true, false);
        const IoStatus copied = FileUtils::copyFile(source, target);
        setWaitCursor(false, false);
        // The record has not been touched at this point, so after a failed copy it still names the
        // source.
        if (!copied) {
            Console::log(QStringLiteral(" THERE WAS AN ERROR COPYING THE IMAGE OFF A CD ") + copied.errorMessage());
            UiUtils::showMessageLater(
                m_roundTrip->messageOwner(),
                QStringLiteral("<html>There was an error copying the image to its <p>new location. Please make "
                               "sure you have enough room on your <p>computers hard drive, and the image has not "
                               "been moved or <p>or modified. If this problem persists, please report the "
                               "<p>following error to Orvella: <p>")
                    + copied.errorMessage().toHtmlEscaped(),
                QStringLiteral("ERROR COPYING IMAGE"), UserDialogs::ERROR_MESSAGE);
            return false;
        }
        // Relinking waits for the complete copy. From here original returns the target, so launch
        // opens the copy and not the source.
        relink(target);
        if (ImageProject *project = image->getProject())
            project->saveProject();
        return true;
    }
}

// ---- Launching ---------------------------------------------------------------------------------------

bool ExternalEditTask::launch()
{
    QString program = ImagePreferences::getExternalEditorPath();
    // Made absolute so that the path does not depend on the working directory of the program that
    // receives it.
    const QString file = QFileInfo(original()).absoluteFilePath();
    QProcess process;
    if (SystemPlatform::isMac()) {
        // A path that does not exist as written is tried as an application bundle:
        // /Applications/Editor becomes /Applications/Editor.app.
        if (!QFileInfo::exists(program))
            program += QStringLiteral(".app");
        process.setProgram(QStringLiteral("open"));
        process.setArguments({QStringLiteral("-a"), program, file});
    } else {
        // The file is a list entry of its own, so a path with spaces needs no quoting.
        process.setProgram(program);
        process.setArguments({file});
    }
    // The detached program outlives this QProcess and the task. True means only that a process
    // started, not that the image was opened; on the Mac that process is the open command itself.
    if (process.startDetached())
        return true;
    Console::log(QStringLiteral("THERE WAS AN ERROR TRYING TO OPEN THE IMAGE IN AN EXTERNAL EDITOR ")
                 + process.errorString());
    return false;
}

void ExternalEditTask::showLaunchError()
{
    Question(m_roundTrip->messageOwner(),
             QStringLiteral("Error Opening Image"),
             m_testing ? QStringLiteral("<html>The Editor is not setup correctly. Please check to make "
                                        "<p>sure you selected the correct program file and try <p>again.")
                       : QStringLiteral(
                           "<html>There was a problem opening the image in the <p>Editor. Please make sure "
                           "you have specified the correct <p>path to the Editor in the setup. Use the Test "
                           "Open Image <p>to test opening images in the editor you select."))
        .kind(UserDialogs::ERROR_MESSAGE)
        .ask();
    // The display is built only if the setup is neither open nor shown, so a setup already in use
    // is not built a second time.
    if (m_roundTrip->isSetupOpen() || m_roundTrip->isSetupShown())
        return;
    const std::shared_ptr<EditorRoundTrip> trip = m_roundTrip;
    UiUtils::invokeAndWait([trip] { trip->buildDisplay(); });
}

void ExternalEditTask::waitForEdit()
{
    // This question holds the worker for as long as the user edits; nothing watches the file or
    // the outside program.
    const IoResult<UserDialogs::Answer> answer
        = Question(
              m_roundTrip->messageOwner(),
              QStringLiteral("Please Wait. Opening Image..."),
              QStringLiteral(
                  "<html>After you edit the image, save the changes to <p>the same image file. Once saved, "
                  "please press <p>the OK button. <p><p>WARNING: Do not rotate or crop the image <p>outside ")
                  + programName() + QStringLiteral(". <p><p>Push Cancel to stop without updating the image."))
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("Setup")})
              .defaultButton(1)
              .ask();
    if (!answer)
        return;
    // Cancel is option 0 and matches neither branch, so the image stays as it is. Setup also ends
    // the task without reading the file again.
    if (answer->option == 1) {
        updateImage();
    } else if (answer->option == 2) {
        const std::shared_ptr<EditorRoundTrip> trip = m_roundTrip;
        UiUtils::invokeAndWait([trip] { trip->buildDisplay(); });
    }
}

void ExternalEditTask::finish()
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    const QString remote = m_roundTrip->remotePath();
    QMutexLocker lock(&image->getLock());
    // A path still set here means that nothing was written back, since copyBackLocalImage clears
    // it on success. It is restored before the save below, so that the saved record names the
    // remote file and not the local copy.
    if (!remote.isNull()) {
        // The copy stays in "Remote Images"; the project keeps naming the other computer's file.
        image->setOriginalImage(remote);
        m_roundTrip->setRemotePath(QString());
    }
    if (m_recordChanged) {
        const IoStatus saved = image->saveData();
        if (!saved)
            Console::log(QStringLiteral(" COULD NOT SAVE THE EDITED IMAGE ") + saved.errorMessage());
    }
}

} // namespace orvella
