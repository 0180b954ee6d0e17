/*
 * Holds the wording and button order of the upload's dialogs. The question builders return a
 * Question that the caller asks, while the image-limit warning is queued for display by the method
 * itself. The uploaded note is a building block that other messages continue.
 */
#include "storefront/StorefrontUploadQuestions.h"

#include "base/UiUtils.h"

namespace orvella {

Question StorefrontUploadQuestions::warning(QWidget *parent,
                                            const QString &title,
                                            const QString &text,
                                            const QStringList &buttonTexts,
                                            int initialButton)
{
    // Builds the question only; it is put to the person when the caller calls ask.
    return Question(parent, title, text)
        .kind(UserDialogs::WARNING_MESSAGE)
        .buttons(buttonTexts)
        .defaultButton(initialButton);
}

Question StorefrontUploadQuestions::stopImageUpload(QWidget *parent, int initialButton)
{
    // The note ends without a full stop, so the text after it begins with one. Callers get the
    // answer as a button index, so Yes must stay before No.
    return warning(parent,
                   QStringLiteral("Stop Image Upload?"),
                   QStringLiteral("<html><b>Do you want to stop uploading images?</b><p><p>") + uploadedNote()
                       + QStringLiteral(
                           ". <p>You can stop this process and resume the image upload at <p>any time by pressing "
                           "the Save Changes & Server button again. <p><p>Pressing Yes will stop uploading images, "
                           "and pressing No will <p>continue with the upload process.<p>"),
                   {QStringLiteral("Yes"), QStringLiteral("No")},
                   initialButton);
}

Question StorefrontUploadQuestions::removeEmptyGroups(QWidget *parent)
{
    // UploadStorefrontImages::checkForEmptyGroups reads option 0 as Cancel, so the button order
    // matters here too.
    return Question::cancelOrContinue(
        parent,
        QStringLiteral("Remove Empty Groups?"),
        QStringLiteral("<html>Warning: We have detected that you have one or more <p>groups that do not have "
                       "any images in them. If you <p>continue these groups will be removed. Press Cancel "
                       "<p>to stop updating the online event server and keep the <p>groups, or Continue to "
                       "remove the groups and continue <p>updating the online event server."),
        UserDialogs::WARNING_MESSAGE);
}

bool StorefrontUploadQuestions::warnOfTooManyImages(QWidget *parent, qint64 count, qint64 limit)
{
    // A count equal to the limit still fits. With 120 images and a limit of 100 the message names
    // 100 and asks to remove 20.
    if (count <= limit)
        return false;
    // The message is only queued, so true comes back before the person has seen it.
    UiUtils::showMessageLater(parent,
                              QStringLiteral("<html>You have selected too many images to put in your online <p>event. "
                                             "This event can have %1 images. Please remove <p>%2 images and then "
                                             "try to update again.")
                                  .arg(limit)
                                  .arg(count - limit),
                              QStringLiteral("Too many images"),
                              UserDialogs::WARNING_MESSAGE);
    return true;
}

QString StorefrontUploadQuestions::uploadedNote()
{
    // Left without closing punctuation because callers go on in their own way: stopImageUpload
    // adds a full stop, UploadStorefrontImages::checkTooManyImages a ", but" clause.
    return QStringLiteral(
        "PLEASE NOTE: the online event server has been updated with the <p>groups and image sequences you have "
        "chosen. All that is left is <p>upload the images to the server that are not there yet");
}

} // namespace orvella
