/*
 * Gives a batch of images, or a single one, new names and can carry each image's original file
 * along. The constructor takes a snapshot of the names and original paths outside the batch, and
 * checkForProblems() tests each new name against it. completeMultipleRename() builds the names,
 * checks them all, moves the originals aside and then calls rename() for each image;
 * completeSingleRename() goes from one check straight to rename(). The checks have to come first,
 * because rename() itself tests nothing beyond whether the file move worked.
 */
#include "project/ImageRenaming.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/LocateCancelDialogText.h"
#include "project/LocateImageQuestion.h"
#include "project/PassiveImageImporter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

namespace orvella {

namespace {

const QString kRenameTitleImages = QStringLiteral("Can't rename images");
const QString kRenameTitleImage = QStringLiteral("Can't rename image");

const QString kRenameNameConflict = QStringLiteral(
    "One or more of the new names conflicts \nwith an an existing image name, or the \nname has incorrect "
    "syntax:\n    (Max characters = 100)\n   (Illegal characters = ~ \\ / ? * : \" < > |\nYou must resolve "
    "this conflict before \ncontinuing with your renaming.");
const QString kRenameWebAlbums = QStringLiteral(
    "It appears this project has one or more \nweb albums.While we cannot detect if these\nalbums are still "
    "active, you will be \nunable to rename any images in this\nproject, due to the risk that they may \n"
    "still be active.");

// Compared with the whole name, extension included: a base of 96 characters with ".jpg" just fits.
constexpr int kRenameMaxNameLength = 100;

// The cancel question of the "Locate Image" dialog during a rename.
class RenameLocateText final : public LocateCancelDialogText
{
public:
    // An index into getOptions(), where 0 is "Continue locating file". locateOriginal() compares
    // the person's choice with it, so a reordered list needs a new index here, or cancelling would
    // count as continuing.
    int getContinueIndex() const override { return 0; }
    int getInitialIndex() const override { return 0; }
    QString getMessage() const override
    {
        return QStringLiteral("Are you sure you want to cancel?\nBy canceling, the High-Res Original image\n"
                              "file will not be able to be renamed. As a\nresult, the rename process will be "
                              "canceled\nwithout any renaming taking place.");
    }
    QStringList getOptions() const override
    {
        return {QStringLiteral("Continue locating file"), QStringLiteral("Cancel renaming")};
    }
    QString getTitle() const override { return QStringLiteral("Cancel Renaming?"); }
};

// Makes a comparison key of a path, so that a difference in case or a relative spelling does not
// hide that two records mean the same file. Both sides of the comparison in checkForProblems()
// have to go through it.
QString renameLowerAbsolute(const QString &file)
{
    return QFileInfo(file).absoluteFilePath().toLower();
}

// The original's folder joined with the new name.
QString renameDestination(const QString &original, const QString &newName)
{
    // absolutePath() is the folder without the file name, so /photos/a.jpg and "b.jpg" give
    // /photos/b.jpg.
    return QDir(QFileInfo(original).absolutePath()).filePath(newName);
}

// Queues the message without waiting for it to be closed, so the callers can return false at once.
void renameRefused(const QString &text, const QString &title)
{
    UiUtils::showMessageLater(nullptr, text, title, UserDialogs::ERROR_MESSAGE);
}

} // namespace

// ---- Names -------------------------------------------------------------------------------------

std::vector<ImageRenaming::SplitName> ImageRenaming::extractExtensions(const ImageList &images)
{
    // The result has at least one entry, so front() is valid on it even for an empty list.
    if (images.empty())
        return {{QStringLiteral("Image"), QStringLiteral(".jpg")}};
    std::vector<SplitName> split;
    split.reserve(images.size());
    for (const ImagePtr &image : images) {
        // The extension is whatever follows the base, so the two parts join to the full name
        // again: "a.b.jpg" gives "a.b" and ".jpg".
        const QString base = image->getImageNameNoExt();
        split.push_back({base, image->getName().mid(base.size())});
    }
    return split;
}

QString ImageRenaming::startNumberFor(std::size_t count)
{
    QString start = QStringLiteral("1");
    // One zero goes in front for each power of ten below the count. For 250 images, 10 and 100 are
    // below it and 1000 is not, which gives "001".
    for (std::size_t k = 10; count > k; k *= 10)
        start.prepend(QLatin1Char('0'));
    return start;
}

QString ImageRenaming::padNumber(qint64 number, int width)
{
    // At width 3, 7 becomes "007" and 1000 stays "1000", because rightJustified() does not
    // truncate unless told to.
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

QStringList ImageRenaming::newNames(const Pattern &pattern, const std::vector<SplitName> &names)
{
    bool readable = false;
    qint64 start = pattern.startNumber.toLongLong(&readable);
    // An empty or non-numeric start falls back to 1 but keeps the typed width: "abc" counts 001,
    // 002, while an empty text has width 0 and counts 1, 2 without padding.
    if (!readable)
        start = 1;
    // The width comes from the typed text and not from the number, so the leading zero of "098"
    // survives: three images get 098, 099 and 100.
    const int width = int(pattern.startNumber.size());
    const QString baseName = pattern.baseName.trimmed();
    QStringList result;
    result.reserve(qsizetype(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        QString name;
        for (int position = 1; position <= 3; ++position) {
            // A position takes at most one part. If two parts claim the same position, the base
            // name wins over the number and the number over the image name, and the losing part is
            // left out.
            if (pattern.basePosition == position)
                name += baseName;
            else if (pattern.numberPosition == position)
                name += padNumber(start + qint64(i), width);
            else if (pattern.imagePosition == position)
                name += names[i].base;
        }
        // Base name "Trip_" at 1 and the number at 2, starting from "098", turn IMG_7.jpg into
        // Trip_098.jpg. Each image keeps its own extension, so a batch may mix file types.
        result.append(name + names[i].extension);
    }
    return result;
}

// Follows the same positions and the same precedence as newNames(), so the two have to be changed
// together. The start number is shown as typed, even where newNames() would fall back to 1.
QString ImageRenaming::example(const Pattern &pattern, const QString &extension)
{
    QString text;
    for (int position = 1; position <= 3; ++position) {
        if (pattern.basePosition == position)
            text += pattern.baseName.trimmed();
        else if (pattern.numberPosition == position)
            text += pattern.startNumber;
        else if (pattern.imagePosition == position)
            text += QStringLiteral("<Image Name Here>");
    }
    return text + extension;
}

bool ImageRenaming::badNameSyntax(const QString &name)
{
    // Stripping the special characters has to leave the name as it was; a difference means that it
    // held at least one.
    return name.size() > kRenameMaxNameLength || FileUtils::removeSpecialCharacters(name) != name;
}

bool ImageRenaming::projectHasWebAlbums(const QString &projectDir)
{
    const QDir albums(QDir(projectDir).filePath(QStringLiteral("WebAlbums")));
    // Hidden and system entries count as content too. Without NoDotAndDotDot, the "." and ".."
    // entries would make even an empty folder look used.
    return albums.exists()
           && !albums.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                   .isEmpty();
}

// ---- Checks ------------------------------------------------------------------------------------

ImageRenaming::ImageRenaming(ImageProject &project, ImageList images, bool renameOriginals)
    : m_project(project)
    , m_images(std::move(images))
    , m_renameOriginals(renameOriginals)
    , m_webAlbums(projectHasWebAlbums(project.getProjectDir()))
{
    // Members of the batch are recognised by address, not by name. The pointers stay valid because
    // m_images shares ownership of the same records.
    for (const ImagePtr &image : m_images)
        m_renamed.insert(image.get());
    // Images of the batch stay out of both sets, so one may keep its own name or take the name of
    // another that is being renamed as well.
    for (const ImagePtr &other : project.getList()) {
        if (m_renamed.contains(other.get()))
            continue;
        m_otherNames.insert(other->getName().toLower());
        if (!other->getOriginalFile().isEmpty())
            m_otherOriginals.insert(renameLowerAbsolute(other->getOriginalFile()));
    }
}

int ImageRenaming::checkForProblems(const ImageData &image, const QString &newName) const
{
    // Both sides are lower-cased, so "Beach.JPG" conflicts with an outside image called
    // "beach.jpg". This test applies even when the originals stay as they are.
    if (m_otherNames.contains(newName.toLower()) || badNameSyntax(newName))
        return NAME_CONFLICT;
    if (m_renameOriginals) {
        const QFileInfo original(image.getOriginalFile());
        // Tested before the conflict, because the new path is built from the folder of the
        // original, which has to be known first.
        if (image.getOriginalFile().isEmpty() || !original.exists())
            return ORIGINAL_MISSING;
        // Compares with the paths that the outside records hold, not with the disk. Another file
        // of that name in the folder is noticed only when renameNoReplace() refuses the move.
        if (m_otherOriginals.contains(
                renameLowerAbsolute(renameDestination(image.getOriginalFile(), newName))))
            return ORIGINAL_CONFLICT;
        if (!original.isWritable())
            return ORIGINAL_READ_ONLY;
    }
    // The web album state was read once in the constructor and applies to the whole project. It
    // comes last, so it is reported only for an image that has no other problem.
    return m_webAlbums ? WEB_ALBUMS : NO_PROBLEM;
}

// ---- Renaming ----------------------------------------------------------------------------------

bool ImageRenaming::rename(const ImagePtr &image, const QString &newName, const QString &temporaryFile)
{
    {
        // The lock covers the file move and the record change together, so another holder of the
        // lock does not find the file at one path and the record at the other. The block ends
        // before the importer is called, which has to happen without this lock.
        QMutexLocker lock(&image->getLock());
        // A composite image takes on the new name in its record only; no file is moved for it.
        if (m_renameOriginals && !image->isCompositeImage()) {
            const QString original = image->getOriginalFile();
            const QString destination = renameDestination(original, newName);
            // A null temporaryFile means that the original is still at its recorded path;
            // otherwise completeMultipleRename() has moved it aside. The destination is derived
            // from the recorded path in both cases.
            const QString source = temporaryFile.isNull() ? original : temporaryFile;
            if (!FileUtils::renameNoReplace(source, destination)) {
                Console::log(QStringLiteral(" COULD NOT RENAME IMAGE FROM: ") + original
                             + QStringLiteral(" TO: ") + destination);
                // Returns before the record is touched, so it still holds the old name and the old
                // path. completeMultipleRename() needs that path to move the file back.
                return false;
            }
            image->setOriginalImage(destination);
        }
        image->setName(newName);
        image->saveData();
    }
    // Without a running generator nothing is queued that could follow the original.
    if (PassiveImageImporter *importer = m_project.getRunningImageImporter())
        importer->renameImageData(image);
    return true;
}

// Saves at once, so the found path is kept even if the rename is refused afterwards.
void ImageRenaming::relinkOriginal(ImageData &image, const QString &file)
{
    QMutexLocker lock(&image.getLock());
    image.setOriginalImage(file);
    image.saveData();
}

bool ImageRenaming::locateOriginal(const ImagePtr &image, QString *lookInFolder)
{
    // Static, so the pointer handed to the question does not depend on the lifetime of this call.
    static const RenameLocateText text;
    const std::optional<LocateImageQuestion::Answer> answer
        = LocateImageQuestion::askAndWait(image->getOriginalFile(), image, QImage(), &text);
    // No answer, an empty or vanished file and a confirmed cancel all count as not located, and
    // the record then keeps its old path.
    if (!answer || answer->located.isEmpty() || !QFileInfo::exists(answer->located)
        || answer->cancelChoice != text.getContinueIndex())
        return false;
    relinkOriginal(*image, answer->located);
    // The batch remembers this folder and looks there for the next missing original. The single
    // rename passes null, as it has no next image.
    if (lookInFolder && !answer->lookIn.isEmpty())
        *lookInFolder = answer->lookIn;
    return true;
}

bool ImageRenaming::completeMultipleRename(const Pattern &pattern)
{
    // With all three parts unplaced, each new name would be nothing but its extension.
    if (pattern.basePosition == NOT_PLACED && pattern.numberPosition == NOT_PLACED
        && pattern.imagePosition == NOT_PLACED) {
        renameRefused(
            QStringLiteral("<html>Error: Cannot replace names with a blank string.<br>Please select at "
                           "least one option."),
            QStringLiteral("Blank Rename"));
        return false;
    }
    // names[i] belongs to m_images[i], and the loops below rely on this shared order.
    const QStringList names = newNames(pattern, extractExtensions(m_images));

    QString locatedFolder;
    // All images pass this loop before the first file is moved, so a refusal at the last image
    // leaves the earlier files where they were.
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const ImagePtr &image = m_images[i];
        // The check is repeated until it finds nothing, because a located original can bring a new
        // problem. If /a/x.jpg is found as /b/x.jpg, the target moves to /b as well and may
        // collide there with the original of an outside image.
        for (int problem = checkForProblems(*image, names[qsizetype(i)]); problem != NO_PROBLEM;
             problem = checkForProblems(*image, names[qsizetype(i)])) {
            switch (problem) {
            case NAME_CONFLICT:
                renameRefused(kRenameNameConflict, kRenameTitleImages);
                return false;
            case ORIGINAL_CONFLICT:
                renameRefused(
                    QStringLiteral("One or more of the new Original High-Res \nfile names conflicts "
                                   "with an an existing \nOriginal High-Res image name. You must \n"
                                   "resolve this conflict before continuing \nwith your renaming."),
                    kRenameTitleImages);
                return false;
            case ORIGINAL_READ_ONLY:
                renameRefused(
                    QStringLiteral("The original High-Res file for this image\ncannot provide write "
                                   "access. As a result,\nyou will not be able to rename this file.\n"
                                   "If you would like to continue renaming \nthese images, you will "
                                   "have to do so \nwithout renaming the Original High-Res \nimage "
                                   "files."),
                    kRenameTitleImages);
                return false;
            case WEB_ALBUMS:
                renameRefused(kRenameWebAlbums, kRenameTitleImages);
                return false;
            // Only ORIGINAL_MISSING gets here, the one problem that can be mended on the spot.
            default:
                break;
            }
            // The original is missing: the folder an earlier image was found in, else the person.
            if (!locatedFolder.isNull()) {
                // Tries the old file name in the remembered folder, so originals that moved
                // together need one question and not one for each image.
                const QString beside
                    = QDir(locatedFolder).filePath(QFileInfo(image->getOriginalFile()).fileName());
                if (QFileInfo::exists(beside)) {
                    relinkOriginal(*image, beside);
                    // Goes on with the inner loop, whose step checks the same image again.
                    continue;
                }
            }
            if (!locateOriginal(image, &locatedFolder)) {
                renameRefused(
                    QStringLiteral("Because the image's High-Res Original file\ncould not be found, the "
                                   "rename cannot \nContinue. If you would still like to rename\n"
                                   "these images, you will either have to locate\nthe missing images, "
                                   "or choose not to rename\nthe High-Res Original files."),
                    kRenameTitleImages);
                return false;
            }
        }
    }

    // Every original is moved aside first, so an image may take a name another one gives up.
    std::vector<QString> temporary(m_images.size());
    if (m_renameOriginals) {
        // One stamp serves the whole batch. It is put before the file name, so different files in
        // one folder keep different temporary names.
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        // To swap a.jpg and b.jpg, moving a.jpg straight to b.jpg would be refused, since b.jpg
        // still exists. Once both carry the stamp, both names are free before the second loop
        // begins.
        for (std::size_t i = 0; i < m_images.size(); ++i) {
            const ImageData &image = *m_images[i];
            if (image.isCompositeImage())
                continue;
            const QFileInfo original(image.getOriginalFile());
            const QString aside = QDir(original.absolutePath()).filePath(stamp + original.fileName());
            // A file that could not be moved aside leaves its entry null, and rename() then tries
            // to move it straight from its recorded path.
            if (FileUtils::renameNoReplace(original.filePath(), aside))
                temporary[i] = aside;
        }
    }

    ImageList failed;
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const ImagePtr &image = m_images[i];
        // The file move is the only step at which rename() reports failure, and it takes place
        // only with m_renameOriginals set.
        if (rename(image, names[qsizetype(i)], temporary[i]) || !m_renameOriginals)
            continue;
        Console::log(QStringLiteral(" COULD NOT RENAME IMAGE SO GOING BACK FROM TEMP FILE TO ORIGINAL: ")
                     + image->toString());
        // The record still has the old path here, so the file goes back to its old name. If that
        // fails too, the record is pointed at the temporary file, which keeps the image linked to
        // its original.
        if (!temporary[i].isNull() && !FileUtils::renameNoReplace(temporary[i], image->getOriginalFile())) {
            Console::log(QStringLiteral(" COULD NOT RENAME IMAGE FILE FROM TEMP NAME BACK TO ORIGINAL: ")
                         + image->toString());
            relinkOriginal(*image, temporary[i]);
        }
        failed.push_back(image);
    }
    if (!failed.empty())
        showErrorRenamingHighResErrorMsg(failed);
    return true;
}

bool ImageRenaming::completeSingleRename(const QString &typedName)
{
    // Needs at least one image, since front() on an empty list is undefined. Further images are
    // ignored.
    const ImagePtr &image = m_images.front();
    // Typing "Beach" for IMG_1.jpg gives Beach.jpg, and the checks see this full name.
    const QString newName = typedName.trimmed() + extractExtensions({image}).front().extension;
    switch (checkForProblems(*image, newName)) {
    case NO_PROBLEM:
        break;
    case NAME_CONFLICT:
        renameRefused(kRenameNameConflict, kRenameTitleImages);
        return false;
    case ORIGINAL_CONFLICT:
        renameRefused(
            QStringLiteral("The new Original High-Res file name \nconflicts with an an existing "
                           "Original \nHigh-Res image name. You must resolve \nthis conflict before "
                           "continuing with \nyour renaming."),
            kRenameTitleImage);
        return false;
    case ORIGINAL_READ_ONLY:
        renameRefused(
            QStringLiteral("The original High-Res file for this image\ncannot provide write access. "
                           "As a result,\nyou will not be able to rename this file.\nIf you would "
                           "like to continue renaming \nthis image, you will have to do so without\n"
                           "without renaming the Original High-Res \nimage file."),
            kRenameTitleImage);
        return false;
    case WEB_ALBUMS:
        renameRefused(kRenameWebAlbums, kRenameTitleImages);
        return false;
    // rename() reads the path from the record again, so a file located elsewhere is renamed in the
    // folder where it was found.
    default:
        // The original is missing: unless it came back meanwhile, the person is asked once.
        if (!QFileInfo::exists(image->getOriginalFile()) && !locateOriginal(image, nullptr)) {
            renameRefused(
                QStringLiteral("Because the image's High-Res Original file\ncould not be found, the "
                               "rename cannot \nContinue. If you would still like to rename\nthis image, "
                               "you will either have to locate\nthe missing image, or choose not to "
                               "rename\nthe High-Res Original file."),
                kRenameTitleImage);
            return false;
        }
        break;
    }
    // With one image no other has to give up a name first, so the file moves directly and nothing
    // needs to be moved back on failure. The result is true either way, as the failure has its own
    // message.
    if (!rename(image, newName, QString()))
        showErrorRenamingHighResErrorMsg({image});
    return true;
}

void ImageRenaming::showErrorRenamingHighResErrorMsg(const ImageList &failed)
{
    Question message
        = Question(nullptr,
                   QStringLiteral("Rename Complete"),
                   QStringLiteral(
                       "<html>There was an error renaming one or more of your high <p>resolution image files "
                       "because there was already a file <p>in its folder with the same name.<p><p>Please "
                       "double check that you do not have any images in <p>the Trash Group that would have "
                       "the same name as some of <p>the images you are renaming to. If so please either "
                       "empty <p>the trash or (by right clicking on the trash goup) or <p>restore those "
                       "images to the All Images group and then <p>use the renaming tool to redo the "
                       "renaming. You can also <p>try to use a different naming convention for the "
                       "images.<p><p>The files that were not renamed were:<p>"))
              .kind(UserDialogs::WARNING_MESSAGE);
    // The records of failed images were left unchanged, so these are their old names.
    QStringList names;
    for (const ImagePtr &image : failed)
        names.append(image->getName());
    if (!names.isEmpty())
        message.list(names.join(QStringLiteral(", ")));
    // The question is copied into the queued call, because the local one is gone by the time it
    // runs.
    UiUtils::invokeLater([message] { message.ask(); });
}

} // namespace orvella
