/*
 * Lets a lab be chosen for a project that already exists, reusing the window, list and finder of
 * the base chooser but replacing what its next button does. The static entry point builds the
 * chooser on the GUI thread, blocks its caller until the synchroniser closes, then destroys the
 * chooser on the GUI thread. The button's command stores the choice, sets the session's lab and
 * finishes; it creates and opens no project.
 */
#include "lab/ui/ChooseLabForNorlithProjectConversion.h"

#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "framework/CloseSynchronizer.h"
#include "framework/ProjectSession.h"
#include "lab/OrvelLab.h"

#include <QDialog>

namespace orvella {

ChooseLabForNorlithProjectConversion::ChooseLabForNorlithProjectConversion(Roles mainWindow,
                                                                           const QString &projectName)
    : ChooseLab(mainWindow, projectName, true, QStringLiteral("Set Lab >"))
{}

void ChooseLabForNorlithProjectConversion::chooseFor(const Roles &mainWindow, const QString &projectName)
{
    std::unique_ptr<ChooseLabForNorlithProjectConversion> chooser;
    // Widgets may be created and destroyed only on the GUI thread, hence the two blocking calls
    // around the wait. Because they block, capturing locals by reference is sound.
    const IoStatus shown = UiUtils::invokeAndWait(
        [&] { chooser = std::make_unique<ChooseLabForNorlithProjectConversion>(mainWindow, projectName); });
    if (!shown || !chooser) {
        Console::log(QStringLiteral(" COULD NOT SHOW THE LAB CHOOSER ") + shown.errorMessage());
        return;
    }
    chooser->getCloseSynchronizer()->waitForClose();
    const IoStatus disposed = UiUtils::invokeAndWait([&] { chooser.reset(); });
    if (!disposed)
        Console::log(QStringLiteral(" COULD NOT DISPOSE THE LAB CHOOSER ") + disposed.errorMessage());
}

void ChooseLabForNorlithProjectConversion::next()
{
    const std::shared_ptr<OrvelLab> lab = selectedLab();
    if (!lab) {
        UiUtils::showMessageLater(dialog(),
                                  QStringLiteral("<html>Please select a lab from the dropdown box. If no <p>labs "
                                                 "are avaiable, please press the Find More Lab <p>button to find "
                                                 "additional labs."),
                                  QStringLiteral("Please choose a lab"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    // Only an answer with option 0 goes back to the still open chooser. Any other answer, or a
    // question that could not be asked, carries on with the demo lab.
    if (lab->getLabID() == QLatin1String("1")) {
        const IoResult<UserDialogs::Answer> answer
            = Question::cancelOrContinue(
                  dialog(),
                  QStringLiteral("Demo Lab Warning"),
                  QStringLiteral(
                      "<html>PLEASE NOTE: The Demo Lab is for demo purposes only, and <p>you will not be "
                      "able to create orders with this project. <p><p>Please press the Find More Labs button "
                      "if you would like <p>locate a lab to send orders to."),
                  UserDialogs::WARNING_MESSAGE)
                  .ask();
        if (answer && answer.value().option == 0)
            return;
    }
    // The window is asked for again, because it may have been closed while the question was up and
    // dialog() is then null.
    if (QDialog *window = dialog())
        window->setCursor(Qt::WaitCursor);
    StudioPreferences::setLastSelectedLab(lab->getLabID());
    PreferencesFile::saveSystemPreferences();
    ProjectSession::useLab(lab);
    if (QDialog *window = dialog())
        window->unsetCursor();
    // Comes last, since it releases the caller of chooseFor, which may rely on the lab being set
    // by then.
    finish();
}

} // namespace orvella
