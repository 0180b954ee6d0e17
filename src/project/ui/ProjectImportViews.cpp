/*
 * Puts the import's windows on screen and gives each back as an owning handle whose destructor
 * takes the window down. The handles hold their widget through a QPointer, so a window that Qt
 * deletes first turns their later calls into no-ops. The progress, please-wait and adding windows
 * do not block: the caller goes on working and reports through the handle. The locate question
 * works differently and returns its answer as a value once its dialog has run. The light table and
 * the editor are reached through the roles given at construction, and a role that is absent makes
 * its call do nothing.
 */
#include "project/ui/ProjectImportViews.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "editor/ImageEditor.h"
#include "framework/EditedImage.h"
#include "framework/LightTableWork.h"
#include "framework/MessageParent.h"
#include "framework/WidgetUtils.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ui/AddingImagesDialog.h"
#include "project/ui/CloseIgnoringFilter.h"
#include "project/ui/ImportProgressWindow.h"
#include "project/ui/LocateImage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

namespace orvella {

namespace {

// Hides the window and deletes it through its event loop; from another thread only the deletion
// is asked for, which Qt hands to the window's thread. While the application is going the handles
// die with its pending calls, under its event lock: the application deletes its windows itself.
void dispose(QWidget *window)
{
    // A null window is normal here: the handles pass their QPointer, which is empty once the
    // widget was deleted elsewhere or parked.
    if (!window || QCoreApplication::closingDown())
        return;
    if (UiUtils::isGuiThread())
        window->hide();
    // Deferred deletion lets a handle be released from inside one of the window's own event
    // handlers without destroying an object that is still executing.
    window->deleteLater();
}

class ProgressWindowHandle final : public ImportViews::ProgressWindow
{
public:
    ProgressWindowHandle(ImportProgressWindow *window, std::shared_ptr<MessageParent> main)
        : m_window(window)
        , m_main(std::move(main))
    {}
    ~ProgressWindowHandle() override { dispose(m_window); }

    QWidget *dialogParent() const override { return m_window; }
    void setProgress(const QString &title, int maximum, int value) override
    {
        if (m_window)
            m_window->setProgress(title, maximum, value);
    }
    void show() override
    {
        if (!m_window)
            return;
        m_window->show();
        // show() alone does not bring a window forward that is already visible behind others.
        m_window->raise();
    }
    // Gives the window up to park() when the main window is minimized. The pointer is cleared
    // after that, so the destructor disposes of nothing and later setProgress() and show() calls
    // do nothing. On false the handle keeps the window and goes on as before.
    bool parkWhileMinimized() override
    {
        if (!m_window || !windowForMessages(m_main) || !windowForMessages(m_main)->isMinimized())
            return false;
        m_window->park(m_main);
        m_window = nullptr;
        return true;
    }

private:
    QPointer<ImportProgressWindow> m_window;
    std::shared_ptr<MessageParent> m_main;
};

class DialogHandle final : public ImportViews::Window
{
public:
    explicit DialogHandle(QDialog *dialog)
        : m_dialog(dialog)
    {}
    ~DialogHandle() override { dispose(m_dialog); }

    QWidget *dialogParent() const override { return m_dialog; }

private:
    QPointer<QDialog> m_dialog;
};

// The dialog is set to delete itself on close, so this handle can outlive it. Progress that
// arrives afterwards finds an empty pointer and is dropped.
class AddingProgressHandle final : public ImportViews::AddingProgress
{
public:
    explicit AddingProgressHandle(AddingImagesDialog *dialog)
        : m_dialog(dialog)
    {}
    ~AddingProgressHandle() override { dispose(m_dialog); }

    QWidget *dialogParent() const override { return m_dialog; }
    void setProgress(int value, const QString &text) override
    {
        if (m_dialog)
            m_dialog->setProgress(value, text);
    }

private:
    QPointer<AddingImagesDialog> m_dialog;
};

} // namespace

// The messages role goes along because parkWhileMinimized() later asks it for the main window's
// state and parks the progress window with it.
std::unique_ptr<ImportViews::ProgressWindow>
ProjectImportViews::createProgressWindow(std::function<void()> closeRequested)
{
    return std::make_unique<ProgressWindowHandle>(
        new ImportProgressWindow(AppState::getDialogParent(), std::move(closeRequested)), m_roles.messages);
}

// Places the notice over the given window while that still has a widget, otherwise over the
// application's dialog parent. With neither, it keeps its default position. The result is null
// when no dialog could be built, so callers must allow for that.
std::unique_ptr<ImportViews::Window> ProjectImportViews::showPleaseWait(Window *over)
{
    QWidget *owner = over && over->dialogParent() ? over->dialogParent() : AppState::getDialogParent();
    QDialog *pleaseWait = WidgetUtils::buildPleaseWaitDialog(owner);
    if (!pleaseWait)
        return nullptr;
    // Modality has to be set before show(), since Qt does not apply a change to a window that is
    // already visible.
    pleaseWait->setWindowModality(Qt::ApplicationModal);
    pleaseWait->setCursor(Qt::WaitCursor);
    if (owner)
        pleaseWait->move(UiUtils::getLocationRelativeTo(pleaseWait->size(), owner->frameGeometry()));
    // installEventFilter() takes no ownership, so the filter is given the dialog to go with it.
    pleaseWait->installEventFilter(new CloseIgnoringFilter(pleaseWait));
    // Shown without blocking: the GUI thread goes on while the current image finishes.
    pleaseWait->show();
    return std::make_unique<DialogHandle>(pleaseWait);
}

std::unique_ptr<ImportViews::AddingProgress> ProjectImportViews::openAddingDialog(QWidget *over,
                                                                                  const AddingTexts &texts,
                                                                                  int files,
                                                                                  std::function<void()> stop)
{
    auto *dialog
        = new AddingImagesDialog(over, texts.title, texts.stopButton, texts.stopToolTip, files, std::move(stop));
    // Closing the dialog deletes it; the handle returned below notices that through its QPointer
    // and does not delete it a second time.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (over)
        dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), over->frameGeometry()));
    // Opened without blocking: the import runs while it is shown.
    dialog->open();
    return std::make_unique<AddingProgressHandle>(dialog);
}

void ProjectImportViews::repaintLightTable()
{
    // Without a main window there is no light table role and nothing to repaint.
    if (m_roles.lightTable)
        m_roles.lightTable->redrawLightTable();
}

void ProjectImportViews::showInEditor(const std::shared_ptr<ImageData> &image)
{
    // Only a record of the project open in the main window: a project loaded for another reason
    // (a restore reads the project it made) is not the editor's, and goes when that is done.
    const std::shared_ptr<EditedImage> &edited = m_roles.edited;
    if (edited && image && image->getProject() == AppState::getProject())
        edited->showInEditorPanel(image);
}

// With an image record the dialog is built from that record and the thumbnail is not used; without
// one the thumbnail stands in. An empty result means that no dialog could be created, which
// differs from an answer carrying a cancel choice.
std::optional<LocateImageQuestion::Answer> ProjectImportViews::locateImage(const QString &originalFile,
                                                                           std::shared_ptr<ImageData> image,
                                                                           const QImage &thumbnail,
                                                                           const LocateCancelDialogText *text)
{
    QWidget *window = AppState::getDialogParent();
    std::unique_ptr<LocateImage> dialog = image ? LocateImage::create(window, originalFile, image, text, false)
                                                : LocateImage::create(window, originalFile, thumbnail, text);
    if (!dialog)
        return std::nullopt;
    // The file, the folder option and the cancel choice are read only after runNow() has returned
    // and while the dialog object still exists.
    dialog->runNow(nullptr);
    return LocateImageQuestion::Answer{dialog->getLocatedFile(), dialog->getLookInFolder(), dialog->getCancelChoice()};
}

} // namespace orvella
