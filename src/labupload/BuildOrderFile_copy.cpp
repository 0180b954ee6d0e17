// The ordered originals into the parts: fetched from the networked computer, located when missing,
// checked against their recorded size and turned back when they were rotated outside the program.

#include "labupload/BuildOrderFile.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "labupload/OriginalReorientation.h"
#include "lan/FileDispatcher.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "project/LocateCancelDialogText.h"
#include "project/LocateImageQuestion.h"
#include "templates/CompositeUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <stdexcept>
#include <utility>

namespace orvella {

namespace {

// Changes the path in memory under the image's lock and does not call saveData, unlike
// validateImageFile, because the paths set here are mostly those of short-lived copies.
void copySetOriginal(ImageData &image, const QString &file)
{
    const QMutexLocker lock(&image.getLock());
    image.setOriginalImage(file);
}

// A file made for one image only (a fetched or a turned-back copy) that the record names while
// the image is handled: the record gets its own file back and the copy goes, on every way out.
class TemporaryOriginal
{
public:
    // An empty copy makes the object do nothing, so callers can create one whether or not a
    // temporary file was needed.
    TemporaryOriginal(std::shared_ptr<ImageData> image, QString own, QString copy)
        : m_image(std::move(image))
        , m_own(std::move(own))
        , m_copy(std::move(copy))
    {}
    ~TemporaryOriginal()
    {
        if (m_copy.isEmpty())
            return;
        // The record gets its own path back before the file goes, so it does not name a deleted
        // file in between.
        copySetOriginal(*m_image, m_own);
        if (!QFile::remove(m_copy) && QFileInfo::exists(m_copy))
            Console::log(QStringLiteral(" COULD NOT DELETE THE TEMPORARY IMAGE ") + m_copy);
    }
    // A second holder of the same copy would restore the path and delete the file twice.
    TemporaryOriginal(const TemporaryOriginal &) = delete;
    TemporaryOriginal &operator=(const TemporaryOriginal &) = delete;

private:
    std::shared_ptr<ImageData> m_image;
    QString m_own;
    QString m_copy;
};

const QString &copyCouldNotCreateOrderText()
{
    static const QString text = QStringLiteral(
        "<html>There was a problem creating your order. <p>Please restart the application and try again.");
    return text;
}

// The text is shown as HTML, so the image name is escaped; the sizes are numbers and need none.
QString copyCroppedText(const QString &name, const QSize &recorded, const QSize &file)
{
    return QStringLiteral(
               "<html>It appears that the dimensions of the original high-resolution <p>image have "
               "been modified. This will affect how the image is cropped <p>and printed at the lab. "
               "<p><p>The image that was modified is ")
           + name.toHtmlEscaped() + QStringLiteral(".<p>") + QStringLiteral("The dimensions were changed from ")
           + QString::number(recorded.width()) + QStringLiteral(" x ") + QString::number(recorded.height())
           + QStringLiteral(" to ") + QString::number(file.width()) + QStringLiteral(" x ")
           + QString::number(file.height()) + QStringLiteral(".<p><p>")
           + QStringLiteral("You can continue creating this order; however, it is recommended that <p>")
           + QStringLiteral("you cancel the order, import this as a new image, and replace any usage <p>")
           + QStringLiteral("of the old image with the new image (print orders, composites, etc.). <p><p>")
           + QStringLiteral("Would you like to continue creating this order? <p><p>");
}

} // namespace

class BuildOrderFile::LocateImageText final : public LocateCancelDialogText
{
public:
    // Both indexes point into getOptions, where 0 is "Yes" and 1 is "No". "No" means the order is
    // not cancelled, so it is the choice that continues and the one selected first. Reordering the
    // options means changing these numbers too.
    int getContinueIndex() const override { return 1; }
    int getInitialIndex() const override { return 1; }
    QString getMessage() const override
    {
        return QStringLiteral("Are you sure you want to cancel this order?");
    }
    QStringList getOptions() const override { return {QStringLiteral("Yes"), QStringLiteral("No")}; }
    QString getTitle() const override { return QStringLiteral("Cancel Order?"); }
};

// Walks the groups image by image and returns false once the order is cancelled. Failures below
// set m_cancelled, which the test at the top of the loop picks up before the next image, so no
// further original is handled after one.
bool BuildOrderFile::copyHighResolutionImages(const OrganizedOrderData &organized)
{
    ProcessedList processed;
    if (m_order) {
        // Images ordered in their own right are entered before the loop starts. A composite that
        // also uses one of them then skips it, and the photo goes into the parts once, whichever
        // of the two comes first.
        for (const std::shared_ptr<ImageData> &image : m_order->getOrderedImagesList())
            processed.images.insert(image.get());
    }
    const bool remote = DataHome::isCurrentHostRemote();
    setProgressTitle(QStringLiteral("Copying high-resolution images..."));

    int imageNumber = 1;
    for (const ImportOrderImages &group : organized) {
        for (const std::shared_ptr<ImageData> &image : group.images) {
            if (getOrderCanceled())
                break;
            setProgressValue(imageNumber, image->getName());
            const QString original = image->getOriginalFile();
            QString fetched;
            // Only a file that cannot be reached from here is fetched. When the fetch fails the
            // record keeps its old path, and validateImageFile later asks the photographer to
            // locate the file.
            if (remote && !QFileInfo::exists(original)) {
                fetched = copyRemoteImage(*image);
                if (!fetched.isNull())
                    copySetOriginal(*image, fetched);
            }
            // Lives until the end of this pass, so the fetched file is still there while the image
            // is checked and zipped. The path was read before the fetch, which is what makes it
            // the right one to restore.
            const TemporaryOriginal fetchedCopy(image, original, fetched);
            if (image->isCompositeImage()) {
                if (!copyHighResolutionCompsiteImage(image, processed))
                    m_cancelled = true;
            } else if (copyCheckedImage(image)) {
                processed.locatedAny = true;
            }
            ++imageNumber;
        }
    }
    // The last part's list too, so the order document counts every part; the part stays the current
    // one, the file an upload hands on.
    if (m_orderData && !m_currentOrderFile.isNull())
        m_orderData->addOrderFileImageList(m_currentOrderFileImageList);
    // Saved once after the loop instead of after each located file, and also when the order was
    // cancelled, so paths the photographer has already found are not asked for again.
    if (processed.locatedAny && m_project)
        m_project->saveProject();
    return !getOrderCanceled();
}

// Takes one image through locating, measuring and zipping, in that order. The result only says
// whether the photographer located the file just now; a failure is reported through m_cancelled.
bool BuildOrderFile::copyCheckedImage(const std::shared_ptr<ImageData> &image)
{
    const bool located = validateImageFile(image);
    // Read after validateImageFile, which may have given the image a new path. Restoring an
    // earlier value would undo what the photographer located.
    const QString checked = image->getOriginalFile();
    if (!getOrderCanceled() && !validateImageDimensions(image))
        m_cancelled = true;
    // Taking the name out of the member leaves it empty for the next image, which would otherwise
    // restore and delete this image's copy. If nothing was turned, the name is empty and the
    // object does nothing.
    const TemporaryOriginal turnedCopy(image, checked, std::exchange(m_tempReorientedCopy, QString()));
    // The record names the turned copy at this point, so that is the file putImageInOrder measures
    // and zips. The copy is deleted when this method returns.
    if (image->originalFileExists() && !getOrderCanceled() && !putImageInOrder(image))
        m_cancelled = true;
    return located;
}

// Copies what a composite is made of: plain files by path and project images through the same
// checks as ordered ones. The processed list is shared by the whole build, so a piece used by
// several composites goes in once.
bool BuildOrderFile::copyHighResolutionCompsiteImage(const std::shared_ptr<ImageData> &image,
                                                     ProcessedList &processed)
{
    // Without a project the composite cannot be taken apart, so nothing is copied and only an
    // earlier cancel counts as failure.
    if (!m_project)
        return !getOrderCanceled();
    IoResult<std::vector<CompositeUtils::CompositeItem>> items
        = CompositeUtils::getCompositeImageAndArributes(*m_project, *image);
    if (!items)
        throw std::runtime_error(items.errorMessage().toStdString());
    const bool remote = DataHome::isCurrentHostRemote();
    for (const CompositeUtils::CompositeItem &item : items.value()) {
        if (getOrderCanceled())
            break;
        if (!item.file.isNull()) {
            const QString name = QFileInfo(item.file).fileName();
            // Files are told apart by their bare name, which is also the entry name
            // copyAndZipImage gives them in the part.
            if (processed.fileNames.contains(name))
                continue;
            processed.fileNames.insert(name);
            QString used = item.file;
            QString fetched;
            if (!QFileInfo::exists(used) && remote) {
                fetched = FileDispatcher::readIntoRemoteImages(item.file, name);
                if (!fetched.isNull())
                    used = fetched;
            }
            // Checked after the attempt to fetch, so it covers a local file that is gone as well
            // as a failed fetch. It ends the build with an exception, not with the cancel flag.
            if (!QFileInfo::exists(used)) {
                UiUtils::showMessageLater(m_owner,
                                          QStringLiteral("<html>Could not find composite file <p>") + used.toHtmlEscaped(),
                                          QStringLiteral("Could not find file"),
                                          UserDialogs::WARNING_MESSAGE);
                throw CorruptImageFailure(
                    QString(QStringLiteral("Could not file Composite file : ") + used).toStdString());
            }
            // A part is opened only if none is open yet, and the copy is tried only if there is a
            // part to take it.
            const bool written
                = (!m_currentOrderFile.isNull() || setupOrderFileDir()) && copyAndZipImage(used);
            // The fetched file goes before the result is looked at, so a failed copy does not
            // leave it behind.
            if (!fetched.isNull())
                QFile::remove(fetched);
            if (!written)
                m_cancelled = true;
        } else if (item.image && !processed.images.contains(item.image.get())) {
            const std::shared_ptr<ImageData> &source = item.image;
            // Entered before the copy, so a later composite with the same image does not ask about
            // it or zip it again.
            processed.images.insert(source.get());
            const QString original = source->getOriginalFile();
            QString fetched;
            if (remote && !source->originalFileExists()) {
                fetched = copyRemoteImage(*source);
                if (!fetched.isNull())
                    copySetOriginal(*source, fetched);
            }
            const TemporaryOriginal fetchedCopy(source, original, fetched);
            if (copyCheckedImage(source))
                processed.locatedAny = true;
        }
    }
    return !getOrderCanceled();
}

// Returns the path of a local copy, or a null string after telling the photographer that the other
// computer could not be read. The callers change the record only for a non-null path.
QString BuildOrderFile::copyRemoteImage(const ImageData &image)
{
    const QString local = FileDispatcher::readIntoRemoteImages(image.getOriginalFile(), image.getOriginalFileName());
    if (!local.isNull())
        return local;
    const QString text
        = QStringLiteral("<html>An error occurred while reading the image from the networked <p>"
                         "computer. Please make sure ")
          + QString::fromLatin1(AppState::PROGRAM_NAME) + QStringLiteral(" is running on the <p>")
          + QStringLiteral("networked computer and try again.");
    const QString title = QStringLiteral("Unable to Read File");
    // If the message cannot be shown while this thread waits, it is queued to appear later, so the
    // failure is reported either way.
    if (!UiUtils::showMessageAndWait(nullptr, text, title, UserDialogs::WARNING_MESSAGE))
        UiUtils::showMessageLater(nullptr, text, title, UserDialogs::WARNING_MESSAGE);
    return QString();
}

// Makes sure the record names an existing file, asking the photographer if need be. True means a
// file was picked in the dialog and the order goes on. False covers a file that was there, one
// found in the last folder and a cancel, so callers must look at m_cancelled as well.
bool BuildOrderFile::validateImageFile(const std::shared_ptr<ImageData> &image)
{
    // Originals that were moved together are found without a question each. After one is located
    // in a folder, a later missing image is looked up there under its own file name first.
    if (!image->originalFileExists() && !m_lastLocatedFolder.isNull()) {
        const QString candidate = QDir(m_lastLocatedFolder).filePath(image->getOriginalFileName());
        if (QFileInfo(candidate).isFile()) {
            // The new path is set and saved under one lock, so nobody who takes the same lock sees
            // the record between the two steps.
            const QMutexLocker lock(&image->getLock());
            image->setOriginalImage(candidate);
            image->saveData();
        }
    }
    if (image->originalFileExists())
        return false;

    static const LocateImageText text;
    const std::optional<LocateImageQuestion::Answer> answer
        = LocateImageQuestion::askAndWait(image->getOriginalFile(), image, QImage(), &text);
    if (!answer) {
        // The order would go out without this image, and the photographer would never know.
        UiUtils::showMessageLater(nullptr,
                                  copyCouldNotCreateOrderText(),
                                  QStringLiteral("Could Not Create Order!"),
                                  UserDialogs::ERROR_MESSAGE);
        m_cancelled = true;
        return false;
    }
    const bool found = !answer->located.isEmpty() && QFileInfo(answer->located).isFile();
    // Set only from a file that really exists, and cleared otherwise, so the shortcut above does
    // not search a folder that led nowhere.
    m_lastLocatedFolder = found ? QFileInfo(answer->located).absolutePath() : QString();
    if (!found) {
        m_cancelled = true;
        return false;
    }
    {
        const QMutexLocker lock(&image->getLock());
        image->setOriginalImage(answer->located);
        image->saveData();
    }
    return !getOrderCanceled();
}

// Compares the file's size in pixels with the recorded one. False means the order is to be
// cancelled; a file whose size cannot be read throws CorruptImageFailure.
bool BuildOrderFile::validateImageDimensions(const std::shared_ptr<ImageData> &image)
{
    // A missing file is not judged here; copyCheckedImage tests for it again before zipping.
    if (!image->originalFileExists())
        return true;
    std::optional<QSize> recorded;
    QString name;
    QString original;
    {
        // The values are copied out under the lock and the file is measured after it is released,
        // so reading from disk does not hold up other users of the image.
        const QMutexLocker lock(&image->getLock());
        recorded = image->getHighResOriginalSize();
        name = image->getName();
        original = image->getOriginalFile();
    }
    const std::optional<QSize> found = ImageDimensions::getImageDimensions(original);
    if (!found)
        throw CorruptImageFailure(QString(QStringLiteral("Corrupt image: ") + name).toStdString());
    // A record that never learnt its original's size has nothing to compare with.
    if (!recorded || *found == *recorded)
        return true;

    // Width and height swapped mean a rotation: recorded 6000 x 4000, found 4000 x 6000. A square
    // image does not get here, since its turned size equals the recorded one and has already
    // returned above.
    if (*found == recorded->transposed()) {
        // Shown again while the copy still lies the other way.
        for (;;) {
            const QString copy = OriginalReorientation::repair(m_owner, image);
            if (copy.isEmpty())
                return false;
            const std::optional<QSize> turned = ImageDimensions::getImageDimensions(copy);
            if (turned && *turned == recorded->transposed()) {
                QFile::remove(copy);
                continue;
            }
            // The record names the copy from here on. The member hands the copy to
            // copyCheckedImage, which restores the record's own file and deletes the copy after
            // zipping.
            copySetOriginal(*image, copy);
            m_tempReorientedCopy = copy;
            return true;
        }
    }

    // Reached when the size is neither the recorded one nor its turned form, such as 6000 x 4000
    // now measuring 5000 x 4000. The photographer decides, because the crops were chosen for the
    // old shape.
    const IoResult<UserDialogs::Answer> answer
        = Question(
              m_owner, QStringLiteral("Image Has Been Cropped"), copyCroppedText(name, *recorded, *found))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel Order"), QStringLiteral("Continue")})
              .defaultButton(0)
              .ask();
    // Option 0 is the first button, "Cancel Order", and only that answer turns the order down.
    return !(answer && answer.value().option == 0);
}

} // namespace orvella
