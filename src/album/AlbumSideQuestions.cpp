/*
 * Puts the questions of image placing to the user and turns each answer into a plain value. The
 * dialogs take their parent from the installed album views, or have none when no views are
 * installed. A dialog that yields no answer counts as a refusal, so a caller goes on only after an
 * explicit yes.
 */
#include "album/AlbumSideQuestions.h"

#include "album/AlbumViews.h"
#include "base/AppState.h"
#include "base/Question.h"
#include "base/UserDialogs.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "project/ImageProject.h"

namespace orvella {

namespace {

QWidget *questionDialogParent()
{
    AlbumViews *views = AlbumViews::get();
    return views ? views->getDialogParent() : nullptr;
}

} // namespace

int AlbumSideQuestions::askResolution(const ResolutionWarning &warning)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(questionDialogParent(), QStringLiteral("Print area too small"), warning.message)
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons(warning.buttons)
              .defaultButton(1)
              .checkBox(QStringLiteral("Don't show this message again for the rest of this project"))
              .ask();
    if (!answer.ok())
        return 0;
    // The tick counts whichever button was pressed, so it is handled before the option is looked
    // at. The project is saved at once to make the choice last.
    if (answer.value().ticked) {
        if (ImageProject *project = AppState::getProject()) {
            project->setCheckResolution(false);
            project->saveProject();
        }
    }
    // Options count from 0 in button order, so 1 is the second button; every other value becomes
    // 0.
    return answer.value().option == 1 ? 1 : 0;
}

bool AlbumSideQuestions::askDuplicate(const QString &text)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(questionDialogParent(), QStringLiteral("Duplicate Image"), text)
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("OK")})
              .defaultButton(1)
              .ask();
    // "OK" is the second button, hence option 1; a failed dialog gives false.
    return answer.ok() && answer.value().option == 1;
}

void AlbumSideQuestions::showRemoveFromTrash()
{
    Question(questionDialogParent(),
             QStringLiteral("Remove From Trash"),
             QStringLiteral("<html>Please take the image out of the trash <p>before adding it to an album."))
        .kind(UserDialogs::WARNING_MESSAGE)
        .ask();
}

void AlbumSideQuestions::setMinimumSize(CropSet &crop, ImageData &image, const ImageSize &labSize)
{
    // A lab size without a minimum resolution leaves the crop as it was.
    if (labSize.getMinResolution())
        crop.setCropSetMinSize(image.loadDefaultHighResDim(), *labSize.getMinResolution());
}

} // namespace orvella
