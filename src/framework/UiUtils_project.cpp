// The UiUtils calls that change the open project: the project is a document, above the base.
#include "base/UiUtils.h"

#include "base/AppState.h"
#include "project/ImageProject.h"

#include <QIcon>

namespace orvella {

// Asks through showMessageWithCheckBox and acts on the tick once the answer is in, whichever
// button was chosen. The tick changes the project; the chosen option goes back to the caller as it
// came.
int UiUtils::showResolutionWarning(QWidget *parent,
                                   const QString &message,
                                   const QString &title,
                                   int optionKind,
                                   int messageKind,
                                   const QIcon &icon,
                                   const QStringList &buttonTexts,
                                   int initialButton)
{
    const CheckBoxAnswer answer
        = showMessageWithCheckBox(parent,
                                  message,
                                  title,
                                  optionKind,
                                  messageKind,
                                  icon,
                                  buttonTexts,
                                  initialButton,
                                  QStringLiteral("Don't show this message again for the rest of this project"));
    if (answer.ticked) {
        // With no open project there is nowhere to store the tick, and it is dropped.
        if (ImageProject *project = AppState::getProject()) {
            project->setCheckResolution(false);
            // Saved at once, so the choice does not wait for the project's next save.
            project->saveProject();
        }
    }
    return answer.option;
}

} // namespace orvella
