#pragma once

#include "base/WorkProgress.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvella {

class OrvelLab;

// The small progress window of an order build; its window owns the build's questions.
using OrderBuildProgress = WorkProgress;

// The windows an order build opens besides messages and questions: its progress window, the lab
// login prompt and the folder chooser of "Move Order". The windows level installs the real ones;
// the test kit a scripted stand-in. Without one installed, a build shows no progress window and
// every prompt and chooser reads as cancelled.
//
// Threads: the calls are made on the GUI thread only (the builder hands them there and waits).
class OrderBuildWindows
{
public:
    struct Login
    {
        QString accountNumber;
        QString password;
        bool remember = false;
    };

    virtual ~OrderBuildWindows() = default;

    // Made and shown over the owner (modal when the owner is a dialog or a main window), a bar from
    // 0 to the maximum; closeRequested runs on the GUI thread each time the person closes it.
    virtual std::unique_ptr<OrderBuildProgress>
    showProgress(QWidget *owner, int maximum, std::function<void()> closeRequested) = 0;
    // The lab login prompt, prefilled; none when cancelled. showContactButton puts the lab's
    // contact button where the account-number row would be (the number then stays the one given);
    // accountVariant asks for the photographer's own account.
    virtual std::optional<Login> askLogin(QWidget *owner,
                                          const std::shared_ptr<OrvelLab> &lab,
                                          const QString &accountNumber,
                                          const QString &message,
                                          bool remember,
                                          bool showContactButton,
                                          bool accountVariant)
        = 0;
    // A folder chooser opened on the folder; null when left.
    virtual QString chooseFolder(QWidget *owner, const QString &startFolder) = 0;

    // Any thread.
    static std::shared_ptr<OrderBuildWindows> installed();
    static void install(std::shared_ptr<OrderBuildWindows> windows);
};

} // namespace orvella
