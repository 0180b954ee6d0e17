/*
 * Runs the dialog that creates a new lab composite and then reminds the user to save it. The base
 * dialog does the creating; this class supplies its texts, a canvas made through LabDigitalCanvas,
 * and the reminder after success. The reminder shows while its message switch is on, and ticking
 * its box turns the switch off and saves the system preferences.
 */
#include "labproducts/ui/CreateNewLabComposite.h"

#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "labproducts/LabDigitalCanvas.h"

#include <QIcon>

namespace orvella {

void CreateNewLabComposite::open(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                                 const QString &widthText, const QString &heightText)
{
    openModally<CreateNewLabComposite>(designer, owner, project, widthText, heightText);
}

CreateNewLabComposite::CreateNewLabComposite(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                                             const QString &widthText, const QString &heightText)
    : CreateNewComposite(designer, owner, project, widthText, heightText,
                         {QStringLiteral("<html><font size=5>Create New Composite Product"),
                          QStringLiteral("<html>Enter in a name for the new composite image you will be creating "
                                         "from the select lab product.")})
{}

DigitalCanvas::Result CreateNewLabComposite::buildCanvas()
{
    return LabDigitalCanvas::newCanvas(&project(), &designer());
}

void CreateNewLabComposite::createComposite()
{
    // Runs first, because result() tells only afterwards whether the composite was made.
    CreateNewComposite::createComposite();
    // The reminder follows a created composite only, not a refused name or size.
    if (result() != QDialog::Accepted || !MessageSwitches::getShowNewLabProductSaveMessage())
        return;
    // Asked on the parent widget, since this dialog has already been accepted.
    const UserDialogs::Answer answer
        = Question(parentWidget(),
                   QStringLiteral("Save when finished"),
                   QStringLiteral("<html>Once you have finished building your composite <br>press the Save "
                                  "button in the upper left hand of<br>the screen."))
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons({QStringLiteral("OK")})
              .defaultButton(0)
              .doNotShowAgain()
              .answer();
    // The switch is written out at once, so the choice outlasts this run. A failed save is only
    // logged, as the composite exists by then.
    if (answer.ticked) {
        MessageSwitches::setShowNewLabProductSaveMessage(false);
        const IoStatus saved = PreferencesFile::saveSystemPreferences();
        if (!saved)
            Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
    }
}

} // namespace orvella
