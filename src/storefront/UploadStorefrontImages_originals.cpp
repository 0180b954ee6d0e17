/*
 * Finds the high resolution original of each image before an upload and records where it is.
 * locateAllHighResFiles walks the list and tries the cheapest way first: the recorded file, then
 * the folder the user last pointed to, then a copy fetched from the remote host, and last a
 * question to the user. Each file found is written into its image and saved at once, so the ones
 * already located stay recorded when a later image is cancelled. The number it returns tells the
 * caller whether to go on.
 */
#include "storefront/UploadStorefrontImages.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "lan/FileDispatcher.h"
#include "project/ImageProject.h"
#include "project/LocateImageQuestion.h"
#include "storefront/StorefrontUploadQuestions.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace orvella {

namespace {

// The image's lock is held over both calls, so that the saved data holds the new path and no other
// holder of the lock can change the image in between.
void recordOriginal(ImageData &image, const QString &file)
{
    const QMutexLocker lock(&image.getLock());
    image.setOriginalImage(file);
    image.saveData();
}

} // namespace

QString UploadStorefrontImages::LocateImageText::getMessage() const
{
    return QStringLiteral("Are you sure you want to cancel your upload?");
}

QStringList UploadStorefrontImages::LocateImageText::getOptions() const
{
    return {QStringLiteral("No"), QStringLiteral("Yes")};
}

QString UploadStorefrontImages::LocateImageText::getTitle() const
{
    return QStringLiteral("Cancel Upload?");
}

// Returns 0 when a remote copy failed, 1 when the user cancelled, 2 when at least one original was
// newly recorded and 3 when nothing had to change. With three images of which one is null, one has
// its file and one is located by the user, the answer is 2; an empty list gives 3.
int UploadStorefrontImages::locateAllHighResFiles(const QList<std::shared_ptr<ImageData>> &images)
{
    const bool remote = DataHome::isCurrentHostRemote();
    bool asked = false;
    bool changed = false;
    QString lookIn;
    const LocateImageText text(*this);
    for (const std::shared_ptr<ImageData> &image : images) {
        if (!image || image->originalFileExists())
            continue;
        // Originals often lie together, so the folder of the last answer is tried before the user
        // is asked again. Its null state means that no folder has been given yet.
        if (!lookIn.isNull()) {
            const QString candidate = QDir(lookIn).filePath(image->getOriginalFileName());
            if (QFileInfo(candidate).isFile()) {
                recordOriginal(*image, candidate);
                changed = true;
                continue;
            }
        }
        // With a remote host the user is not asked for a file: the original is copied here, and
        // one failed copy ends the whole search.
        if (remote) {
            const QString copy = copyRemoteImage(*image);
            if (copy.isNull())
                return 0;
            recordOriginal(*image, copy);
            changed = true;
            continue;
        }
        // The general warning appears once a call, however many images are missing; the locate
        // question below comes for each of them.
        if (!asked) {
            const Question question = StorefrontUploadQuestions::warning(
                m_parent,
                QStringLiteral("Unable to locate high resolution images."),
                QStringLiteral(
                    "<html>The program was unable to locate your original high resolution "
                    "images.<p>Uploading images using anything other than the lowest image quality "
                    "option<p>requires the use of these high resolution images. If you would like "
                    "to<p>relocate your images, choose 'Locate Images' below. Otherwise, please<p>select "
                    "'Cancel Upload' and then change your desired image quality to the<p>lowest option."),
                {QStringLiteral("Cancel Upload"), QStringLiteral("Locate Images")},
                1);
            // Only a clear choice of option 0 cancels. When the question itself fails, the search
            // goes on to the locate question.
            const IoResult<UserDialogs::Answer> answer = question.ask();
            if (answer && answer.value().option == 0) {
                showCancelled();
                return 1;
            }
            asked = true;
        }
        const std::optional<LocateImageQuestion::Answer> located = LocateImageQuestion::askAndWait(
            image->getOriginalFile(), image, image->getThumbImage(false), &text);
        if (located && !located->lookIn.isEmpty())
            lookIn = located->lookIn;
        // No answer, an empty path and a path that is not a file all count as a cancel, so nothing
        // but an existing file is ever recorded.
        if (!located || located->located.isEmpty() || !QFileInfo(located->located).isFile()) {
            showCancelled();
            return 1;
        }
        recordOriginal(*image, located->located);
        changed = true;
    }
    return changed ? 2 : 3;
}

// Returns the path of the local copy, or a null string after queueing an error message, so the
// caller need not report the failure itself.
QString UploadStorefrontImages::copyRemoteImage(ImageData &image)
{
    // A folder per project and image, so that two originals of one file name keep apart.
    const QString projectId = m_project ? m_project->getProjectID() : QString();
    const QString imageId = image.getID();
    const QString name = image.getOriginalFileName();
    QString target;
    // All three names become parts of a path below the data folder, so each is checked before the
    // path is built.
    if (PathContainment::isSafeName(projectId) && PathContainment::isSafeName(imageId)
        && PathContainment::isSafeName(name)) {
        target = QDir(DataHome::ORVELLA_HOME_DIRECTORY())
                     .filePath(QStringLiteral("Remote Images/") + projectId + QLatin1Char('/') + imageId
                               + QLatin1Char('/') + name);
        FileUtils::makeParentExist(target);
    } else {
        Console::errorLog(QStringLiteral("The original's names are not plain names: ") + name);
    }
    // A refused name leaves the target null; the read is then skipped and ends in the same message
    // as a failed one.
    if (!target.isNull() && FileDispatcher::readRemoteFile(image.getOriginalFile(), target))
        return target;
    UiUtils::showMessageLater(
        nullptr,
        QStringLiteral("<html>An error occurred while reading the image from the networked "
                       "<p>computer. Please make sure ")
            + QLatin1String(AppState::PROGRAM_NAME)
            + QStringLiteral(" is running on the <p>networked computer and try again."),
        QStringLiteral("Unable to Read File"),
        UserDialogs::ERROR_MESSAGE);
    return QString();
}

} // namespace orvella
