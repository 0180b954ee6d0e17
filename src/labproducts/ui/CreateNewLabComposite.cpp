#include "labproducts/ui/CreateNewLabComposite.h"

#include "base/Console.h"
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
    CreateNewComposite::createComposite();
    // The reminder follows a created composite only, not a refused name or size.
    if (result() != QDialog::Accepted || !MessageSwitches::getShowNewLabProductSaveMessage())
        return;
    const UiUtils::CheckBoxAnswer answer = UiUtils::showMessageWithCheckBox(
        parentWidget(),
        QStringLiteral("<html>Once you have finished building your composite <br>press the Save button in the upper "
                       "left hand of<br>the screen."),
        QStringLiteral("Save when finished"), UserDialogs::DEFAULT_OPTION, UserDialogs::INFORMATION_MESSAGE, QIcon(),
        {QStringLiteral("OK")}, 0, QStringLiteral("Don't show this message again"));
    if (answer.ticked) {
        MessageSwitches::setShowNewLabProductSaveMessage(false);
        const IoStatus saved = PreferencesFile::saveSystemPreferences();
        if (!saved)
            Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
    }
}

} // namespace orvella
