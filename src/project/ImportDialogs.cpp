/*
 * Puts questions to the person, returns the answers and builds the two texts for files that cannot
 * be added. askOption() only assembles a Question and passes it to ask(), so a failed wait is
 * handled in one place. The texts are HTML and name the file by its absolute path; showing them is
 * left to the caller.
 */
#include "project/ImportDialogs.h"

#include "base/Console.h"
#include "base/AppState.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/SystemPlatform.h"
#include "base/UiUtils.h"

#include <QFileInfo>

namespace orvella {

UserDialogs::Answer ImportDialogs::ask(const Question &question, bool *waited)
{
    // A failed wait is not an answer: waited turns false and a default answer goes back. A caller
    // that has to tell a closed dialog from a wait that failed must pass waited.
    IoResult<UserDialogs::Answer> answer = question.ask();
    if (waited)
        *waited = answer.ok();
    if (!answer) {
        Console::log(QStringLiteral(" COULD NOT WAIT ") + answer.errorMessage());
        return UserDialogs::Answer();
    }
    return answer.value();
}

int ImportDialogs::askOption(QWidget *parent,
                             const QString &text,
                             const QString &title,
                             int messageKind,
                             const QStringList &buttons,
                             int initialButton,
                             bool *waited)
{
    // Only the button index is passed on, so a question with a tick box has to use ask() directly.
    return ask(Question(parent, title, text).kind(messageKind).buttons(buttons).defaultButton(initialButton),
               waited)
        .option;
}

namespace {

QString fileInHtml(const QString &file)
{
    // Escaped because it goes into HTML, where a name such as R&D.jpg could otherwise be misread
    // as markup.
    return QFileInfo(file).absoluteFilePath().toHtmlEscaped();
}

} // namespace

QString ImportDialogs::badImageText(const QString &file)
{
    return QStringLiteral("<html>There was an error adding the image:<p><p>") + fileInHtml(file)
           + QStringLiteral("<p><p>")
           + QStringLiteral("Either the image data is corrupt or the file is not actually <p>")
           + QStringLiteral("a valid image file. Please use JPEG, JPG, TIF, TIFF, image <p>")
           + QStringLiteral("files only. If you would like to continue adding images press <p>")
           + QStringLiteral("the OK button, else press Stop Adding Images to stop.");
}

QString ImportDialogs::imageTooBigText(const QString &file)
{
    QString text = QStringLiteral("<html>The image:<p><p>") + fileInHtml(file) + QStringLiteral("<p><p>")
                   + QStringLiteral("is too big for the amount of memory allocated to <p>")
                   + QString::fromLatin1(AppState::PROGRAM_NAME)
                   + QStringLiteral(" (this program). This image will not <p>")
                   + QStringLiteral("be added to your project. If you wish to allocate more <p>");
    // The advice depends on the platform: Info.plist on a Mac, the program's own System Options
    // elsewhere.
    if (SystemPlatform::isMac())
        text += QStringLiteral("memory to the program, and know how to edit a program's <p>")
                + QStringLiteral("Info.plist file please do so. For assistance on this topic <p>")
                + QStringLiteral("please contact our customer support (contact information <p>")
                + QStringLiteral("available at ") + ServiceAddresses::getMakerSiteAddress()
                + QStringLiteral(").");
    else
        text += QStringLiteral("memory to the program please see Preferences under <p>")
                + QStringLiteral("Setup on the main menu, and then select System Options.<p>");
    return text;
}

} // namespace orvella
