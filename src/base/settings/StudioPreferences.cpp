/*
 * Keeps the studio's details, the ordering and display choices, and the proxy and network settings
 * as entries of SystemPreferences. Getters read one key and supply the default for a missing
 * entry; setters write the same key as text, with switches converted by booleanText. The five
 * studio setters load the store and drop a null text, while the later ones pass their value
 * straight on. No setter here saves the store, so a change reaches the settings file only when
 * something else saves it.
 */
#include "base/settings/StudioPreferences.h"

#include "base/PlainText.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/SystemPreferences.h"

namespace orvella {

QString StudioPreferences::getUserStudioName()
{
    return SystemPreferences::getText(PreferenceKey::StudioName, QStringLiteral(""));
}

// Null means "leave the name as it is", while an empty text is stored. To clear the studio name,
// pass an empty text; the other four studio setters work the same way.
void StudioPreferences::setUserStudioName(const QString &name)
{
    // Comes before the null check, so even a call that stores nothing loads the store.
    SystemPreferences::loadPrefs();
    if (!name.isNull())
        SystemPreferences::putText(PreferenceKey::StudioName, name);
}

QString StudioPreferences::getUserAccountNumber()
{
    return SystemPreferences::getText(PreferenceKey::AccountNumber, QStringLiteral(""));
}

void StudioPreferences::setUserAccountNumber(const QString &number)
{
    SystemPreferences::loadPrefs();
    if (!number.isNull())
        SystemPreferences::putText(PreferenceKey::AccountNumber, number);
}

QString StudioPreferences::getUserStudioContactName()
{
    return SystemPreferences::getText(PreferenceKey::StudioContactName, QStringLiteral(""));
}

void StudioPreferences::setUserStudioContactName(const QString &name)
{
    SystemPreferences::loadPrefs();
    if (!name.isNull())
        SystemPreferences::putText(PreferenceKey::StudioContactName, name);
}

QString StudioPreferences::getUserEmail()
{
    return SystemPreferences::getText(PreferenceKey::EmailAddress, QStringLiteral(""));
}

void StudioPreferences::setUserEmail(const QString &address)
{
    SystemPreferences::loadPrefs();
    if (!address.isNull())
        SystemPreferences::putText(PreferenceKey::EmailAddress, address);
}

QString StudioPreferences::getUserPhoneNumber()
{
    return SystemPreferences::getText(PreferenceKey::PhoneNumber, QStringLiteral(""));
}

void StudioPreferences::setUserPhoneNumber(const QString &number)
{
    SystemPreferences::loadPrefs();
    if (!number.isNull())
        SystemPreferences::putText(PreferenceKey::PhoneNumber, number);
}

// The lab id is a text, and a missing entry answers "1", so callers get an id even before a lab
// was chosen.
QString StudioPreferences::getLastSelectedLab()
{
    return SystemPreferences::getText(PreferenceKey::LastSelectedLab, QStringLiteral("1"));
}

void StudioPreferences::setLastSelectedLab(const QString &labId)
{
    // Removing the entry first is what makes null work as "clear": with a null id the put below is
    // skipped and the key stays absent. With "7" the old entry goes and "7" takes its place. An
    // empty id is not null, so it is stored and does not clear the setting.
    SystemPreferences::removeKey(PreferenceKey::LastSelectedLab);
    if (!labId.isNull())
        SystemPreferences::putText(PreferenceKey::LastSelectedLab, labId);
}

bool StudioPreferences::getWorkingWithLowRes()
{
    return SystemPreferences::getBoolean(PreferenceKey::WorkingWithLowRes, false);
}

void StudioPreferences::setWorkingWithLowRes(bool lowRes)
{
    SystemPreferences::putText(PreferenceKey::WorkingWithLowRes, booleanText(lowRes));
}

bool StudioPreferences::getOutputToQuillEx()
{
    return SystemPreferences::getBoolean(PreferenceKey::OutputToQuillEx, false);
}

// booleanText gives the text form that getBoolean reads back; the other switches here are stored
// the same way.
void StudioPreferences::setOutputToQuillEx(bool output)
{
    SystemPreferences::putText(PreferenceKey::OutputToQuillEx, booleanText(output));
}

// Pricing is shown unless it has been switched off, so this default is true where most switches
// here start as false.
bool StudioPreferences::getIsEditOrderPricingVisible()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowPricing, true);
}

void StudioPreferences::setIsEditOrderPricingVisible(bool visible)
{
    SystemPreferences::putText(PreferenceKey::ShowPricing, booleanText(visible));
}

QString StudioPreferences::getSortOptionCurrentlySelected()
{
    // Asks with a null default so that the single isEmpty test below catches both a missing entry
    // and a stored empty text. Passing the sort name as the default here would cover only the
    // missing entry.
    const QString option = SystemPreferences::getText(PreferenceKey::SortOptionCurrentlySelected, QString());
    return option.isEmpty() ? QStringLiteral("sort_images_alpha_numeric") : option;
}

// Storing an empty or null text brings back alphanumeric sorting, since the getter replaces an
// empty answer. The option name itself is not checked against a list.
void StudioPreferences::setSortOptionCurrentlySelected(const QString &option)
{
    SystemPreferences::putText(PreferenceKey::SortOptionCurrentlySelected, option);
}

bool StudioPreferences::isServerEnabled()
{
    return SystemPreferences::getBoolean(PreferenceKey::EnableServer, false);
}

void StudioPreferences::setServerEnabled(bool enabled)
{
    SystemPreferences::putText(PreferenceKey::EnableServer, booleanText(enabled));
}

QString StudioPreferences::getProxyServerAddress()
{
    return SystemPreferences::getText(PreferenceKey::ProxyServerAddress, QStringLiteral(""));
}

void StudioPreferences::setProxyServerAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::ProxyServerAddress, address);
}

// The port stays a text, so that empty can mean "not set". Neither accessor checks that it is a
// number or within the port range; a caller has to convert it and handle a failure.
QString StudioPreferences::getProxyServerPort()
{
    return SystemPreferences::getText(PreferenceKey::ProxyServerPort, QStringLiteral(""));
}

void StudioPreferences::setProxyServerPort(const QString &port)
{
    SystemPreferences::putText(PreferenceKey::ProxyServerPort, port);
}

QString StudioPreferences::getProxyServerUser()
{
    return SystemPreferences::getText(PreferenceKey::ProxyServerUser, QStringLiteral(""));
}

void StudioPreferences::setProxyServerUser(const QString &user)
{
    SystemPreferences::putText(PreferenceKey::ProxyServerUser, user);
}

QString StudioPreferences::getProxyServerPass()
{
    return SystemPreferences::getText(PreferenceKey::ProxyServerPass, QStringLiteral(""));
}

void StudioPreferences::setProxyServerPass(const QString &password)
{
    SystemPreferences::putText(PreferenceKey::ProxyServerPass, password);
}

// A missing entry reads as false, so users set up before the entry was written count as not
// created that way.
bool StudioPreferences::getWasUserCreatedWithNewRegistrationProcess()
{
    return SystemPreferences::getBoolean(PreferenceKey::WasUserCreatedWithNewRegistrationProcess, false);
}

void StudioPreferences::setWasUserCreatedWithNewRegistrationProcess(bool created)
{
    SystemPreferences::putText(PreferenceKey::WasUserCreatedWithNewRegistrationProcess, booleanText(created));
}

// Read as a number although the setter takes a text: "2" is stored as "2" and read back as 2. A
// missing entry gives 0, the same answer as a stored "0", so the two cannot be told apart here.
int StudioPreferences::getLookNFeelTheme()
{
    return SystemPreferences::getInteger(PreferenceKey::SystemTheme, 0);
}

void StudioPreferences::setLookNFeelTheme(const QString &theme)
{
    SystemPreferences::putText(PreferenceKey::SystemTheme, theme);
}

// Defaults to true, so the tab shows until it is switched off.
bool StudioPreferences::getShowDigitalProductsTab()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowDigitalProductsTab, true);
}

void StudioPreferences::setShowDigitalProductsTab(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowDigitalProductsTab, booleanText(show));
}

// The default has no trailing slash, so a separator is needed before a computer or share name is
// appended.
QString StudioPreferences::getRemoteMountRoot()
{
    return SystemPreferences::getText(PreferenceKey::RemoteMountRoot, QStringLiteral("/mnt"));
}

// Stores the folder as given: it is not made absolute, and its existence is not checked.
void StudioPreferences::setRemoteMountRoot(const QString &folder)
{
    SystemPreferences::putText(PreferenceKey::RemoteMountRoot, folder);
}

} // namespace orvella
