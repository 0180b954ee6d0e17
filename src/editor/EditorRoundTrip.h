#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

namespace orvella {

class EditedImage;
class ExternalEditorSetup;
class FullScreenDesigner;
class ImageData;

// What one external-editor round trip shares between its setup dialog and its editing tasks: the
// windows that own its messages, the image, whether the setup dialog came first or was ever built,
// and the original's path on another computer while a fetched copy stands in for it.
//
// Threads: the setup dialog and its commands (buildDisplay, actionPerformed, locateProgram, close,
// editImage) run on the GUI thread; an editing task calls buildDisplay through
// UiUtils::invokeAndWait. messageOwner, isSetupShown and the remote path may be read and set on any
// thread (one mutex guards them). The main window and the designer are not owned; the round trip
// forgets a window that has gone.
class EditorRoundTrip : public std::enable_shared_from_this<EditorRoundTrip>
{
public:
    EditorRoundTrip(QWidget *mainWindow,
                    std::shared_ptr<EditedImage> edited,
                    std::shared_ptr<ImageData> image,
                    FullScreenDesigner *designer);
    ~EditorRoundTrip();

    // The setup dialog when no program is chosen, otherwise the editing task. GUI thread.
    void begin();

    // ---- The setup dialog (GUI thread) ----------------------------------------------------------
    // Builds "External Editor Setup" and returns once it has closed.
    void buildDisplay();
    // "locateprogram", "testopeningimages" or "close".
    void actionPerformed(const QString &command);
    void locateProgram();
    // Forgets the setup dialog; when the round trip began with it and a program is chosen now, the
    // editing starts.
    void close();
    // Starts an editing task on a new thread.
    void editImage(bool testing);

    // ---- Any thread -------------------------------------------------------------------------------
    // The setup dialog while it is open, else the designer's window, else the main window.
    QWidget *messageOwner() const;
    QWidget *mainWindow() const;
    // Null without a designer or once its window has gone. GUI thread.
    FullScreenDesigner *designer() const;
    const std::shared_ptr<ImageData> &image() const { return m_image; }
    // The main window's edited image; none without a window. Its calls belong to the GUI thread.
    const std::shared_ptr<EditedImage> &edited() const { return m_edited; }
    bool isSetupShown() const { return m_setupShown.load(); }
    bool isSetupOpen() const;

    // Null while the original is a file of this computer.
    QString remotePath() const;
    void setRemotePath(const QString &path);

private:
    QPointer<QWidget> m_mainWindow;
    FullScreenDesigner *m_designer; // not owned; valid while m_designerFrame lives
    QPointer<QWidget> m_designerFrame;
    const std::shared_ptr<EditedImage> m_edited;
    std::shared_ptr<ImageData> m_image;
    std::atomic<bool> m_setupFirst{false};
    std::atomic<bool> m_setupShown{false};

    mutable std::mutex m_mutex;      // guards the two below
    QPointer<ExternalEditorSetup> m_setupDialog; // while open
    QString m_remotePath;
};

} // namespace orvella
