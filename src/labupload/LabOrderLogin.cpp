/*
 * Takes a photographer through the login a lab demands and answers only whether it was accepted.
 * checkLabLogin tests the connections, asks the lab API which login applies and branches to
 * verifyLabLogin or verifyAccountLogin. Both merely supply a check to verifyLogin, which owns the
 * loop of trying and prompting. The prompt stores what was typed in the preferences and hands it
 * back through reference parameters, so the next check works with the new values.
 */
#include "labupload/LabOrderLogin.h"

#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/net/WebUtils.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"
#include "labupload/OrderBuildWindows.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvella {

namespace {

const QString kServerUnreachable
    = QStringLiteral("<html>Could not connect to the Orvella server to validate <p>your password. Please try "
                     "again in a couple of "
                     "<p>minutes. If this problem persists, please notify <p>Orvella of this problem.<p>");
const QString kLoginIncorrect = QStringLiteral("<html><font color=red>Login incorrect. Please try again.");
const QString kCouldNotCreate = QStringLiteral(
    "<html>There was a problem creating your order. <p>Please restart the application and try again.");

// Only the first line counts, in any letter case: "ACCEPT" passes, "accepted" does not, and an
// empty reply is a refusal.
bool isAccepted(const QStringList &reply)
{
    return !reply.isEmpty() && reply.first().compare(QLatin1String("accept"), Qt::CaseInsensitive) == 0;
}

} // namespace

LabOrderLogin::LabOrderLogin(std::shared_ptr<OrvelLab> lab, Task task)
    : m_lab(std::move(lab))
    , m_task(std::move(task))
{}

LabOrderLogin LabOrderLogin::forListener(std::shared_ptr<OrvelLab> lab,
                                         TaskbarListener &listener,
                                         const std::atomic<bool> *cancelled)
{
    Task task;
    task.cancelled = cancelled;
    // The closures hold the listener by reference and ask it anew at each use, so a stop or a
    // changed window takes effect in the middle of a login.
    task.stopped = [&listener] {
        return !listener.continueProcessing();
    };
    task.owner = [&listener] {
        return listener.getParentWindow();
    };
    return LabOrderLogin(std::move(lab), std::move(task));
}

bool LabOrderLogin::isStopped() const
{
    // Calling an empty std::function throws, so its presence is tested first; a task without one
    // counts as not stopped.
    return m_task.stopped && m_task.stopped();
}

QWidget *LabOrderLogin::owner() const
{
    return m_task.owner ? m_task.owner() : nullptr;
}

void LabOrderLogin::tellServerUnreachable() const
{
    UiUtils::showMessageLater(owner(),
                              kServerUnreachable,
                              QStringLiteral("Could not connect to server"),
                              UserDialogs::WARNING_MESSAGE);
}

bool LabOrderLogin::checkLabLogin()
{
    if (!SystemUtils::checkUploadConnected())
        return false;
    if (!SystemUtils::checkInternetConnection(ServiceAddresses::getMakerSiteAddress())) {
        tellServerUnreachable();
        return false;
    }
    if (!m_lab)
        return false;
    const QStringList reply = WebUtils::checkPasswordRequired(m_lab->getLabID(), m_task.cancelled);
    // An empty reply carries no verdict to act on, so the login fails here without a prompt.
    if (reply.isEmpty())
        return false;
    const QString verdict = reply.first();
    // Both words lead to the lab's own login. Any other first line is taken for the
    // account-checking address, which verifyAccountLogin tests before use.
    if (verdict == QLatin1String("decline") || verdict == QLatin1String("error"))
        return verifyLabLogin();
    return verifyAccountLogin(verdict);
}

bool LabOrderLogin::verifyLabLogin()
{
    const QString labId = m_lab->getLabID();
    // The check drops the account number, as this login goes by lab ID and password. Capturing
    // labId by reference holds because verifyLogin runs the check only before it returns.
    return verifyLogin(false, [this, &labId](const QString &, const QString &password) {
        return isAccepted(WebUtils::checkPhotographerLabLogin(labId, password, m_task.cancelled));
    });
}

bool LabOrderLogin::verifyAccountLogin(const QString &address)
{
    // The password goes only to the maker's own host, and only over TLS.
    const QUrl url(address);
    // Tested before verifyLogin, so a refused address neither prompts nor sends anything. Text
    // that is no address at all has no https scheme and is refused here too.
    if (url.scheme() != QLatin1String("https")
        || url.host().compare(QUrl(WebUtils::getLabApiPath()).host(), Qt::CaseInsensitive) != 0) {
        // Only the host is logged, not the path or query of the address.
        Console::errorLog(QStringLiteral("Refused the account-checking address of the lab API: ")
                          + url.host());
        tellServerUnreachable();
        return false;
    }
    return verifyLogin(true, [this, &address](const QString &account, const QString &password) {
        return isAccepted(WebUtils::checkPassword(address, account, password, m_task.cancelled));
    });
}

bool LabOrderLogin::verifyLogin(bool accountVariant, const LoginCheck &check)
{
    // A prompt supplied by the task replaces the built-in one; otherwise the owner is looked up at
    // each question and serves as parent of both the prompt and its error message.
    const AskForPassword ask
        = m_task.ask
              ? m_task.ask
              : AskForPassword([this](const std::shared_ptr<OrvelLab> &lab,
                                      QString &accountNumber,
                                      QString &password,
                                      const QString &message,
                                      bool storeAccountNumber,
                                      bool variant) {
                    QWidget *parent = owner();
                    return askForPassword(parent,
                                          parent,
                                          lab,
                                          accountNumber,
                                          password,
                                          message,
                                          storeAccountNumber,
                                          true,
                                          variant);
                });
    QString password = PhotographerLabPrefs::getPhotographerLabPW(*m_lab);
    QString account = StudioPreferences::getUserAccountNumber();
    // The stored values go first, unprompted, when they are to be remembered and there are any.
    const bool tryStored
        = PhotographerLabPrefs::getRememberLogin(*m_lab) && !(password.isEmpty() && account.isEmpty());
    // One stored value is enough to try: a remembered account number with an empty password is
    // still checked once before anyone is asked. Without "remember", stored values only prefill
    // the prompt.
    if (!tryStored) {
        // Must precede the prompt: askForPassword reads this preference and passes it on as the
        // initial "remember" choice.
        PhotographerLabPrefs::setRememberLogin(*m_lab, true);
        // The variant flag goes in twice because it also serves as storeAccountNumber: only the
        // account login overwrites the studio's account number.
        if (!ask(m_lab, account, password, QString(), accountVariant, accountVariant))
            return false;
    }
    bool triedStored = tryStored;
    while (!isStopped()) {
        if (check(account, password))
            return true;
        // A check ended by the stop is no refusal to ask about.
        if (isStopped())
            return false;
        // After a refusal of the stored values the prompt comes without a message, since the
        // person has typed nothing yet. From the second refusal on, it says the login was
        // incorrect.
        if (!ask(m_lab,
                 account,
                 password,
                 triedStored ? QString() : kLoginIncorrect,
                 accountVariant,
                 accountVariant))
            return false;
        triedStored = false;
    }
    return false;
}

bool LabOrderLogin::askForPassword(QWidget *owner,
                                   QWidget *messageParent,
                                   const std::shared_ptr<OrvelLab> &lab,
                                   QString &accountNumber,
                                   QString &password,
                                   const QString &message,
                                   bool storeAccountNumber,
                                   bool showContactButton,
                                   bool accountVariant)
{
    const std::shared_ptr<OrderBuildWindows> windows = OrderBuildWindows::installed();
    std::optional<OrderBuildWindows::Login> login;
    const bool remember = PhotographerLabPrefs::getRememberLogin(*lab);
    // Blocking until the GUI thread has run the lambda keeps its reference captures valid. A false
    // result means the prompt could not be shown, while an empty login means it was cancelled.
    if (!windows || !UiUtils::invokeAndWait([&] {
            login = windows->askLogin(
                owner, lab, accountNumber, message, remember, showContactButton, accountVariant);
        })) {
        UiUtils::showMessageLater(messageParent,
                                  kCouldNotCreate,
                                  QStringLiteral("Could Not Create Order!"),
                                  UserDialogs::ERROR_MESSAGE);
        return false;
    }
    if (!login)
        return false;
    // Without "remember" an empty password overwrites the stored one, yet the typed password still
    // goes back to the caller below and serves this login.
    PhotographerLabPrefs::setPhotographerLabPW(*lab, login->remember ? login->password : QString(""));
    PhotographerLabPrefs::setPhotographerLabUserID(*lab, login->accountNumber);
    PhotographerLabPrefs::setRememberLogin(*lab, login->remember);
    PhotographerLabPrefs::savePhotographerLabPrefs(*lab);
    if (storeAccountNumber)
        StudioPreferences::setUserAccountNumber(login->accountNumber);
    PreferencesFile::saveSystemPreferences();
    accountNumber = login->accountNumber;
    password = login->password;
    return true;
}

} // namespace orvella
