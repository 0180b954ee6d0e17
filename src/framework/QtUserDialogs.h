#pragma once

#include "base/UserDialogs.h"

#include <memory>

class QDialog;
class QMessageBox;

namespace orvella {

class OptionDialog;

// The presenter that shows Qt dialogs to the person at the screen. A message that only tells
// (one OK button, nothing to tick or type) is a QMessageBox; one that asks is an OptionDialog.
// GUI thread only.
class QtUserDialogs : public UserDialogs
{
public:
    // Puts the Qt dialogs in front of the person (UiUtils::setUserDialogs) and has the hand-off
    // follow a message's parent widget until the message shows (UiUtils::setParentWatch). The
    // program's start-up calls it before anything is told or asked.
    static void install();

    Answer showModal(const Message &message) override;
    void showNonModal(const Message &message) override;

    // The dialogs as showModal and showNonModal make them, neither shown nor placed: the message box
    // for a message that only tells, the option dialog for one that asks. The caller owns
    // the dialog, which is also a child of the message's parent (when it has one), so the caller
    // deletes it while the parent lives.
    static std::unique_ptr<QMessageBox> buildMessageBox(const Message &message);
    static std::unique_ptr<OptionDialog> buildOptionDialog(const Message &message);
    // Not modal; deletes itself when closed (its OK button closes it).
    static std::unique_ptr<QDialog> buildNonModalDialog(const Message &message);

    // Whether showModal shows the message as a QMessageBox.
    static bool onlyTells(const Message &message);
};

} // namespace orvella
