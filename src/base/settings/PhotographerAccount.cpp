/*
 * Keeps the logged-in photographer's id and the partner firm's account ids in one record for the
 * process. Each accessor takes the record's mutex and copies a value in or out, so no caller holds
 * a reference into it.
 */
#include "base/settings/PhotographerAccount.h"

#include "base/PlainText.h"

#include <mutex>

namespace orvella {

namespace {

struct Account
{
    std::mutex mutex;
    QString photographerId = QString("");
    QStringList brantlowAccountIds;
};

Account &account()
{
    // Built at the first call, so it is ready even for code that runs during static
    // initialisation.
    static Account instance;
    return instance;
}

} // namespace

QString PhotographerAccount::getPhotographerID()
{
    std::lock_guard lock(account().mutex);
    return account().photographerId;
}

void PhotographerAccount::setPhotographerID(const QString &photographerId)
{
    std::lock_guard lock(account().mutex);
    account().photographerId = orEmpty(photographerId);
}

bool PhotographerAccount::isBrantlowPhotographer()
{
    std::lock_guard lock(account().mutex);
    const Account &state = account();
    // The empty test keeps a logged-out state from matching an empty entry in the list.
    return !state.photographerId.isEmpty() && state.brantlowAccountIds.contains(state.photographerId);
}

QStringList PhotographerAccount::getBrantlowAccountIDs()
{
    std::lock_guard lock(account().mutex);
    return account().brantlowAccountIds;
}

void PhotographerAccount::setBrantlowAccountIDs(const QStringList &accountIds)
{
    std::lock_guard lock(account().mutex);
    account().brantlowAccountIds = accountIds;
}

} // namespace orvella
