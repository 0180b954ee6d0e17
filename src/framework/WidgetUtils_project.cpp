/*
 * Shows a warning with a check box and, when the box is ticked, records in the open project that
 * its resolution is no longer to be checked.
 */
#include "framework/WidgetUtils.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "project/ImageProject.h"

#include <QIcon>

namespace orvella {

int WidgetUtils::showResolutionWarning(QWidget *parent,
                                       const QString &message,
                                       const QString &title,
                                       int optionKind,
                                       int messageKind,
                                       const QIcon &icon,
                                       const QStringList &buttonTexts,
                                       int initialButton)
{
    const UserDialogs::Answer answer
        = Question(parent, title, message)
              .kind(messageKind)
              .options(optionKind)
              .icon(icon)
              .buttons(buttonTexts)
              .defaultButton(initialButton)
              .checkBox(QStringLiteral("Don't show this message again for the rest of this project"))
              .answer();
    // The tick counts whichever button was chosen; without it the project is neither changed nor
    // saved.
    if (answer.ticked) {
        // Null when no project is open; the tick then has no effect.
        if (ImageProject *project = AppState::getProject()) {
            project->setCheckResolution(false);
            project->saveProject();
        }
    }
    // The caller gets the chosen option only and does not learn of the tick.
    return answer.option;
}

} // namespace orvella
