/*
 * Adapts an ImageProject to the DigitalProject interface and prepares its images for use. Lookups
 * go through m_project and answer empty or null while no project was passed in or loaded. Three
 * tests say what an image needs: locating, remoting or rotating; locateImage, remoteImage and
 * rotateImage meet these needs, and reduceImage makes a smaller copy. The last three write into
 * work folders under the source's file name and return a null path when no copy was made.
 */
#include "proofing/StudioProject.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "image/ImageUtils.h"
#include "labupload/OriginalReorientation.h"
#include "lan/FileDispatcher.h"
#include "project/ImageProject.h"
#include "project/LocateCancelDialogText.h"
#include "project/LocateImageQuestion.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace orvella {

StudioProject::StudioProject(ImageProject &project)
    : m_project(&project)
{
    setProjectName(project.getProjectName());
    setProjectIden(project.getProjectID());
    setProjectFolder(project.getProjectDir());
    setProjectFile(DataHome::getProjectFile(project.getProjectDir()));
    setRemoteProject(DataHome::isCurrentHostRemote());
    // Needs the identifier and the remote mark set above: the identifier "42" gives the local
    // folder "remote.42" below the system projects path.
    if (isRemoteProject())
        setLocalFolder(
            QDir(DataHome::SYSTEM_PROJECTS_PATH()).filePath(QStringLiteral("remote.") + getProjectIden()));
}

StudioProject::StudioProject(const QString &projectFolder, const QString &projectFile)
{
    setProjectFolder(projectFolder);
    setProjectFile(projectFile);
}

StudioProject::~StudioProject() = default;

bool StudioProject::loadLegacyProject()
{
    // Set by the constructor over an open project or by an earlier load. A failed load leaves it
    // null, so the next call tries again.
    if (m_project)
        return true;
    ImageProject::OpenResult opened = ImageProject::getProject(getProjectFolder(), nullptr);
    if (!opened) {
        Console::errorLog(QStringLiteral(" error loading project ") + getProjectFolder() + QLatin1Char(' ')
                          + opened.message);
        return false;
    }
    // m_loaded owns the project and m_project only points into it, so the two must be changed
    // together.
    m_loaded = std::move(opened.project);
    m_project = m_loaded.get();
    return true;
}

QStringList StudioProject::getAllImageNames() const
{
    return m_project ? m_project->getAllImageNames() : QStringList();
}

std::shared_ptr<ImageData> StudioProject::getImageDataByIden(const QString &iden) const
{
    return m_project ? m_project->getImageData(iden) : nullptr;
}

std::shared_ptr<ImageData> StudioProject::getImageDataByName(const QString &name) const
{
    if (!m_project)
        return nullptr;
    // A linear search by exact, case-sensitive name; among images of the same name the first in
    // the list is returned.
    for (const std::shared_ptr<ImageData> &image : m_project->getList()) {
        if (image && image->getName() == name)
            return image;
    }
    return nullptr;
}

bool StudioProject::isImageToBeLocated(const ImageData &image) const
{
    return !isRemoteProject() && !image.originalFileExists();
}

bool StudioProject::isImageToBeRemoted(const ImageData &image) const
{
    return isRemoteProject() && !image.originalFileExists();
}

bool StudioProject::isImageToBeRotated(const ImageData &image) const
{
    if (!image.originalFileExists())
        return false;
    // A header that cannot be read counts as no mismatch. With a stored size of 3000 x 2000, a
    // file of 2000 x 3000 needs rotating, but so does one of 1500 x 1000, because any difference
    // in size counts.
    const std::optional<QSize> actual = ImageDimensions::getImageDimensions(image.getOriginalFile());
    return actual && *actual != image.getHighResOriginalSize();
}

namespace {

// The work folder's file named as the source file; null when its name is not a plain one.
QString studioProjectWorkCopy(const QString &folder, const QString &source)
{
    // Only the last part of the path is kept, so "/a/x.jpg" and "/b/x.jpg" both map to "x.jpg" in
    // the folder. Callers must check for null before they make the folder or write.
    const QString name = QFileInfo(source).fileName();
    if (!PathContainment::isSafeName(name))
        return QString();
    return QDir(folder).filePath(name);
}

// The question asked when the photographer cancels the search: "No" goes on searching.
class StudioProjectLocateText final : public LocateCancelDialogText
{
public:
    // An index into getOptions, where 1 is "No". Reordering the options means changing both
    // indexes.
    int getContinueIndex() const override { return 1; }
    int getInitialIndex() const override { return 1; }
    QString getMessage() const override
    {
        return QStringLiteral("Are you sure you want to stop locating this image?");
    }
    QStringList getOptions() const override { return {QStringLiteral("Yes"), QStringLiteral("No")}; }
    QString getTitle() const override { return QStringLiteral("Stop Locating?"); }
};

} // namespace

bool StudioProject::locateImage(const std::shared_ptr<ImageData> &image) const
{
    if (!image)
        return false;
    const StudioProjectLocateText text;
    // The text object lives on this stack frame and is passed by address, which holds because the
    // call returns only once the question is answered.
    const std::optional<LocateImageQuestion::Answer> answer
        = LocateImageQuestion::askAndWait(image->getOriginalFile(), image, QImage(), &text);
    // No answer and an answer without a file are treated alike: the image keeps its old path.
    if (!answer || answer->located.isEmpty())
        return false;
    image->setOriginalImage(answer->located);
    return true;
}

QString StudioProject::rotateImage(const std::shared_ptr<ImageData> &image) const
{
    if (!image)
        return QString();
    // The repaired copy is an intermediate file that this method must delete on every path below,
    // whether or not it reaches the work folder.
    const QString copy = OriginalReorientation::repair(nullptr, image);
    if (copy.isEmpty())
        return QString();
    const QString target = studioProjectWorkCopy(getWorkFolder(ROTATED_IMAGES), image->getOriginalFile());
    if (target.isNull() || !QDir().mkpath(QFileInfo(target).path())) {
        FileUtils::deleteFile(copy);
        return QString();
    }
    const IoStatus copied = FileUtils::copyFile(copy, target);
    // Deleted before the result is checked, so a failed copy leaves no intermediate file either.
    FileUtils::deleteFile(copy);
    if (!copied) {
        Console::errorLog(copied.errorMessage());
        return QString();
    }
    return target;
}

QString StudioProject::remoteImage(const ImageData &image, const TaskListener &listener) const
{
    if (!continueTask(listener))
        return QString();
    // The conditions below run in order: the transfer starts only with a plain file name and an
    // existing folder to receive it.
    const QString local = studioProjectWorkCopy(getWorkFolder(REMOTED_IMAGES), image.getOriginalFile());
    if (local.isNull() || !QDir().mkpath(QFileInfo(local).path())
        || !FileDispatcher::readRemoteFile(image.getOriginalFile(), local))
        return QString();
    return local;
}

QString StudioProject::reduceImage(const ImageData &image, double scale, const TaskListener &listener) const
{
    const QString source = image.getOriginalFile();
    // Only the last suffix is replaced: "a.b.tif" becomes "a.b.jpg". Sources that differ in that
    // suffix alone, such as "a.tif" and "a.png", share one target.
    const QString target = studioProjectWorkCopy(
        getWorkFolder(REDUCED_IMAGES), QFileInfo(source).completeBaseName() + QStringLiteral(".jpg"));
    const ImageResult<QImage> decoded = ImageUtils::getImage(source);
    if (target.isNull() || !decoded) {
        Console::errorLog(IoStatus::describe(
            source, decoded ? QStringLiteral("no plain file name") : decoded.errorMessage()));
        return QString();
    }
    const QImage &picture = decoded.value();
    QImage reduced;
    if (picture.isGrayscale()) {
        reduced = ImageUtils::scaleImageBicubic(picture, scale);
    } else {
        // At a scale of 0.25, 3001 x 2000 becomes 750 x 500. A side that rounds to 0, as 10 x 3000
        // does at 0.04, makes the size empty; reduced then stays null and is reported below.
        const QSize size(int(std::lround(picture.width() * scale)),
                         int(std::lround(picture.height() * scale)));
        if (!size.isEmpty()) {
            reduced = QImage(size, picture.format());
            // The painter must end with this block, before reduced is tested and saved.
            QPainter painter(&reduced);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), size), picture);
        }
    }
    if (reduced.isNull()) {
        Console::errorLog(IoStatus::describe(source, QStringLiteral("cannot be reduced")));
        return QString();
    }
    // Decoding and scaling do not ask the listener, so a stop requested meanwhile takes effect
    // here, before the folder or the file is made.
    if (!continueTask(listener))
        return QString();
    QDir().mkpath(QFileInfo(target).path());
    const ImageStatus written = ImageUtils::saveJPEG(reduced, target, 1.0f);
    if (!written) {
        Console::errorLog(written.errorMessage());
        return QString();
    }
    return target;
}

} // namespace orvella
