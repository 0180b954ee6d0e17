#pragma once

#include "editor/OpenImageInEditor.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class QDialog;
class QRectF;

namespace orvella {

class CropSet;
class EditorRoundTrip;
class ImageData;
class ImageFailure;

// The editing task of an external-editor round trip: it makes the original reachable and
// writable, starts the outside program with it, waits while the photographer works, then reads
// the edited file again and brings the image's sizes, proxies and crop masks up to date, and
// writes a fetched copy back to the computer the project lies on.
//
// Files: ExternalEditTask.cpp (reaching, copying and launching), ExternalEditTask_update.cpp
// (re-reading, the size check, the crop refit and the write-back).
//
// Threads: run works on a thread of its own (start), never the GUI thread. Every question and
// dialog it waits for is built and answered on the GUI thread through UiUtils (askAndWait,
// invokeAndWait) while it holds no lock; cursors, the please-wait dialog and the editor's refresh
// are handed to the GUI thread too. The record's lock is held only around its changes.
class ExternalEditTask
{
public:
    ExternalEditTask(std::shared_ptr<EditorRoundTrip> roundTrip, bool testing);
    ~ExternalEditTask();

    // Runs the task on a new thread, which goes when the task ends. GUI thread.
    static void start(std::shared_ptr<ExternalEditTask> task);
    // Tasks begun and not yet ended, of every round trip. Any thread.
    static int runningCount();

    void run();

private:
    // What the comparison of the edited file's size with the recorded size came to.
    enum class SizeCheck {
        Same,     // the proxies are rebuilt from the file
        Refitted, // the size changed and the photographer continued: sizes, proxies and masks done
        Stopped,  // nothing more is done
    };

    // ---- Reaching and launching (ExternalEditTask.cpp) --------------------------------------------
    bool imageExists();
    bool copyRemoteImage();
    bool imageIsWriteable();
    bool copyImageElsewhere();
    // The outside program started with the original; false when it could not start.
    bool launch();
    void showLaunchError();
    // What the photographer answered in "Please Wait. Opening Image...", started or not.
    void waitForEdit();
    // The record on its remote original again and its changes written.
    void finish();

    // ---- Updating (ExternalEditTask_update.cpp) ---------------------------------------------------
    void updateImage();
    bool highResExists();
    SizeCheck checkImageDimensions(const QSize &present);
    SizeCheck continueWithNewSize();
    void refitCropSets(const QRectF &currentLocation, double currentPercentage);
    bool copyBackLocalImage();
    // The decoder's picture, once more after a failure for want of memory.
    ImageResult<QImage> decodeOriginal();
    // The message of a failed re-read or rebuild.
    void showUpdateFailure(const ImageFailure &failure);
    void setWaitCursor(bool waiting, bool onMainWindow);
    void showPleaseWait();
    void closePleaseWait();
    void refreshViews(bool onlyWhenShown);

    // The program's name in the messages.
    static QString programName();
    QString original() const;
    // The record on another original file, written at once.
    void relink(const QString &file);
    void showAndWait(const QString &message, const QString &title, int messageKind);

    std::shared_ptr<EditorRoundTrip> m_roundTrip;
    bool m_testing;
    OpenImageInEditor::ImageDecoder m_decode;
    bool m_recordChanged = false; // the record's file is written when the task ends
    // The "Updating" dialog while it is open; the pointer is touched on the GUI thread only.
    std::shared_ptr<QPointer<QDialog>> m_pleaseWait;

    static std::atomic<int> s_running;
};

} // namespace orvella
