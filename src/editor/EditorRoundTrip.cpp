/*
 * Chooses between asking for an editor program and starting an edit, and carries out the commands
 * of the setup dialog. begin either opens the dialog, which blocks in its own event loop while its
 * commands come back through actionPerformed, or goes straight to editImage. When the dialog came
 * first, close starts the edit that begin put off. The mutex is held only to copy or change the
 * dialog pointer and the remote path, never while a dialog runs. The object must be owned by a
 * shared_ptr, because editImage calls shared_from_this.
 */
#include "editor/EditorRoundTrip.h"

#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPlatform.h"
#include "designer/FullScreenDesigner.h"
#include "editor/ExternalEditTask.h"
#include "editor/ExternalEditorSetup.h"
#include "widgets/OvFileChooser.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace orvella {

EditorRoundTrip::EditorRoundTrip(QWidget *mainWindow,
                                 std::shared_ptr<EditedImage> edited,
                                 std::shared_ptr<ImageData> image,
                                 FullScreenDesigner *designer)
    : m_mainWindow(mainWindow)
    , m_designer(designer)
    , m_designerFrame(designer ? designer->getFrame() : nullptr)
    , m_edited(std::move(edited))
    , m_image(std::move(image))
{}

EditorRoundTrip::~EditorRoundTrip() = default;

void EditorRoundTrip::begin()
{
    if (ImagePreferences::getExternalEditorPath().isEmpty()) {
        // Set before buildDisplay, which returns only after the dialog has ended; close reads the
        // flag while that call is still running.
        m_setupFirst = true;
        buildDisplay();
    } else {
        editImage(false);
    }
}

void EditorRoundTrip::buildDisplay()
{
    m_setupShown = true;
    // The callback holds no ownership, so a command arriving after the round trip has gone is
    // ignored.
    const std::weak_ptr<EditorRoundTrip> weak = weak_from_this();
    auto *dialog = new ExternalEditorSetup(messageOwner(), [weak](const QString &command) {
        if (const std::shared_ptr<EditorRoundTrip> trip = weak.lock())
            trip->actionPerformed(command);
    });
    // The dialog can be destroyed along with its parent window while exec runs. This pointer then
    // turns null and the delete at the end does nothing.
    const QPointer<ExternalEditorSetup> guard = dialog;
    dialog->showProgram(ImagePreferences::getExternalEditorPath());
    if (const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
        dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), screen->availableGeometry()));
    {
        // Released before exec, because commands handled inside its loop take the same
        // non-recursive mutex and would deadlock.
        const std::lock_guard lock(m_mutex);
        m_setupDialog = dialog;
    }
    dialog->exec();
    {
        const std::lock_guard lock(m_mutex);
        // close may have cleared the pointer already, and a different dialog stored since then
        // must not be forgotten.
        if (m_setupDialog == dialog)
            m_setupDialog = nullptr;
    }
    delete guard.data();
}

void EditorRoundTrip::actionPerformed(const QString &command)
{
    if (command == QLatin1String("locateprogram")) {
        locateProgram();
    } else if (command == QLatin1String("testopeningimages")) {
        if (ImagePreferences::getExternalEditorPath().isEmpty()) {
            UiUtils::showMessageLater(messageOwner(),
                                      QStringLiteral("<html>Please select a program first by pressing <p>the "
                                                     "Locate Program button."),
                                      QStringLiteral("Locate Program First"),
                                      UserDialogs::WARNING_MESSAGE);
        } else {
            // The setup dialog stays open during a test, so it keeps owning the messages.
            editImage(true);
        }
    } else if (command == QLatin1String("close")) {
        close();
    }
}

void EditorRoundTrip::locateProgram()
{
    const QString stored = ImagePreferences::getExternalEditorPath();
    OvFileChooser chooser(stored.isEmpty() ? FileUtils::getProgramFilesDir() : stored);
    chooser.setDialogTitle(QStringLiteral("Locate Program"));
    // On macOS applications are bundles, which are directories, so a chooser limited to files
    // could not be relied on to select them.
    chooser.setFileSelectionMode(SystemPlatform::isMac() ? OvFileChooser::FILES_AND_DIRECTORIES
                                                            : OvFileChooser::FILES_ONLY);
    // A copy taken under the lock, so the mutex is free while the chooser is open. It turns null
    // if the dialog goes away meanwhile, hence the second check before showProgram.
    QPointer<ExternalEditorSetup> dialog;
    {
        const std::lock_guard lock(m_mutex);
        dialog = m_setupDialog;
    }
    if (chooser.showDialog(dialog, QStringLiteral("Select")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString chosen = chooser.getSelectedFile();
    if (chosen.isEmpty())
        return;
    const QString program = QFileInfo(chosen).absoluteFilePath();
    ImagePreferences::setExternalEditorPath(program);
    PreferencesFile::saveSystemPreferences();
    if (dialog)
        dialog->showProgram(program);
}

// The pointer is cleared before done is called, so messageOwner already falls back to a window
// that remains when the edit starts.
void EditorRoundTrip::close()
{
    QPointer<ExternalEditorSetup> dialog;
    {
        const std::lock_guard lock(m_mutex);
        dialog = m_setupDialog;
        m_setupDialog = nullptr;
    }
    if (dialog)
        dialog->done(QDialog::Accepted);
    // The exchange lets only one close start the postponed edit. If no program was chosen, the
    // flag is used up and nothing starts.
    if (m_setupFirst.exchange(false) && !ImagePreferences::getExternalEditorPath().isEmpty())
        editImage(false);
}

void EditorRoundTrip::editImage(bool testing)
{
    ExternalEditTask::start(std::make_shared<ExternalEditTask>(shared_from_this(), testing));
}

// Tries the most specific window first and returns null when all of them have gone.
QWidget *EditorRoundTrip::messageOwner() const
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_setupDialog)
            return m_setupDialog.data();
    }
    if (m_designerFrame)
        return m_designerFrame.data();
    return m_mainWindow.data();
}

QWidget *EditorRoundTrip::mainWindow() const
{
    return m_mainWindow.data();
}

// m_designer is a plain pointer that cannot tell when its object dies, so the tracked frame serves
// as the sign of life.
FullScreenDesigner *EditorRoundTrip::designer() const
{
    return m_designerFrame ? m_designer : nullptr;
}

bool EditorRoundTrip::isSetupOpen() const
{
    const std::lock_guard lock(m_mutex);
    return !m_setupDialog.isNull();
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later
// setRemotePath.
QString EditorRoundTrip::remotePath() const
{
    const std::lock_guard lock(m_mutex);
    return m_remotePath;
}

void EditorRoundTrip::setRemotePath(const QString &path)
{
    const std::lock_guard lock(m_mutex);
    m_remotePath = path;
}

} // namespace orvella
