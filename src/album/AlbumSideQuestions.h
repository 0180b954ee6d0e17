#pragma once

#include <QString>
#include <QStringList>

namespace orvella {

class CropSet;
class ImageData;
class ImageSize;

// The questions an album page side (AlbumMatPage) asks while it places images, through the album
// builder's dialog parent: a low print resolution, a duplicate image, an image still in the
// Trash; and the minimum crop a "Set To Minimum" answer gives. GUI thread; each waits for its
// answer.
class AlbumSideQuestions
{
public:
    AlbumSideQuestions() = delete;

    // The text and the two buttons of a resolution question.
    struct ResolutionWarning
    {
        QString message;
        QStringList buttons;
        bool minimumOffered = false;
    };

    // The answer: 1 for "Continue", 0 for the first button or a closed dialog. A ticked "Don't
    // show this message again" turns the project's resolution check off.
    static int askResolution(const ResolutionWarning &warning);
    static bool askDuplicate(const QString &message);
    // The "Remove From Trash" warning, waited for.
    static void showRemoveFromTrash();
    // The crop mask at the lab size's minimum for the image's high-resolution size.
    static void setMinimumSize(CropSet &crop, ImageData &image, const ImageSize &labSize);
};

} // namespace orvella
