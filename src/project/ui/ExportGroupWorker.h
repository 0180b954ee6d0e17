#pragma once

#include "base/BackgroundWorker.h"
#include "base/IoResult.h"
#include "project/ProjectWork.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

namespace orvella {

class ImageData;
class ImageProject;
class TaskbarListener;

// What the export dialog's boxes and window say while an export runs. The dialog writes them on
// the GUI thread as they change; the worker reads them before each image.
struct ExportGroupOptions
{
    std::atomic<bool> open{true};
    std::atomic<bool> rename{false};
    std::atomic<bool> crop{false};
    std::atomic<bool> highRes{false};
};

// One export of a group's images into a folder: each image's low-resolution proxy or original,
// copied or cropped, optionally numbered in group order. Never writes onto its source nor onto any
// project image's original. Messages are queued to the GUI thread; the overwrite question is asked
// there and waited for.
//
// Threads: exportAll runs on the calling thread (the worker's own once started) and touches no
// widget: the dialog is only the parent of its messages, the progress is told through its
// thread-safe listener. finished runs the ended callback on the GUI thread.
class ExportGroupWorker : public BackgroundWorker
{
public:
    // How an export ended.
    enum class Outcome { Completed, Cancelled, Failed };

    // project, dialog and progress are not owned and must outlive the export.
    ExportGroupWorker(ImageProject *project, QStringList imageIds, QString folder,
                      std::shared_ptr<const ExportGroupOptions> options, QWidget *dialog, TaskbarListener *progress,
                      std::function<void()> ended);

    // The whole export on the calling thread; its end is also told to the person.
    Outcome exportAll();

    // The target name of an image: its name, numbered when asked ("001_" for the first of at most
    // 1000, else "0001_"), a composite's ".comp" ending made ".jpg".
    static QString targetName(const QString &imageName, int counter, int imageCount, bool numbered);

protected:
    QVariant construct() override;
    void finished() override;

private:
    IoStatus writeImage(ImageData &image, const QString &source, const QString &destination, bool highRes) const;
    IoStatus exportCroppedImage(ImageData &image, const QString &destination, bool highRes) const;
    // Fetches the original of a project that lives on another computer; false, told, when it cannot.
    bool copyRemoteImage(ImageData &image) const;
    void deleteLocalImage(const QString &originalFile, ImageData &image) const;
    bool isProtected(const QString &path) const;
    void fail(const QString &error) const;

    ImageProject *m_project; // not owned
    QStringList m_imageIds;
    QString m_folder;
    std::shared_ptr<const ExportGroupOptions> m_options;
    QWidget *m_dialog;          // not owned; only the parent of messages
    TaskbarListener *m_progress; // not owned
    std::function<void()> m_ended;
    // The project's originals, absolute and, where they exist, resolved: no export writes there.
    QSet<QString> m_originals;
    const ProjectWork::Guard m_working;
};

} // namespace orvella
