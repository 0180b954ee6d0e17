/*
 * Supplies the order build's progress bar, login prompt and folder choice as Qt windows, through
 * the object that install hands to OrderBuildWindows. showProgress returns a handle to a dialog
 * that is already showing, while the other two return once the person has answered. A refusal
 * comes back as a value: nullopt for the login, a null string for the folder.
 */
#include "labupload/ui/QtOrderBuildWindows.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "framework/CloseToQuestion.h"
#include "framework/DialogProgress.h"
#include "framework/PromptUserAccountInfo.h"
#include "framework/ThreadDialog.h"
#include "widgets/OvFileChooser.h"

#include <QDialog>
#include <QMainWindow>

namespace orvella {

void QtOrderBuildWindows::install()
{
    OrderBuildWindows::install(std::make_shared<QtOrderBuildWindows>());
}

std::unique_ptr<OrderBuildProgress>
QtOrderBuildWindows::showProgress(QWidget *owner, int maximum, std::function<void()> closeRequested)
{
    QWidget *window = owner ? owner->window() : nullptr;
    // Only a dialog or a main window serves as owner. For any other window, or none, AppState's
    // dialog parent steps in, and ThreadDialog learns of it through the false third argument.
    const bool ownedByOwner = qobject_cast<QDialog *>(window) || qobject_cast<QMainWindow *>(window);
    QWidget *dialogOwner = ownedByOwner ? window : AppState::getDialogParent();
    auto *dialog = new ThreadDialog(dialogOwner, maximum, ownedByOwner);
    dialog->setStringPainted(true);
    // The filter goes in before show, so that a close request cannot reach the dialog ahead of it.
    dialog->installEventFilter(new CloseToQuestion(dialog, std::move(closeRequested)));
    dialog->show();
    return std::make_unique<DialogProgress<OrderBuildProgress, ThreadDialog>>(dialog);
}

std::optional<OrderBuildWindows::Login> QtOrderBuildWindows::askLogin(QWidget *owner,
                                                                      const std::shared_ptr<OrvelLab> &lab,
                                                                      const QString &accountNumber,
                                                                      const QString &message,
                                                                      bool remember,
                                                                      bool showContactButton,
                                                                      bool accountVariant)
{
    PromptUserAccountInfo prompt(
        accountNumber, message, owner, lab, remember, showContactButton, accountVariant);
    prompt.run();
    // The answers are read only after run has returned. Cancelling gives nullopt, which keeps it
    // distinct from a confirmed prompt with empty fields.
    if (prompt.cancelLogin())
        return std::nullopt;
    return Login{prompt.getID(), prompt.getPW(), prompt.saveInfo()};
}

QString QtOrderBuildWindows::chooseFolder(QWidget *owner, const QString &startFolder)
{
    OvFileChooser chooser(startFolder);
    chooser.setDialogTitle(QStringLiteral("Select folder to move order to."));
    chooser.setApproveButtonToolTipText(QStringLiteral("Select this folder to move the order file to."));
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    if (chooser.showDialog(owner, QStringLiteral("Select")) != OvFileChooser::APPROVE_OPTION)
        return QString();
    return chooser.getSelectedFile();
}

} // namespace orvella
