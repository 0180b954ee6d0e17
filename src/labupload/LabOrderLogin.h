#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

namespace orvella {

class OrvelLab;
class TaskbarListener;

// The photographer's login to the lab before an order goes out, shared by the order builder and the
// portfolio generator: the Internet, the maker's site, the lab API's verdict on which login the lab
// wants, then the lab login or the account login, prompting until the lab accepts, the prompt is
// left or the task is stopped. Anything that leaves the login unverified (the Internet check given
// up, the maker's site unreachable, a refused account address, a stopped task) answers false.
//
// The account check's address comes from the lab API's reply; the password goes there only when it
// is https on the maker's own host.
//
// Threads: a worker's object, used by one thread; every question goes to the GUI thread through
// UiUtils and is waited for, with no lock held.
class LabOrderLogin
{
public:
    // The lab-login prompt as a task asks it: prefilled with the account number, with the message
    // (null for none). Stores what the person entered and answers true, or false when the prompt was
    // left or could not be shown; account number and password then stay as they were.
    using AskForPassword = std::function<bool(const std::shared_ptr<OrvelLab> &lab,
                                              QString &accountNumber,
                                              QString &password,
                                              const QString &message,
                                              bool storeAccountNumber,
                                              bool accountVariant)>;

    // What the login needs of the task it runs for.
    struct Task
    {
        // True once the task was stopped; none never stops.
        std::function<bool()> stopped;
        // The task's own stop flag (not owned), raised from any thread: it ends a request of the
        // login at once. None leaves each request to its time-out.
        const std::atomic<bool> *cancelled = nullptr;
        // The window the questions stand over; none or null for the main window.
        std::function<QWidget *()> owner;
        // The prompt; none gives askForPassword over the owner.
        AskForPassword ask;
    };

    // lab: the project's lab, whose photographer login is checked and stored; may be null (then
    // nothing is logged into).
    LabOrderLogin(std::shared_ptr<OrvelLab> lab, Task task);
    // A task reporting to the listener (not owned, must outlive the login): stopped once it says not
    // to go on, questions over its window. cancelled (not owned, may be null) is the task's own stop
    // flag, the one that turns the listener's answer false, lent to end a request at once.
    static LabOrderLogin forListener(std::shared_ptr<OrvelLab> lab,
                                     TaskbarListener &listener,
                                     const std::atomic<bool> *cancelled = nullptr);

    // The whole login; true when the lab accepted it.
    bool checkLabLogin();
    // The lab's own login with the stored or prompted password.
    bool verifyLabLogin();
    // The photographer's account login at the address the lab API gave.
    bool verifyAccountLogin(const QString &address);

    // The lab-login prompt of OrderBuildWindows over the owner, waited for on the GUI thread; the
    // answers go to the lab's photographer settings (the password only when it is to be
    // remembered, into the credential store) and, with storeAccountNumber, the account number to
    // the settings. showContactButton shows the lab's contact button instead of the account-number
    // row. When no prompt can be shown, "Could Not Create Order!" goes over messageParent.
    static bool askForPassword(QWidget *owner,
                               QWidget *messageParent,
                               const std::shared_ptr<OrvelLab> &lab,
                               QString &accountNumber,
                               QString &password,
                               const QString &message,
                               bool storeAccountNumber,
                               bool showContactButton,
                               bool accountVariant);

private:
    using LoginCheck = std::function<bool(const QString &account, const QString &password)>;
    bool verifyLogin(bool accountVariant, const LoginCheck &check);
    bool isStopped() const;
    QWidget *owner() const;
    void tellServerUnreachable() const;

    std::shared_ptr<OrvelLab> m_lab;
    Task m_task;
};

} // namespace orvella
