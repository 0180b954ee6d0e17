/*
 * Exports images one after another into a single folder, on the thread that runs exportAll. For
 * each id it works out name and source, refuses to touch an original, asks once about overwriting,
 * fetches a remote original if needed and lets writeImage copy or crop. The options are read again
 * for each image, so they can change midway. The first failure or a refused overwrite ends the
 * run, and files written until then stay. The set of originals is gathered in the constructor and
 * not refreshed afterwards.
 */
#include "project/ui/ExportGroupWorker.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lan/FileDispatcher.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <cmath>

namespace orvella {

namespace {

QString exportWorkerOverwriteText()
{
    return QStringLiteral(
        "<html>This directory contains one or more files with the<p>same name(s) as the file(s) you're "
        "attempting to<p>export.<p>Would you like to continue with the export and<p>overwrite all preexisting "
        "files with identical names?<p><p><b><font color=\"red\" size=\"3\">Warning</font></b>: <i>Any files "
        "overwritten will not be</i><p><i>retrievable. If you wish to retain any of these</i><p><i>files, it "
        "is strongly suggested that you press cancel</i><p><i>now, and back up all desired files.</i>");
}

// The path as written and, when it exists, with its links resolved.
QStringList exportWorkerPathForms(const QString &path)
{
    // A path that does not exist has an empty canonical path and so yields a single form. An
    // existing link yields two, its own place and that of its target.
    const QFileInfo info(path);
    QStringList forms{QDir::cleanPath(info.absoluteFilePath())};
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty() && resolved != forms.first())
        forms.append(resolved);
    return forms;
}

// Two paths count as the same when they share any form. If /a/x.jpg is a link to /b/y.jpg, its
// forms are both paths, so it matches /b/y.jpg although the texts differ.
bool exportWorkerSamePath(const QString &first, const QString &second)
{
    const QStringList secondForms = exportWorkerPathForms(second);
    for (const QString &form : exportWorkerPathForms(first)) {
        if (secondForms.contains(form))
            return true;
    }
    return false;
}

} // namespace

ExportGroupWorker::ExportGroupWorker(ImageProject *project, QStringList imageIds, QString folder,
                                     std::shared_ptr<const ExportGroupOptions> options, QWidget *dialog,
                                     TaskbarListener *progress, std::function<void()> ended)
    : m_project(project)
    , m_imageIds(std::move(imageIds))
    , m_folder(std::move(folder))
    , m_options(std::move(options))
    , m_dialog(dialog)
    , m_progress(progress)
    , m_ended(std::move(ended))
{
    // Both forms of each original are stored, which lets isProtected recognise a file whether it
    // is reached directly or through a link. Images without an original path add nothing.
    for (const std::shared_ptr<ImageData> &image : m_project->getList()) {
        if (!image->getOriginalFile().isEmpty()) {
            for (const QString &form : exportWorkerPathForms(image->getOriginalFile()))
                m_originals.insert(form);
        }
    }
}

// The prefix is padded with zeros to a least width, chosen by the size of the whole export so that
// names sort in sequence. Counter 7 of 12 images turns "beach.comp" into "007_beach.jpg"; of 1500
// images it gives "0007_beach.jpg". Exactly 1000 images still use three digits, and number 1000 is
// simply written in full.
QString ExportGroupWorker::targetName(const QString &imageName, int counter, int imageCount, bool numbered)
{
    QString name = imageName;
    if (numbered) {
        const int width = imageCount <= 1000 ? 3 : 4;
        name = QStringLiteral("%1_").arg(counter, width, 10, QLatin1Char('0')) + name;
    }
    // The match is case-sensitive, and the five characters dropped are the ending itself.
    if (name.endsWith(QLatin1String(".comp"))) {
        name.chop(5);
        name += QLatin1String(".jpg");
    }
    return name;
}

// The outcome is dropped here because exportAll has already told the person how the export ended.
QVariant ExportGroupWorker::construct()
{
    exportAll();
    return {};
}

void ExportGroupWorker::finished()
{
    if (m_ended)
        m_ended();
}

bool ExportGroupWorker::isProtected(const QString &path) const
{
    for (const QString &form : exportWorkerPathForms(path)) {
        if (m_originals.contains(form))
            return true;
    }
    return false;
}

// Hides the progress and queues the message without waiting for it, so the caller still has to
// return Failed itself. The error is escaped because it is placed inside HTML text and may hold a
// path with such characters.
void ExportGroupWorker::fail(const QString &error) const
{
    m_progress->hideProgressBar();
    Console::log(QStringLiteral("Export failed: ") + error);
    UiUtils::showMessageLater(
        m_dialog,
        QStringLiteral("<html>There was a problem copying the low-resolution images. <p>Please make sure the "
                       "location you are trying to copy <p>the images to is not read only (e.g. a CD). If this "
                       "<p>problem persists, please notify Orvella of the following <p>problem: <p><p>")
            + error.toHtmlEscaped(),
        QStringLiteral("Could Not Copy Images"),
        UserDialogs::ERROR_MESSAGE);
}

ExportGroupWorker::Outcome ExportGroupWorker::exportAll()
{
    const int count = int(m_imageIds.size());
    bool overwriteAll = false;
    int written = 0;
    int counter = 1;
    for (const QString &id : std::as_const(m_imageIds)) {
        // Tested between images, so a file already being written is finished before the export
        // stops.
        if (!m_options->open.load())
            break;
        const std::shared_ptr<ImageData> image = m_project->getImageData(id);
        if (!image) {
            // An id the project no longer knows is skipped but still uses up its number. If the
            // second of three images is missing, the others become 001_ and 003_, keeping their
            // places in the group.
            ++counter;
            continue;
        }
        // The image stays locked while its paths are read and its file is written, except during
        // the overwrite question below.
        QMutexLocker lock(&image->getLock());
        const QString name = targetName(image->getName(), counter, count, m_options->rename.load());
        // A composite is exported from its low-resolution file even when high-res is ticked.
        const bool highRes = m_options->highRes.load() && !image->isCompositeImage();
        // The name becomes part of a path, so it has to be a plain file name before it is joined
        // to the folder.
        if (!PathContainment::isSafeName(name)) {
            fail(QStringLiteral("The image's name \"") + name + QStringLiteral("\" is no file name."));
            return Outcome::Failed;
        }
        const QString destination = QDir(m_folder).filePath(name);
        // Kept from before any fetch, because copyRemoteImage changes the image's path and
        // deleteLocalImage needs this one to restore it.
        const QString original = image->getOriginalFile();
        QString source = highRes ? original : image->getLowResImageFile();
        // This comes before the overwrite question, so no answer can permit replacing an original.
        // The source is checked too, since writeImage removes the destination before copying and
        // would delete the very file it is about to read.
        if (isProtected(destination) || (!source.isEmpty() && exportWorkerSamePath(source, destination))) {
            fail(destination + QStringLiteral(" is an original of the project's images: it is never replaced."));
            return Outcome::Failed;
        }
        // Asked at most once: a yes holds for the rest of the run. The file found may also be one
        // this export has just written, when two images of the group share a name.
        if (QFileInfo::exists(destination) && !overwriteAll) {
            // The lock is released while the person decides. The question is shown on the GUI
            // thread, which would hang if it needed this image's lock while the worker held it and
            // waited for an answer.
            lock.unlock();
            const IoResult<UserDialogs::Answer> answer
                = Question(m_dialog, QStringLiteral("Overwrite existing files?"), exportWorkerOverwriteText())
                      .kind(UserDialogs::WARNING_MESSAGE)
                      .buttons({QStringLiteral("Overwrite Existing Files"), QStringLiteral("Cancel Export")})
                      .defaultButton(1)
                      .ask();
            // Option 0 is the overwrite button. Any other answer, or a question that could not be
            // asked, cancels the export.
            if (!answer.ok() || answer.value().option != 0) {
                m_progress->hideProgressBar();
                UiUtils::showMessageLater(m_dialog, QString::number(written) + QStringLiteral(" files exported."),
                                          QStringLiteral("Export Canceled"), UserDialogs::INFORMATION_MESSAGE);
                return Outcome::Cancelled;
            }
            overwriteAll = true;
            lock.relock();
        }
        bool fetched = false;
        // Just the high-res path can fetch, and just when the file cannot be found here and the
        // project's host is remote.
        if ((source.isEmpty() || !QFileInfo::exists(source)) && highRes && DataHome::isCurrentHostRemote()) {
            fetched = copyRemoteImage(*image);
            // After a failed fetch the image still has its old path, so the existence test below
            // ends the export.
            source = image->getOriginalFile();
        }
        if (source.isEmpty() || !QFileInfo::exists(source)) {
            m_progress->hideProgressBar();
            UiUtils::showMessageLater(
                m_dialog,
                QStringLiteral("<html>Could not file image file:<p><p>")
                    + QFileInfo(source.isEmpty() ? original : source).absoluteFilePath().toHtmlEscaped()
                    + QStringLiteral("<p><p>Please make sure this file exists. If you feel that you <p>have received "
                                     "this message in error, please notify Orvella."),
                QStringLiteral("Could not find image"),
                UserDialogs::WARNING_MESSAGE);
            return Outcome::Failed;
        }
        const IoStatus done = writeImage(*image, source, destination, highRes);
        // The local copy is removed and the old path restored before the result is looked at, so a
        // failed write leaves neither behind.
        if (fetched)
            deleteLocalImage(original, *image);
        if (!done) {
            fail(done.errorMessage());
            return Outcome::Failed;
        }
        ++written;
        // The tick is the position in the group and not the number of files written, so skipped
        // ids move the bar as well.
        m_progress->updateProgressTick(counter);
        m_progress->updateProgressText(QStringLiteral("Image ") + QString::number(counter) + QStringLiteral(" - ")
                                       + image->getName());
        ++counter;
    }
    m_progress->hideProgressBar();
    UiUtils::showMessageLater(m_dialog, QStringLiteral("Export Completed Successfully!"),
                              QStringLiteral("Export Complete"), UserDialogs::INFORMATION_MESSAGE);
    return Outcome::Completed;
}

// With cropping on, the source path goes unused: the picture is rendered from the image object,
// which is why a fetched original must already be set on it.
IoStatus ExportGroupWorker::writeImage(ImageData &image, const QString &source, const QString &destination,
                                       bool highRes) const
{
    if (m_options->crop.load())
        return exportCroppedImage(image, destination, highRes);
    // A copy replaces the file whole; a folder in its place is refused by the copy itself.
    if (QFileInfo(destination).isFile() && !QFile::remove(destination))
        return IoStatus::failure(destination + QStringLiteral(": the existing file could not be replaced."));
    return FileUtils::copyFile(source, destination);
}

IoStatus ExportGroupWorker::exportCroppedImage(ImageData &image, const QString &destination, bool highRes) const
{
    Order *order = m_project->getCurrentOrder();
    // With an order open, the crop is that order's default for the image; without one, it is the
    // first crop set under the current order number.
    const std::shared_ptr<CropSet> crop = order ? image.getDefaultCropSet(*order)
                                                : image.getFirstCropSet(m_project->getCurrentOrderNumber());
    QImage picture;
    if (highRes) {
        ImageResult<QImage> cropped = image.getCroppedHighResImage(*crop);
        if (!cropped)
            return IoStatus::failure(cropped.errorMessage());
        picture = std::move(cropped).value();
    } else {
        const QImage low = image.getCroppedLowResImage(*crop);
        if (low.isNull())
            return IoStatus::failure(QStringLiteral("The low-resolution picture of ") + image.getName()
                                     + QStringLiteral(" could not be read."));
        // Brings the longer side of the crop to the low-resolution size, so a small crop is
        // enlarged. If that size were 600, a 300 by 200 crop would get scale 2 and become 600 by
        // 400. The cast to double keeps the division from being cut to a whole number.
        const double scale = double(ImagePreferences::getLowResSize()) / std::max(low.width(), low.height());
        picture = low.scaled(int(std::lround(low.width() * scale)), int(std::lround(low.height() * scale)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const ImageStatus saved = ImageUtils::saveJPEG(picture, destination, 0.95f);
    if (!saved)
        return IoStatus::failure(saved.errorMessage());
    return IoStatus::success();
}

// Reads the remote original into the "Remote Images" folder and points the image at that copy, so
// that copying and cropping both use it. After true, the caller has to undo this with
// deleteLocalImage; after false, the image's path is unchanged.
bool ExportGroupWorker::copyRemoteImage(ImageData &image) const
{
    const QString local = QDir(DataHome::ORVELLA_HOME_DIRECTORY())
                              .filePath(QStringLiteral("Remote Images/") + image.getOriginalFileName());
    FileUtils::makeParentExist(local);
    // The name is tested first, and a failed test skips the read altogether.
    if (!PathContainment::isSafeName(image.getOriginalFileName())
        || !FileDispatcher::readRemoteFile(image.getOriginalFile(), local)) {
        UiUtils::showMessageAndWait(
            m_dialog,
            QStringLiteral("<html>An error occurred while reading the image from the remote <p>host. Please make "
                           "sure a Orvella server is running on the <p>remote host and try again."),
            QStringLiteral("Unable to Read File"), UserDialogs::ERROR_MESSAGE, true);
        return false;
    }
    image.setOriginalImage(local);
    return true;
}

void ExportGroupWorker::deleteLocalImage(const QString &originalFile, ImageData &image) const
{
    // The order matters: the image's path still names the local copy here. Restoring the path
    // first would make this delete the original instead.
    FileUtils::deleteFile(image.getOriginalFile());
    image.setOriginalImage(originalFile);
}

} // namespace orvella
