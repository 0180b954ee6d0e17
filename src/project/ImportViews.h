#pragma once

#include "project/LocateImageQuestion.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class QWidget;

namespace orvella {

class ImageData;
class LocateCancelDialogText;

// The windows of an import and of the background generator as the project's model code reaches
// them. The model decides what is shown, when, and with which texts, and hands its calls over to
// the GUI thread itself (UiUtils::invokeLater, invokeAndWait); an implementation builds the
// windows and shows what it is given. The shell installs the real one at start-up. With none
// installed nothing is shown, and a question answers as a dialog that could not be shown.
//
// Threads: install and get may be called from any thread; the installed implementation is not
// owned and must stay valid while installed. Every other call, on the views and on the windows
// they answer, belongs to the GUI thread.
class ImportViews
{
public:
    // An open window; destroying the handle disposes the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // The window itself, as the parent of the questions asked over it; may be null.
        virtual QWidget *dialogParent() const = 0;
    };

    // The generator's small progress window near the main window's top right corner. Its close
    // box and Escape do not close it: the close box calls the close request given at creation.
    class ProgressWindow : public Window
    {
    public:
        virtual void setProgress(const QString &title, int maximum, int value) = 0;
        // Shown and raised.
        virtual void show() = 0;
        // While the main window is minimised the window stays, and is disposed once the main window
        // is restored: true, and the handle no longer holds it. False, nothing done, otherwise.
        virtual bool parkWhileMinimized() = 0;
    };

    // The modal "Adding n images" dialog of a folder import, opened without blocking.
    class AddingProgress : public Window
    {
    public:
        // The value of the bar, which runs from 0 to the number of files, and the text it shows.
        virtual void setProgress(int value, const QString &text) = 0;
    };

    struct AddingTexts
    {
        QString title;
        QString stopButton;
        QString stopToolTip;
    };

    virtual ~ImportViews() = default;

    static void install(ImportViews *views);
    // The installed views, or null.
    static ImportViews *get();

    // Hidden until shown. closeRequested is called on each click of the close box.
    virtual std::unique_ptr<ProgressWindow> createProgressWindow(std::function<void()> closeRequested) = 0;
    // The application-modal please-wait notice over the window (over the main window when null),
    // shown without blocking; its close box and Escape do nothing. Null when none could be made.
    virtual std::unique_ptr<Window> showPleaseWait(Window *over) = 0;
    // Over the parent (not owned), centred on it; stop is called by the dialog's button, its close
    // box and Escape.
    virtual std::unique_ptr<AddingProgress>
    openAddingDialog(QWidget *over, const AddingTexts &texts, int files, std::function<void()> stop) = 0;

    // The light table shows what the generator has built meanwhile.
    virtual void repaintLightTable() = 0;
    // The editor shows the record.
    virtual void showInEditor(const std::shared_ptr<ImageData> &image) = 0;

    // The "Locate Image" dialog over the main window, for the record or, without one, for the
    // thumbnail; run modally. None when it could not be shown. The text provider is not owned.
    virtual std::optional<LocateImageQuestion::Answer> locateImage(const QString &originalFile,
                                                                   std::shared_ptr<ImageData> image,
                                                                   const QImage &thumbnail,
                                                                   const LocateCancelDialogText *text)
        = 0;
};

} // namespace orvella
