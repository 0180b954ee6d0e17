/*
 * Lets the user add images to a project by choosing a folder or files. A chooser method passes its
 * pick to the matching addChosen method, which remembers a folder for the next chooser, puts the
 * remote question and then starts ImportDirectory. The handle stays in m_import, on which closing
 * depends: with none the dialog ends at once, otherwise the import is told to stop and is joined.
 * While a worker does that join, m_closing bars a second close, and importEnded then ends the
 * dialog on the GUI thread.
 */
#include "project/ui/ImageProjectImport.h"

#include "base/BackgroundWorker.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/Host.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/StudioPreferences.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "project/ImageProject.h"
#include "project/ImportDirectory.h"
#include "widgets/OvFileChooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <mutex>

namespace orvella {

namespace {

const QString kRemoteStart = QStringLiteral("<html>The project to which you are attempting to add images is "
                                            "a remote <p>project. In order for these images to "
                                            "be correctly referenced from <p>within the project, they will "
                                            "need to be copied over to the machine <p>storing "
                                            "the project and located when the program asks for it. If this "
                                            "<p>is not done, you may encounter problems "
                                            "uploading orders or opening <p>images in an external editor. ");

// Waits off the GUI thread until the import has ended, then lets the dialog go.
class ImageProjectImportEnd final : public BackgroundWorker
{
public:
    // Sharing the import keeps it alive until join returns, even if the dialog has been deleted by
    // then.
    ImageProjectImportEnd(std::shared_ptr<ImportDirectory> import, ImageProjectImport *dialog)
        : m_import(std::move(import))
        , m_dialog(dialog)
    {}

protected:
    QVariant construct() override
    {
        m_import->join();
        return {};
    }

    void finished() override
    {
        // Null if the dialog was deleted during the wait; its destructor has then joined the
        // import itself.
        if (m_dialog)
            m_dialog->importEnded();
    }

private:
    const std::shared_ptr<ImportDirectory> m_import;
    const QPointer<ImageProjectImport> m_dialog; // read on the GUI thread only
};

} // namespace

void ImageProjectImport::open(QWidget *mainWindow, ImageProject *project)
{
    if (!project) {
        UiUtils::showMessageAndWait(mainWindow,
                                    QStringLiteral("Please open a project first."),
                                    QStringLiteral("Open Project First"),
                                    UserDialogs::WARNING_MESSAGE);
        return;
    }
    ImageProjectImport dialog(mainWindow, project);
    if (mainWindow)
        dialog.move(WidgetUtils::getLocationRelativeTo(&dialog, mainWindow));
    // When this returns true the dialog is never shown, and its destructor finds no import to
    // stop.
    if (project->attemptResumeImport())
        return;
    WidgetUtils::addEscCloseListener(&dialog);
    dialog.exec();
    // Closing by the button, by reject() or by a close event has already gone through close(), so
    // one of its flags is set and this call returns at once.
    dialog.close();
}

ImageProjectImport::ImageProjectImport(QWidget *mainWindow, ImageProject *project)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
    , m_project(project)
{
    setWindowTitle(QStringLiteral("Add Images"));
    setModal(true);
    setFixedSize(360, 268);
    // The column widths add up to the fixed 360. A cell string gives column and row counted from
    // 0, then the last column and row: 3,5,4,5 spans columns 3 and 4, 65 + 85 = 150 wide.
    auto *layout
        = new TableLayout({15, 165, 15, 65, 85, 15}, {15, 25, 10, 0, 10, 35, 20, 25, 35, 30, 28, 15}, this);
    layout->addWidget(
        new QLabel(
            QStringLiteral("<html><font size=+1><b>Add images to the current project</b></font></html>"),
            this),
        QStringLiteral("1,1,4,1"));
    layout->addWidget(new QLabel(QStringLiteral("Add a folder of images :"), this), QStringLiteral("1,5"));
    auto *folder = new QPushButton(QStringLiteral("Locate Folder..."), this);
    folder->setToolTip(QStringLiteral("Locate the folder of images you wish to add to this project"));
    folder->setObjectName(QStringLiteral("addfolder"));
    layout->addWidget(folder, QStringLiteral("3,5,4,5"));
    m_subFolders = new QCheckBox(QStringLiteral("Include sub folders"), this);
    layout->addWidget(m_subFolders, QStringLiteral("3,6,4,6"));
    layout->addWidget(new QLabel(QStringLiteral("Add an individual image :"), this), QStringLiteral("1,8"));
    auto *image = new QPushButton(QStringLiteral("Locate Image..."), this);
    image->setToolTip(QStringLiteral("Locate the image you wish to add to this project"));
    image->setObjectName(QStringLiteral("addimage"));
    layout->addWidget(image, QStringLiteral("3,8,4,8"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    layout->addWidget(closeButton, QStringLiteral("4,10"));
    // The object name is the command that actionPerformed compares, so the two must change
    // together. Without auto-default, Return does not press one of these buttons.
    for (QPushButton *button : {folder, image, closeButton}) {
        button->setAutoDefault(false);
        connect(
            button, &QPushButton::clicked, this, [this, button] { actionPerformed(button->objectName()); });
    }
}

ImageProjectImport::~ImageProjectImport()
{
    // The import's progress dialog and questions belong to this dialog: it must not outlive it.
    if (m_import) {
        // Stopping comes first, since join alone would wait for the whole import.
        m_import->stopImport();
        m_import->join();
    }
}

void ImageProjectImport::actionPerformed(const QString &command)
{
    if (command == QLatin1String("addfolder"))
        addFolder();
    else if (command == QLatin1String("addimage"))
        addImage();
    else if (command == QLatin1String("close"))
        close();
}

void ImageProjectImport::addFolder()
{
    OvFileChooser chooser(RememberedFolders::getAddImagesDirectory());
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    chooser.showImagePreview(true);
    if (chooser.showOpenDialog(this) != OvFileChooser::APPROVE_OPTION)
        return;
    addChosenFolder(chooser.getSelectedFile());
}

void ImageProjectImport::addChosenFolder(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    QFileInfo info(chosen);
    // A file or a missing path is replaced by its parent, one level up only: the file
    // /photos/trip/a.jpg gives /photos/trip, and /photos is remembered for the next chooser, where
    // that folder can be picked again. The folder is remembered even if the remote question is
    // then declined.
    if (info.isFile() || !info.exists())
        info = QFileInfo(info.absolutePath());
    const QString folder = info.absoluteFilePath();
    RememberedFolders::setAddImagesDirectory(QFileInfo(folder).absolutePath());
    if (!remoteCheck(folder, true))
        return;
    // Paints at once what the closed chooser or question covered, as the import call below runs
    // before the event loop gets its turn.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_import
        = ImportDirectory::importFolder(folder, m_project, m_mainWindow, m_subFolders->isChecked(), this);
    QApplication::restoreOverrideCursor();
}

void ImageProjectImport::addImage()
{
    OvFileChooser chooser(RememberedFolders::getAddImagesDirectory());
    chooser.setFileSelectionMode(OvFileChooser::FILES_ONLY);
    chooser.setMultiSelectionEnabled(true);
    chooser.showImagePreview(true);
    if (chooser.showOpenDialog(this) != OvFileChooser::APPROVE_OPTION)
        return;
    addChosenImages(chooser.getSelectedFiles());
}

void ImageProjectImport::addChosenImages(const QStringList &files)
{
    if (files.isEmpty()) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("No images added."),
                                  QStringLiteral("No images added."),
                                  UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    // The first file alone decides the remembered folder and the remote check for the whole list.
    const QFileInfo first(files.first());
    if (first.isFile()) {
        // Two levels up from a file: /photos/trip/a.jpg gives /photos. For a folder /photos/trip
        // the other branch needs one level to reach the same place.
        const QString above = QFileInfo(first.absolutePath()).absolutePath();
        RememberedFolders::setAddImagesDirectory(above);
        RememberedFolders::setAddImagesDirectory(above);
    } else {
        RememberedFolders::setAddImagesDirectory(first.absolutePath());
    }
    if (!remoteCheck(first.absoluteFilePath(), false))
        return;
    repaint();
    // Set only after the remote question, so that it is answered with the normal cursor. Qt stacks
    // override cursors, so each one needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_import = ImportDirectory::importFiles(files, m_project, m_mainWindow, this);
    QApplication::restoreOverrideCursor();
}

bool ImageProjectImport::needsRemoteQuestion(const QString &path)
{
    if (!DataHome::isCurrentHostRemote())
        return false;
    if (path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//")))
        return false;
    // A networked computer's folder is reached under the mount root, or at the current computer's
    // share root when that is mounted elsewhere: such a path is a network path.
    const QString mountRoot = StudioPreferences::getRemoteMountRoot();
    // Made absolute and stripped of dot parts and doubled or trailing slashes, as the roots are
    // below, because the comparison is by text.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &root :
         {mountRoot, DataHome::getRemoteShareRoot(mountRoot, DataHome::getCurrentHost())}) {
        if (root.isEmpty())
            continue;
        const QString base = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        // The added slash keeps neighbours apart: with the base /mnt/studio, /mnt/studio/a is a
        // network path but /mnt/studio2/a is not.
        if (clean == base || clean.startsWith(base + QLatin1Char('/')))
            return false;
    }
    return true;
}

bool ImageProjectImport::remoteCheck(const QString &path, bool folder)
{
    if (!needsRemoteQuestion(path))
        return true;
    // Both texts have the same words and differ only in their paragraph breaks, so a change of
    // wording belongs in both.
    const QString text
        = folder ? kRemoteStart
                       + QStringLiteral("In order to avoid these complications, <p>it is recommended that "
                                        "you only add images to a project while using <p>the machine on "
                                        "which the project is located. <p><p>Do you wish to add these "
                                        "images anyways?")
                 : kRemoteStart
                       + QStringLiteral("<p>In order to avoid these complications, it is recommended that "
                                        "you only <p>add images to a project while using the machine on "
                                        "which the project <p>is located. <p><p>Do you wish to add these "
                                        "images anyways?");
    const Question message = Question(this, QStringLiteral("Adding Images to Remote Project"), text)
                                 .kind(UserDialogs::WARNING_MESSAGE)
                                 .options(UserDialogs::YES_NO_OPTION);
    return UiUtils::userDialogs()->showModal(message.message()).option != 1;
}

void ImageProjectImport::close()
{
    if (m_closed || m_closing)
        return;
    // m_import is not cleared when an import ends, so after a finished import the close still goes
    // through the worker, whose join then has nothing left to wait for.
    if (!m_import) {
        // Set before done(), so that a close arriving while it runs returns at the check above.
        m_closed = true;
        done(QDialog::Rejected);
        return;
    }
    // The import ends at its next file; the dialog goes once it has, and the events run meanwhile.
    m_closing = true;
    m_import->stopImport();
    // Keeps a second import from being started while the first one ends.
    setEnabled(false);
    std::make_shared<ImageProjectImportEnd>(m_import, this)->start();
}

void ImageProjectImport::importEnded()
{
    m_closing = false;
    m_closed = true;
    done(QDialog::Rejected);
}

void ImageProjectImport::closeEvent(QCloseEvent *event)
{
    close();
    event->accept();
}

// QDialog turns Escape into reject(); sending it to close() makes sure a running import is
// stopped. The done() called there does not come back to reject(), so there is no loop.
void ImageProjectImport::reject()
{
    close();
}

} // namespace orvella
