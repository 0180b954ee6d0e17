#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QThread;
class QWidget;

namespace orvella {

class ImageData;
class ImageProject;
class ImportInstance;
struct ImportedFileFacts;

// One image import into the open project: every JPEG and TIFF file of a folder (optionally of
// all its sub-folders), or chosen files. It records the import in the project, suspends the
// background generator, adds each file through the project's quick pass on an importer thread
// of its own with a modal progress dialog (the installed ImportViews'; none without them), settles
// name clashes, then sorts and saves what was added and resumes the generator, which builds the
// real proxies.
//
// Threads: made on the GUI thread (the scan, the file check and the import record happen
// there); the loop and the finishing steps run on the importer thread, which asks its questions
// through UiUtils::invokeAndWait and changes the progress dialog through queued calls only. The
// flags are atomic; stopImport may be called from any thread and takes effect before the next
// file. The object keeps itself alive until its thread has ended.
class ImportDirectory : public std::enable_shared_from_this<ImportDirectory>
{
public:
    // Folder import; the parent dialog owns the progress dialog.
    static std::shared_ptr<ImportDirectory> importFolder(const QString &folder,
                                                         ImageProject *project,
                                                         QWidget *mainWindow,
                                                         bool includeSubFolders,
                                                         QWidget *parentDialog);
    // File import.
    static std::shared_ptr<ImportDirectory>
    importFiles(const QStringList &files, ImageProject *project, QWidget *mainWindow, QWidget *parentDialog);
    ~ImportDirectory();
    ImportDirectory(const ImportDirectory &) = delete;
    ImportDirectory &operator=(const ImportDirectory &) = delete;

    // Starts the importer thread when the import may go on and it has not started.
    void start();
    void stopImport();
    // Waits until the importer thread (the finishing steps included) has ended; on the GUI thread
    // its events keep running meanwhile, so a question of the importer can still be answered.
    void join();
    // Whether the import was started (false after "No images found!", "Incorrect type." and the
    // like).
    bool isStarted() const;
    bool isContinuing() const { return m_continue; }

    static bool isAcceptedName(const QString &name);
    // The accepted files of the folder, in the import order; with recursive, of every depth,
    // each folder's files before its sub-folders. Empty for a missing folder.
    static QStringList getFileList(const QString &folder, bool recursive);
    // The accepted plain files, in natural order.
    static QStringList checkFileType(const QStringList &files);
    // Every character file systems refuse becomes "_".
    static QString safeName(const QString &name);
    // base + "_" + n + extension for the first n whose upper case is not in the set.
    static QString createNewImageName(const QString &name, const QSet<QString> &upperCaseNames);

    const QStringList &files() const { return m_files; }
    const std::shared_ptr<ImportInstance> &importRecord() const { return m_record; }
    // The records this import added; complete once join has returned.
    std::vector<std::shared_ptr<ImageData>> addedImages() const;

private:
    struct ProgressDialog;
    // The "Success!" note at the end of an import, until the person ticks its box.
    void showImportCompleteMessage();
    enum class Clash { Rename, Skip, Cancel };

    ImportDirectory(ImageProject *project, QWidget *mainWindow, QWidget *parentDialog);
    // Suspends the generator, records the import and starts the loop.
    void begin(const QString &recordFile);
    void run();
    void loop(std::vector<std::shared_ptr<ImageData>> &added);
    void finish(const std::vector<std::shared_ptr<ImageData>> &added);
    std::shared_ptr<ImageData>
    addImage(const QString &file, const QString &name, qint64 timeStamp, const ImportedFileFacts &facts);
    std::shared_ptr<ImageData> showRename(int index, qint64 timeStamp, const ImportedFileFacts &facts);
    void showFileMessage(const QString &title, const QString &file, const QString &failure);
    // The warning with "OK" and "Stop Adding Images"; the second stops the import.
    void askToGoOn(const QString &title, const QString &text);
    void showFileDoesNotExist(const QString &file);
    void showBadImageError(const QString &file, const QString &failure);
    void showOutOfMemoryError(const QString &file);
    void showLocatingImageError(const QString &failure);
    void setProgress(int value, const QString &text);

    ImageProject *m_project; // not owned; outlives the import (the Add Images dialog joins it)
    QWidget *m_mainWindow;   // not owned; touched on the GUI thread only
    QWidget *m_parentDialog; // not owned; touched on the GUI thread only
    QStringList m_files;
    QString m_folder;
    QSet<QString> m_names; // importer thread only
    int m_currentIndex = 0;
    std::shared_ptr<ImportInstance> m_record;
    std::shared_ptr<ProgressDialog> m_progress;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<ImportDirectory> m_keepAlive; // from start until the thread ends
    mutable std::mutex m_addedMutex;
    std::vector<std::shared_ptr<ImageData>> m_added; // guarded by m_addedMutex
    std::atomic<bool> m_continue = true;
    std::atomic<bool> m_renameAll = false;
    std::atomic<bool> m_skipAll = false;
    std::atomic<bool> m_started = false;
    std::atomic<bool> m_ended = false;
};

} // namespace orvella
