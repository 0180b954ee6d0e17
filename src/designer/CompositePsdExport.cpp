/*
 * Takes the designer's composite from a folder choice to a PSD file in that folder. saveAsPSD
 * drives the run: it gets the folder, has locateAllHighResFiles bring each shown image's original
 * within reach, builds the target path with psdFile, then saves the composite, takes a snapshot
 * and starts the writer. A refusal or failure before the writer starts returns early, so the
 * target file is not touched. The writer's result comes back as a status and an out-of-memory
 * flag, which the function reads after its local event loop has ended.
 */
#include "designer/CompositePsdExport.h"

#include "base/AppState.h"
#include "base/BackgroundCall.h"
#include "base/IoResult.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/RememberedFolders.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/TemplateDesigner.h"
#include "framework/MessageDialog.h"
#include "image/ImageData.h"
#include "lan/FileDispatcher.h"
#include "project/LocateCancelDialogText.h"
#include "project/ui/LocateImage.h"
#include "templates/PSDWriter.h"
#include "templates/PsdCanvasSnapshot.h"
#include "widgets/OvFileChooser.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>

#include <memory>
#include <new>

namespace orvella {

namespace {

// Wording of the question about leaving the locate dialog. Both indexes point into getOptions(),
// where 0 is "Continue locating file", so a change to the order of the options has to change the
// indexes with it.
class PsdLocateImageText final : public LocateCancelDialogText
{
public:
    int getContinueIndex() const override { return 0; }
    int getInitialIndex() const override { return 0; }
    QString getMessage() const override
    {
        return QStringLiteral("Are you sure you want to cancel?\nBy cancelling, the High-Res Original image\n"
                              "file will not be located. As a result, the\nprocess of saving this composite to a PSD\n"
                              "file will be cancelled.");
    }
    QStringList getOptions() const override
    {
        return {QStringLiteral("Continue locating file"), QStringLiteral("Cancel")};
    }
    QString getTitle() const override { return QStringLiteral("Cancel Saving as PSD?"); }
};

// Points the image at its new original and stores that at once. One lock covers both calls, so
// other code that takes the image's lock cannot come between the change and its save.
void psdExportSetOriginal(ImageData &image, const QString &file)
{
    const QMutexLocker lock(&image.getLock());
    image.setOriginalImage(file);
    image.saveData();
}

void psdExportError(QWidget *parent, const QString &text, const QString &title)
{
    UiUtils::showMessageAndWait(parent, text, title, UserDialogs::ERROR_MESSAGE);
}

} // namespace

// The titles are built on the first call and live until the program ends, so callers may keep the
// reference.
const QString &CompositePsdExport::chooserTitle()
{
    static const QString title = QStringLiteral("Choose a folder to save PSD");
    return title;
}

const QString &CompositePsdExport::overwriteTitle()
{
    static const QString title = QStringLiteral("Overwrite PSD File(s)?");
    return title;
}

const QString &CompositePsdExport::savingTitle()
{
    static const QString title = QStringLiteral("Saving as PSD");
    return title;
}

// LocateImage::create receives the address of this object, so it is a static one that outlasts
// each locate dialog.
const LocateCancelDialogText &CompositePsdExport::locateImageText()
{
    static const PsdLocateImageText text;
    return text;
}

// Works on the image data's name: "Smith.comp" loses its five-character ending and gives
// "Smith.PSD". A name without that exact lower-case ending is kept whole, so "Smith" gives the
// same file.
QString CompositePsdExport::psdFile(const DigitalCanvas &canvas, const QString &folder)
{
    QString name = canvas.getImageDataName();
    if (name.endsWith(QLatin1String(".comp")))
        name.chop(5);
    const QString file = name + QStringLiteral(".PSD");
    // The check runs on the finished file name, before it is joined to the folder. Callers have to
    // test for the null string, as saveAsPSD does.
    return PathContainment::isSafeName(file) ? PathContainment::resolve(folder, file) : QString();
}

// Walks the image areas in list order and stops at the first original that cannot be had.
// Originals already set for earlier images stay set and saved when a later one fails. A canvas
// without image areas gives true.
bool CompositePsdExport::locateAllHighResFiles(DigitalCanvas &canvas, QWidget *parent)
{
    QString locatedFolder;
    const bool remote = DataHome::isCurrentHostRemote();
    for (ImageArea *area : canvas.getImageAreasList()) {
        const std::shared_ptr<ImageData> image = area->getImageData();
        // An area without an image needs nothing, and an original that is already there is left as
        // it is.
        if (!image || image->originalFileExists())
            continue;
        // Null until the first file has been located by hand. After a.jpg was found in
        // /photos/job1, a missing b.jpg is looked for as /photos/job1/b.jpg and taken without a
        // dialog; if it isn't there, the dialog opens and its folder replaces the old one.
        if (!locatedFolder.isNull()) {
            const QString candidate = QDir(locatedFolder).filePath(image->getOriginalFileName());
            if (QFileInfo(candidate).isFile()) {
                psdExportSetOriginal(*image, candidate);
                continue;
            }
        }
        // With a remote host the original is fetched and no locate dialog is shown. A null path
        // means the fetch failed, and that ends the whole export rather than skipping the image.
        if (remote) {
            const QString fetched
                = FileDispatcher::readIntoRemoteImages(image->getOriginalFile(), image->getOriginalFileName());
            if (fetched.isNull()) {
                psdExportError(parent,
                               QStringLiteral("<html>An error occurred while reading the image from the networked <p>"
                                              "computer. Please make sure ")
                                   + QString::fromLatin1(AppState::PROGRAM_NAME)
                                   + QStringLiteral(" is running on the <p>networked computer and try again."),
                               QStringLiteral("Unable to Read File"));
                return false;
            }
            psdExportSetOriginal(*image, fetched);
            continue;
        }
        QWidget *owner = parent ? parent->window() : nullptr;
        const std::unique_ptr<LocateImage> locate
            = LocateImage::create(owner, image->getOriginalFile(), image, &locateImageText(), false);
        // No dialog at all is a different case from a dialog left without a file, so it has its
        // own message.
        if (!locate) {
            psdExportError(owner,
                           QStringLiteral("<html>") + QString::fromLatin1(AppState::PROGRAM_NAME)
                               + QStringLiteral(" could not locate<p>one or more images. Please report the following <p>"
                                                "error to Orvella: <p><p>The locate dialog could not be shown."),
                           QStringLiteral("Error Exporting to PSD"));
            return false;
        }
        locate->runNow(owner);
        const QString located = locate->getLocatedFile();
        // Covers both a dialog left without a choice and a path that is not an existing file, such
        // as a folder.
        if (located.isEmpty() || !QFileInfo(located).isFile()) {
            UiUtils::showMessageAndWait(owner,
                                        QStringLiteral("Because the image's High-Res Original file\ncould not be found, "
                                                       "the save to PSD process\ncannot Continue. If you would still "
                                                       "like to\nsave this composite as a PSD, you will have to\nlocate "
                                                       "the missing image."),
                                        QStringLiteral("Can't locate image"),
                                        UserDialogs::ERROR_MESSAGE);
            return false;
        }
        psdExportSetOriginal(*image, located);
        locatedFolder = QFileInfo(located).absolutePath();
    }
    return true;
}

// The order matters: questions and checks come first, then the save, then the snapshot, so the PSD
// is made from the composite as it was saved. Without a composite nothing happens.
void CompositePsdExport::saveAsPSD(TemplateDesigner &designer, QWidget *parent)
{
    DigitalCanvas *canvas = designer.getDigitalCanvas();
    if (!canvas)
        return;
    OvFileChooser chooser(RememberedFolders::getSavePSDDirectory());
    chooser.setDialogTitle(chooserTitle());
    chooser.setApproveButtonText(QStringLiteral("Save In Folder"));
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    if (chooser.showDialog(parent, QStringLiteral("Save In Folder")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString folder = chooser.getSelectedFile();
    // The folder is remembered only after this test, so a run that stops over a missing original
    // leaves the remembered folder unchanged.
    if (folder.isEmpty() || !locateAllHighResFiles(*canvas, parent))
        return;
    RememberedFolders::setSavePSDDirectory(folder);

    const QString target = psdFile(*canvas, folder);
    if (target.isNull()) {
        UiUtils::showMessageAndWait(parent,
                                    QStringLiteral("<html>There was an error saving as PSD :<p><p>The composite's name ")
                                        + canvas->getDescription().toHtmlEscaped()
                                        + QStringLiteral(" cannot be used as a file name."),
                                    QStringLiteral("Error Saving as PSD"),
                                    UserDialogs::ERROR_MESSAGE);
        return;
    }
    if (QFileInfo::exists(target)) {
        const IoResult<UserDialogs::Answer> answer
            = Question(
                  parent,
                  overwriteTitle(),
                  QStringLiteral(
                      "<html>You are attempting to save one or more composites that already exist in the "
                      "folder<p>that you have chosen. If you would like to overwrite these PSD files, click "
                      "Continue.<p>If you would like to cancel this operation, click Cancel.<p>"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Continue"), QStringLiteral("Cancel")})
                  .ask();
        // Option 0 is "Continue", the first of the buttons above. A question that gave no answer
        // counts as Cancel, so an existing file is replaced only after a clear yes.
        if (!answer || answer.value().option != 0)
            return;
    }
    // The composite is marked as modified whether or not anything was edited since the last save.
    // If the save returns false, the export ends here, before the snapshot.
    canvas->setCanvasModified(true);
    if (!designer.saveComposite())
        return;
    // The writer gets a copy of the saved composite: the open canvas stays the GUI thread's.
    IoResult<std::unique_ptr<PsdCanvasSnapshot>> taken
        = PsdCanvasSnapshot::take(*canvas, designer.getImageMain());
    if (!taken) {
        UiUtils::showMessageAndWait(parent,
                                    QStringLiteral("<html>There was an error saving as PSD :<p><p>")
                                        + taken.errorMessage().toHtmlEscaped(),
                                    QStringLiteral("Error Saving as PSD"),
                                    UserDialogs::ERROR_MESSAGE);
        return;
    }
    const std::unique_ptr<PsdCanvasSnapshot> snapshot = std::move(taken).value();

    QPointer<MessageDialog> wait = MessageDialog::pleaseWait(parent, savingTitle(), QStringLiteral("Please wait..."));
    // Modality has to be set before the message is shown. It keeps the user out of the other
    // windows while the local event loop below goes on handling events.
    wait->setModal(true);
    wait->show();
    QEventLoop loop;
    QObject context;
    IoStatus written = IoStatus::success();
    bool outOfMemory = false;
    // The snapshot outlives the writer: the loop below ends only once the writer has answered.
    TemplateDesigner *writing = &snapshot->designer();
    // The work returns its status together with a flag for lack of memory, because that case gets
    // a different message at the end. The target path is copied into the work; the snapshot's
    // designer is passed as a plain pointer.
    BackgroundCall::start<std::pair<IoStatus, bool>>(
        &context,
        [writing, target] {
            try {
                PSDWriter writer(target, writing);
                return std::make_pair(writer.process(), false);
            } catch (const std::bad_alloc &) {
                return std::make_pair(IoStatus::failure(QStringLiteral("Out of memory")), true);
            } catch (const std::exception &failure) {
                // The export waits for an answer: every failure has to come back as one.
                return std::make_pair(IoStatus::failure(QString::fromLocal8Bit(failure.what())), false);
            }
        },
        [&](std::pair<IoStatus, bool> result) {
            // The results go into locals of saveAsPSD by reference. They are still alive because
            // the function stays in loop.exec() until quit() is called here.
            written = result.first;
            outOfMemory = result.second;
            loop.quit();
        });
    loop.exec();
    // The QPointer turns null if the message was destroyed while the loop ran, so it is tested
    // before the close.
    if (wait)
        wait->close();
    // Tested first because running out of memory also comes back as a failed status; the order
    // gives the user one message instead of two. A successful export ends without a message.
    if (outOfMemory)
        designer.showOutOfMemoryError();
    else if (!written)
        UiUtils::showMessageAndWait(parent,
                                    QStringLiteral("<html>There was a problem saving this composite as a Photoshop <p>"
                                                   "(PSD) file. Please contact Orvella with the following error: <p><p>")
                                        + written.errorMessage().toHtmlEscaped(),
                                    QStringLiteral("Error Saving as PSD"),
                                    UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
