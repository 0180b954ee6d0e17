/*
 * Adds a folder or a list of image files to a project on a thread of its own. importFolder() and
 * importFiles() filter the files and call begin(), which suspends the background generator,
 * records the import, opens the progress dialog and starts the thread. There run() calls loop(),
 * which takes one file at a time, and then finish(), which saves the project and resumes the
 * generator. Stopping is only a flag that loop() reads between files. Progress passes to the GUI
 * thread through a shared ProgressDialog, and the object keeps itself alive until the thread is
 * done.
 */
#include "project/ImportDirectory.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NaturalNameOrder.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/ImportDialogs.h"
#include "project/ImportInstance.h"
#include "project/ImportReadAhead.h"
#include "project/ImportViews.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectSaving.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvella {

namespace {

// Upper case and with the dot, because isAcceptedName() compares the upper-cased name with these
// endings.
const QStringList &acceptedExtensions()
{
    static const QStringList extensions{
        QStringLiteral(".JPEG"), QStringLiteral(".JPG"), QStringLiteral(".TIF"), QStringLiteral(".TIFF")};
    return extensions;
}

void sortNaturally(QStringList &files)
{
    // Compares by file name alone, without the folder. The stable sort leaves files that compare
    // equal, such as the same name in two folders, in the order in which they came.
    std::stable_sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return compareNaturalNames(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
}

} // namespace

// The GUI side of the progress: the dialog's handle (GUI thread only) and the latest value, merged
// into one queued update.
struct ImportDirectory::ProgressDialog
{
    // Null when no dialog was opened and again after finish() has closed it, so a progress update
    // tests it first.
    std::unique_ptr<ImportViews::AddingProgress> dialog;
    // Guards value, text and posted, which the importer thread writes and the GUI thread reads.
    std::mutex mutex;
    int value = 0;
    QString text;
    // True while a queued update has not yet read the value and the text; setProgress() then
    // queues no second one.
    bool posted = false;
};

// ---- Construction (GUI thread) -------------------------------------------------------------

ImportDirectory::ImportDirectory(ImageProject *project, QWidget *mainWindow, QWidget *parentDialog)
    : m_project(project)
    , m_mainWindow(mainWindow)
    , m_parentDialog(parentDialog)
    , m_progress(std::make_shared<ProgressDialog>())
{}

ImportDirectory::~ImportDirectory()
{
    // Destroying a running QThread ends the program, so the rest of run() is waited for. That rest
    // is short, since run() gives up m_keepAlive only in its last step.
    if (m_thread && !m_thread->isFinished())
        m_thread->wait();
}

std::shared_ptr<ImportDirectory> ImportDirectory::importFolder(const QString &folder,
                                                               ImageProject *project,
                                                               QWidget *mainWindow,
                                                               bool includeSubFolders,
                                                               QWidget *parentDialog)
{
    // The object is returned in the failure cases as well, then with m_continue false and no
    // thread, and isStarted() stays false.
    std::shared_ptr<ImportDirectory> import(new ImportDirectory(project, mainWindow, parentDialog));
    import->m_folder = folder;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) {
        import->m_continue = false;
        UiUtils::showMessageLater(mainWindow,
                                  QStringLiteral("Directory does not exist: ") + info.absoluteFilePath(),
                                  QStringLiteral("Message"),
                                  UserDialogs::INFORMATION_MESSAGE);
        return import;
    }
    import->m_files = getFileList(folder, includeSubFolders);
    if (import->m_files.isEmpty()) {
        import->m_continue = false;
        UiUtils::showMessageLater(
            mainWindow,
            QStringLiteral("<html>There are no images of the correct type in :<p> </p><p>")
                + info.absoluteFilePath().toHtmlEscaped()
                + QStringLiteral("</p><p> </p><p>Please try a different folder.</p></html>"),
            QStringLiteral("No images found!"),
            UserDialogs::WARNING_MESSAGE);
        return import;
    }
    import->begin(folder);
    return import;
}

std::shared_ptr<ImportDirectory> ImportDirectory::importFiles(const QStringList &files,
                                                              ImageProject *project,
                                                              QWidget *mainWindow,
                                                              QWidget *parentDialog)
{
    std::shared_ptr<ImportDirectory> import(new ImportDirectory(project, mainWindow, parentDialog));
    import->m_files = checkFileType(files);
    // An accepted file also shows that the passed list is not empty, which files.first() below
    // needs. That is the first file as passed, before filtering and sorting.
    if (import->m_files.isEmpty()) {
        import->m_continue = false;
        UiUtils::showMessageLater(
            mainWindow,
            QStringLiteral("<html><p>The image(s) you are trying to add to the project are not of "
                           "the correct type. <p>Please make sure you select only JPEG and TIFF "
                           "files, and try again."),
            QStringLiteral("Incorrect type."),
            UserDialogs::WARNING_MESSAGE);
        return import;
    }
    import->begin(files.first());
    return import;
}

void ImportDirectory::begin(const QString &recordFile)
{
    // The generator rests from here until finish() resumes it. The two calls have to stay paired,
    // or it would remain suspended.
    m_project->getImageImporter()->suspendImport();
    // Has to exist before the thread starts, as loop() takes the time stamp for the added images
    // from it.
    m_record = std::make_shared<ImportInstance>(recordFile);
    m_project->addImportInstance(m_record);

    // The dialog belongs to the import through m_progress, so a strong pointer in its stop
    // callback would form a ring and keep both alive.
    const std::weak_ptr<ImportDirectory> weak = weak_from_this();
    ImportViews *views = ImportViews::get();
    // Widgets may be made only on the GUI thread. Elsewhere, or without views, the import runs
    // without a dialog and the progress updates show nothing.
    if (views && UiUtils::isGuiThread()) {
        const int files = int(m_files.size());
        const ImportViews::AddingTexts texts{
            QStringLiteral("Adding ") + QString::number(files) + QStringLiteral(" images"),
            QStringLiteral("Stop Adding Images"),
            QStringLiteral("Stop adding images")};
        m_progress->dialog = views->openAddingDialog(
            m_parentDialog ? m_parentDialog : m_mainWindow, texts, files, [weak] {
                if (const std::shared_ptr<ImportDirectory> import = weak.lock())
                    import->stopImport();
            });
    }
    // Captures the bare pointer, which stays valid because start() stores a shared one in
    // m_keepAlive before the thread runs.
    m_thread.reset(QThread::create([this] { run(); }));
    start();
}

void ImportDirectory::start()
{
    // The exchange comes last, so a refused import does not count as started, and of several calls
    // only the first gets through.
    if (!m_continue || !m_thread || m_started.exchange(true))
        return;
    // Set before the thread runs, because run() moves this pointer out at its end and the callers
    // may drop theirs earlier.
    m_keepAlive = shared_from_this();
    m_thread->start();
}

void ImportDirectory::stopImport()
{
    // The file in hand is still finished, and the images added so far are kept and saved.
    m_continue = false;
}

void ImportDirectory::join()
{
    if (!m_thread || !m_started)
        return;
    // Waits in slices of 50 ms. On the GUI thread the events in between have to be handled,
    // because the importer may itself be waiting for an answer to a question shown there; a plain
    // wait would then block both for good.
    while (!m_thread->wait(50)) {
        if (UiUtils::isGuiThread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool ImportDirectory::isStarted() const
{
    return m_started;
}

std::vector<std::shared_ptr<ImageData>> ImportDirectory::addedImages() const
{
    // Returns a copy, since the importer thread may append to the list as soon as the lock is
    // released.
    std::lock_guard lock(m_addedMutex);
    return m_added;
}

// ---- Files and names -----------------------------------------------------------------------

bool ImportDirectory::isAcceptedName(const QString &name)
{
    // holiday.Jpg becomes HOLIDAY.JPG and matches ".JPG". Only the ending of the name counts; the
    // content is not looked at here.
    const QString upper = name.toUpper();
    return std::any_of(acceptedExtensions().cbegin(),
                       acceptedExtensions().cend(),
                       [&upper](const QString &extension) { return upper.endsWith(extension); });
}

QStringList ImportDirectory::getFileList(const QString &folder, bool recursive)
{
    // A missing folder gives an empty list, just like a folder without images.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QStringList files;
    if (recursive) {
        FileUtils::SubDirectoryFiles lister;
        // Files found this way keep the order of the lister; only the listing of a single folder
        // is sorted below.
        for (const QString &file : lister.list(folder, {}, true)) {
            if (isAcceptedName(QFileInfo(file).fileName()))
                files << file;
        }
        return files;
    }
    // Hidden and system files are listed too. QDir's own sorting is off because sortNaturally()
    // orders the result.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && isAcceptedName(entry.fileName()))
            files << entry.filePath();
    }
    sortNaturally(files);
    return files;
}

QStringList ImportDirectory::checkFileType(const QStringList &files)
{
    QStringList accepted;
    // Folders, missing files and other types drop out silently. A path given twice stays in twice,
    // and once the first copy is added, the second meets the name clash in loop().
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (info.isFile() && isAcceptedName(info.fileName()))
            accepted << file;
    }
    sortNaturally(accepted);
    return accepted;
}

QString ImportDirectory::safeName(const QString &name)
{
    QString safe = name;
    // A special character becomes one underscore, so the length stays the same. Two different
    // names can become equal this way, which is why loop() looks for clashes only after this step.
    for (QChar &c : safe) {
        if (FileUtils::containsSpecialCharacter(QString(c)))
            c = QLatin1Char('_');
    }
    return safe;
}

QString ImportDirectory::createNewImageName(const QString &name, const QSet<QString> &upperCaseNames)
{
    // The number goes before the last dot. With A.JPG and A_1.JPG taken, a.jpg passes over a_1.jpg
    // and becomes a_2.jpg.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // Ends because the set is finite. The set has to hold upper-case names, or a taken one would
    // be missed.
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n) + extension;
        if (!upperCaseNames.contains(candidate.toUpper()))
            return candidate;
    }
}

// ---- The loop (importer thread) ------------------------------------------------------------

void ImportDirectory::run()
{
    // Declared outside the try block, so the images added before an exception still reach
    // finish().
    std::vector<std::shared_ptr<ImageData>> added;
    try {
        loop(added);
    } catch (const std::exception &failure) {
        Console::log(QStringLiteral(" e ") + QString::fromLocal8Bit(failure.what()));
    }
    // Whatever stopped the loop, what was added is sorted, saved and handed to the generator.
    finish(added);
    // Set only after finish(), so the saves have been waited for and the closing message has been
    // dealt with.
    m_ended = true;
    // The last hold on the object goes on the GUI thread, never on its own thread.
    UiUtils::invokeLater([keep = std::move(m_keepAlive)] {});
}

void ImportDirectory::loop(std::vector<std::shared_ptr<ImageData>> &added)
{
    // Collects the names already in the project, in upper case as the comparisons need them.
    // addImage() puts in each new one, so clashes within this import are found too.
    for (const QString &key : m_project->getAllImageNames()) {
        if (const std::shared_ptr<ImageData> image = m_project->getImageData(key))
            m_names.insert(image->getName().toUpper());
    }
    const qint64 timeStamp = m_record->getTimeStamp();
    // The first list is for finish() on this thread. m_added is the one that other threads read
    // through addedImages(), hence the lock.
    const auto keep = [&](const std::shared_ptr<ImageData> &image) {
        added.push_back(image);
        std::lock_guard lock(m_addedMutex);
        m_added.push_back(image);
    };
    // Lasts until loop() returns, by an exception too, and so ends before finish() completes the
    // import and saves.
    const ProjectSaving::SaveBatch batch(*m_project);
    // A project's records are named by ids, which the readers can make ahead with the thumbnails.
    const QString thumbs = m_project->getProjectFileVersion() < ImageData::RECORD_FILE_VERSION
                               ? QString()
                               : DataHome::getThumbsDir(m_project->getProjectDir());
    // Starts at the same index as the loop, which then takes the facts file by file. For a project
    // file version below RECORD_FILE_VERSION the thumbnail folder is a null string.
    ImportReadAhead ahead(m_files, m_currentIndex, thumbs);
    for (int i = m_currentIndex; i < m_files.size() && m_continue; ++i) {
        const QString &file = m_files.at(i);
        const ImportedFileFacts facts = ahead.take(i);
        const QFileInfo info(file);
        std::shared_ptr<ImageData> image;
        // The file may have gone since the list was made, so it is looked up again.
        if (info.exists() && !info.isDir()) {
            const QString name = safeName(info.fileName());
            // Rename-all is tried before skip-all, and with skip-all the image stays null. Once
            // either is set, showRename() is not reached again, so at most one of them can be
            // true.
            const bool clash = m_names.contains(name.toUpper());
            if (!clash) {
                image = addImage(file, name, timeStamp, facts);
            } else if (m_renameAll) {
                m_currentIndex = i;
                image = addImage(file, createNewImageName(name, m_names), timeStamp, facts);
            } else if (!m_skipAll) {
                image = showRename(i, timeStamp, facts);
            }
        } else {
            showFileDoesNotExist(file);
        }
        // A null image means a skipped, missing or failed file. No record has taken over what was
        // read ahead for it, so the facts go to forget().
        if (image)
            keep(image);
        else
            ImportReadAhead::forget(facts);
        // Failed and skipped files count too, so the value reaches the number of files unless the
        // import stops early.
        setProgress(i + 1, info.fileName());
    }
}

void ImportDirectory::finish(const std::vector<std::shared_ptr<ImageData>> &added)
{
    // The dialog has to be destroyed on the GUI thread. The queued call shares m_progress and so
    // does not depend on this object.
    UiUtils::invokeLater([progress = m_progress] { progress->dialog.reset(); });
    m_project->completeImport(added);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    m_project->saveProject();
    // The save runs on its own thread during the pause; the generator starts on the new records
    // only once they are on disk.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    m_project->waitForSaves();
    // Pairs with suspendImport() in begin(), and so runs even if nothing was added.
    m_project->getImageImporter()->resumeImport();
    // Comes last because it can wait for the person, and the generator has been resumed by then.
    if (!added.empty())
        showImportCompleteMessage();
}

void ImportDirectory::showImportCompleteMessage()
{
    if (!MessageSwitches::getShowImportCompleteMessage())
        return;
    const Question note
        = Question(nullptr,
                   QStringLiteral("Success!"),
                   QStringLiteral("<html>Your images have been added to the project.<p><p>Quick preview "
                                  "thumbnails are shown first, so that you can start <p>working at once. "
                                  "Better thumbnails replace them in the background <p>as they are made."))
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .options(UserDialogs::DEFAULT_OPTION)
              .buttons({QStringLiteral("OK")})
              .checkBox(QStringLiteral("Do not show me this message again."));
    bool waited = false;
    const UserDialogs::Answer answer = ImportDialogs::ask(note, &waited);
    // A tick counts only when the dialog was really answered; after a failed wait the switch is
    // left as it is.
    if (waited && answer.ticked) {
        MessageSwitches::setShowImportCompleteMessage(false);
        const IoStatus saved = PreferencesFile::saveSystemPreferences();
        if (!saved)
            Console::errorLog(saved.errorMessage());
    }
}

void ImportDirectory::setProgress(int value, const QString &text)
{
    bool post = false;
    {
        std::lock_guard lock(m_progress->mutex);
        m_progress->value = value;
        m_progress->text = text;
        // Calls in quick succession merge into one update: if 5, 6 and 7 arrive before the GUI
        // thread gets to run, only the first queues a call, and that call shows 7.
        post = !m_progress->posted;
        m_progress->posted = true;
    }
    if (!post)
        return;
    UiUtils::invokeLater([progress = m_progress] {
        int done = 0;
        QString shown;
        {
            std::lock_guard lock(progress->mutex);
            // Cleared under the same lock that reads the value, so a value set after this point
            // queues a new update and the last one is not lost.
            progress->posted = false;
            done = progress->value;
            shown = progress->text;
        }
        // Done outside the lock, so the importer thread is not held up while the dialog changes.
        if (progress->dialog)
            progress->dialog->setProgress(done, shown);
    });
}

// Tries to add one file under the given name. On failure the person is told and null comes back.
// An input or output failure also stops the import, while the other kinds leave that choice to the
// person.
std::shared_ptr<ImageData>
ImportDirectory::addImage(const QString &file, const QString &name, qint64 timeStamp, const ImportedFileFacts &facts)
{
    const QString safe = safeName(name);
    const ImageResult<std::shared_ptr<ImageData>> result
        = m_project->importImage(file, safe, timeStamp, false, facts);
    if (result) {
        // Only a successful import reserves its name, so after a failure a later file can still
        // use it.
        m_names.insert(safe.toUpper());
        return result.value();
    }
    const ImageFailure &failure = result.failure();
    switch (failure.kind()) {
    case ImageFailure::Kind::InputOutput:
        showLocatingImageError(failure.message());
        break;
    case ImageFailure::Kind::TooBig:
        showOutOfMemoryError(file);
        break;
    case ImageFailure::Kind::OutOfMemory:
        // A memory failure whose text speaks of corrupt JPEG data is shown as a bad image, since
        // the advice to allocate more memory would mislead there.
        if (failure.message().contains(QLatin1String("Corrupt JPEG data")))
            showBadImageError(file, failure.message());
        else
            showOutOfMemoryError(file);
        break;
    default:
        showBadImageError(file, failure.message());
        break;
    }
    return nullptr;
}

std::shared_ptr<ImageData>
ImportDirectory::showRename(int index, qint64 timeStamp, const ImportedFileFacts &facts)
{
    m_currentIndex = index;
    const QString file = m_files.at(index);
    const QString fileName = QFileInfo(file).fileName();
    // The proposal is made from the safe form of the name, while the message shows the real file
    // name.
    const QString newName = createNewImageName(safeName(fileName), m_names);
    const Question message
        = Question(
              m_mainWindow,
              QStringLiteral("Rename Image?"),
              QStringLiteral(
                  "<html>There is already an image in this project named the same as image: <p><p>")
                  + fileName.toHtmlEscaped()
                  + QStringLiteral("</p><p> </p><p>You can rename this image to:<p> <p>")
                  + newName.toHtmlEscaped() + QStringLiteral("<p> <p>")
                  + QStringLiteral(
                      "by pressing the \"Rename\" button (Note: this will not change your original "
                      "High-Res image's name), or skip adding this image by pressing \"Skip Image\".")
                  + QStringLiteral(
                      " If you would like to stop adding images all together, press the \"Cancel\" button."))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Skip Image"), QStringLiteral("Rename")})
              .defaultButton(2)
              .checkBox(QStringLiteral("Remember for the rest of this folder"));
    bool waited = false;
    const UserDialogs::Answer answer = ImportDialogs::ask(message, &waited);
    // Without an answer this one file is skipped, and no choice is remembered for the others.
    if (!waited)
        return nullptr;
    // The numbers follow the order of the buttons: 1 is Skip Image and 2 is Rename. Whatever else
    // comes back, Cancel included, stops the import, and the tick box is then ignored.
    switch (answer.option) {
    case 2:
        if (answer.ticked)
            m_renameAll = true;
        return addImage(file, newName, timeStamp, facts);
    case 1:
        if (answer.ticked)
            m_skipAll = true;
        return nullptr;
    default:
        stopImport();
        return nullptr;
    }
}

// ---- Messages ------------------------------------------------------------------------------

void ImportDirectory::showFileMessage(const QString &title, const QString &file, const QString &text)
{
    // The path is escaped here, but text goes in as it is, so it has to be valid HTML already.
    askToGoOn(title,
              QStringLiteral("<html>There was an error adding the image:<p><p>")
                  + QFileInfo(file).absoluteFilePath().toHtmlEscaped() + QStringLiteral("<p><p>") + text);
}

void ImportDirectory::askToGoOn(const QString &title, const QString &text)
{
    const int choice = ImportDialogs::askOption(m_mainWindow,
                                                text,
                                                title,
                                                UserDialogs::WARNING_MESSAGE,
                                                {QStringLiteral("OK"), QStringLiteral("Stop Adding Images")},
                                                0);
    // Only index 1, Stop Adding Images, ends the import; with another result the loop goes on to
    // the next file.
    if (choice == 1)
        stopImport();
}

void ImportDirectory::showFileDoesNotExist(const QString &file)
{
    // Also shown for a path that has become a folder, since loop() accepts only existing files.
    showFileMessage(QStringLiteral("File not found!"),
                    file,
                    QStringLiteral("The image was not able to be found, and as a result cannot <p>")
                        + QStringLiteral("be imported. You will need to find and re-import this image <p>")
                        + QStringLiteral("after this import completes, if you wish to include this image<p>")
                        + QStringLiteral("in your project. If you would like to continue adding images <p>")
                        + QStringLiteral("press the OK button, else press Stop Adding Images to stop."));
}

void ImportDirectory::showBadImageError(const QString &file, const QString &failure)
{
    // The technical failure text goes to the log only; the dialog shows the general explanation.
    Console::log(QStringLiteral("THERE WAS AN ERROR WHEN TRYING TO ADD AN IMAGE TO THE PROJECT ") + failure);
    askToGoOn(QStringLiteral("Bad Image File!"), ImportDialogs::badImageText(file));
}

void ImportDirectory::showOutOfMemoryError(const QString &file)
{
    askToGoOn(QStringLiteral("Image Too Big!"), ImportDialogs::imageTooBigText(file));
}

void ImportDirectory::showLocatingImageError(const QString &failure)
{
    const QString text
        = QStringLiteral(
              "<html>There was a problem locating and adding some or all of your images. <p>Please check "
              "to make sure they are valid image </p><p>files, and try to add them again. If </p><p>this "
              "problem persists, please notify Orvella of this following error: </p><p> </p><p>")
          + failure.toHtmlEscaped() + QStringLiteral("</p></html>");
    bool waited = false;
    ImportDialogs::askOption(m_mainWindow,
                             text,
                             QStringLiteral("Problem adding images"),
                             UserDialogs::WARNING_MESSAGE,
                             {QStringLiteral("OK")},
                             0,
                             &waited);
    // After a failed wait the message may not have been seen, so it is queued again, this time
    // without waiting.
    if (!waited)
        UiUtils::showMessageLater(
            m_mainWindow, text, QStringLiteral("Problem adding images"), UserDialogs::WARNING_MESSAGE);
    // Stops without offering a choice, unlike askToGoOn(): the dialog has just an OK button.
    stopImport();
}

} // namespace orvella
