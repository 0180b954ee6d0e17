#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;
class ImageProject;

// The work behind the rename panel: new names built from a base name, a running number and each
// image's own name; the checks that stop a rename before anything changes; and the renaming of
// the records and, when asked, of their original files. An original is never renamed onto an
// existing file: the move refuses a taken name and the image is reported instead.
//
// Threads: one renaming runs on one thread, a worker (the panel's) or the caller's in tests. Each
// record is changed under its own lock, which the background generator takes too; the generator
// is told of a renamed original after that lock is released. Messages are queued for the GUI
// thread; the "Locate Image" question waits for the person there. The static helpers may be
// called from any thread.
class ImageRenaming
{
public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // What checkForProblems finds, in the order it looks.
    static constexpr int NO_PROBLEM = 0;
    static constexpr int NAME_CONFLICT = 1;      // another image's name, or a name that cannot be
    static constexpr int ORIGINAL_MISSING = 2;   // the original file is not there
    static constexpr int ORIGINAL_CONFLICT = 3;  // another image's original has the new path
    static constexpr int ORIGINAL_READ_ONLY = 4; // the original may not be written
    static constexpr int WEB_ALBUMS = 5;         // the project has storefront albums

    // A chooser standing at "-".
    static constexpr int NOT_PLACED = 0;

    // An image name split at its last ".": the extension keeps the "."; a name without one is all
    // base.
    struct SplitName
    {
        QString base;
        QString extension;
    };

    // How the new names are built: each part's position (1, 2, 3 or NOT_PLACED) and the two texts
    // as typed.
    struct Pattern
    {
        int basePosition = NOT_PLACED;
        int numberPosition = NOT_PLACED;
        int imagePosition = NOT_PLACED;
        QString baseName;
        QString startNumber;
    };

    // One entry per image; for no images one entry, "Image" and ".jpg".
    static std::vector<SplitName> extractExtensions(const ImageList &images);
    // "1" for up to 10 images, "01" up to 100, "001" up to 1000, and so on.
    static QString startNumberFor(std::size_t count);
    // The number in decimal, left-padded with "0" to the width; a longer number is not cut.
    static QString padNumber(qint64 number, int width);
    // For each split name: the parts at positions 1, 2, 3, then the extension. The number of image
    // i is the start plus i, as wide as the start text; an unreadable start counts as 1.
    static QStringList newNames(const Pattern &pattern, const std::vector<SplitName> &names);
    // What the names will look like: the typed start number, "<Image Name Here>" for the image's
    // name, then the extension.
    static QString example(const Pattern &pattern, const QString &extension);
    // True for more than 100 characters or any of \ / : * ? " < > | ~.
    static bool badNameSyntax(const QString &name);
    // True when the project folder holds a "WebAlbums" folder with anything in it.
    static bool projectHasWebAlbums(const QString &projectDir);

    // The images to rename, in list order; the checks compare with the project's All Images as it
    // is now. The project must outlive the renaming.
    ImageRenaming(ImageProject &project, ImageList images, bool renameOriginals);

    // The first problem of giving the image the new name, or NO_PROBLEM.
    int checkForProblems(const ImageData &image, const QString &newName) const;
    // Renames the original (unless it is a composite or originals stay) from the temporary file
    // when given, then the record, and writes the record. False, nothing changed, when the move
    // failed.
    bool rename(const ImagePtr &image, const QString &newName, const QString &temporaryFile);

    // Renames every image by the pattern. False when it stopped before changing anything (a blank
    // pattern, a problem, a lost original not located), with the reason queued as a message;
    // true once every image was tried, the failed ones reported in "Rename Complete".
    bool completeMultipleRename(const Pattern &pattern);
    // Renames the first image to the typed name and its extension. False when a problem stopped it.
    bool completeSingleRename(const QString &typedName);

    // "Rename Complete", queued: the images whose originals could not be renamed.
    static void showErrorRenamingHighResErrorMsg(const ImageList &failed);

private:
    // Asks where a lost original went; true when it was located and the record now points there.
    bool locateOriginal(const ImagePtr &image, QString *lookInFolder);
    static void relinkOriginal(ImageData &image, const QString &file);

    ImageProject &m_project;
    ImageList m_images;
    bool m_renameOriginals;
    bool m_webAlbums;
    QSet<const ImageData *> m_renamed;
    QSet<QString> m_otherNames;     // lower-cased names of the images not being renamed
    QSet<QString> m_otherOriginals; // their originals' absolute paths, lower-cased
};

} // namespace orvella
