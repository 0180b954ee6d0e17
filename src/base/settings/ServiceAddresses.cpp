/*
 * Gives the addresses and keys the program needs to reach its web services, with a built-in
 * default for each, so that an installation can redirect a service by changing one entry. A getter
 * asks SystemPreferences for its key and passes the default along; the matching setter writes the
 * same key. Many defaults are put together from the constant MakerSite and a path below it. The
 * setters hand their text on without checking or completing it, and they do not save the store.
 */
#include "base/settings/ServiceAddresses.h"

#include "base/PlainText.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/SystemPreferences.h"

namespace orvella {

namespace {

// The maker's services live on one host of our own choosing in a reserved example domain; an
// installation points these keys at the real one.
const QString MakerSite = QStringLiteral("https://services.orvella.example/");

} // namespace

// Changing this setting does not move the other services. Their defaults are built from the
// constant MakerSite, not from this getter's answer, so each service that is to follow a new site
// needs its own key set.
QString ServiceAddresses::getMakerSiteAddress()
{
    return SystemPreferences::getText(PreferenceKey::MakerSiteAddress, MakerSite);
}

// No null check here, unlike the studio name setters of StudioPreferences: a null text is passed
// on to the store too.
void ServiceAddresses::setMakerSiteAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::MakerSiteAddress, address);
}

// The account is handled as text from default to store, so it should be compared as text; leading
// zeros would count.
QString ServiceAddresses::getTemplateExportAccount()
{
    return SystemPreferences::getText(PreferenceKey::TemplateExportAccount, QStringLiteral("6093"));
}

void ServiceAddresses::setTemplateExportAccount(const QString &account)
{
    SystemPreferences::putText(PreferenceKey::TemplateExportAccount, account);
}

// MakerSite ends in "/" and the appended path starts without one, so the join has exactly one
// slash. The default ends in "/" as well, so a file name can be appended directly; a replacement
// address should keep that ending, since nothing here adds it.
QString ServiceAddresses::getUpdateServiceAddress()
{
    return SystemPreferences::getText(PreferenceKey::UpdateServiceAddress,
                                      MakerSite + QLatin1String("orvella/updates/"));
}

void ServiceAddresses::setUpdateServiceAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::UpdateServiceAddress, address);
}

QString ServiceAddresses::getCertificateAuthorityFile()
{
    return SystemPreferences::getText(PreferenceKey::CertificateAuthorityFile, QStringLiteral(""));
}

void ServiceAddresses::setCertificateAuthorityFile(const QString &file)
{
    SystemPreferences::putText(PreferenceKey::CertificateAuthorityFile, file);
}

// Defaults to false, so an installation without the entry counts as not yet updated.
bool ServiceAddresses::getHasUserRunForcedHotFix()
{
    return SystemPreferences::getBoolean(PreferenceKey::HasUserRunForcedHotFix, false);
}

// The store is written through putText, so the flag is turned into text by booleanText and read
// back with getBoolean. Use the two together; a differently spelled text might not read back as
// the same value.
void ServiceAddresses::setHasUserRunForcedHotFix(bool done)
{
    SystemPreferences::putText(PreferenceKey::HasUserRunForcedHotFix, booleanText(done));
}

// The default ends in "?", so query parameters can follow it directly. A replacement address is
// returned as stored, so it has to bring its own "?"; the same holds for the statistics, lab IP
// lookup, lab IP registration and lab configuration addresses.
QString ServiceAddresses::getLabApiAddress()
{
    return SystemPreferences::getText(PreferenceKey::LabApiAddress, MakerSite + QLatin1String("lab_api.php?"));
}

void ServiceAddresses::setLabApiAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::LabApiAddress, address);
}

QString ServiceAddresses::getStatsApiAddress()
{
    return SystemPreferences::getText(PreferenceKey::StatsApiAddress, MakerSite + QLatin1String("phov_stats_api.php?"));
}

void ServiceAddresses::setStatsApiAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::StatsApiAddress, address);
}

// Looking up a lab's IP address and registering it are separate keys with different default
// scripts, so redirecting one leaves the other where it was.
QString ServiceAddresses::getLabIpLookupAddress()
{
    return SystemPreferences::getText(PreferenceKey::LabIpLookupAddress,
                                      MakerSite + QLatin1String("orvella/utils/get_lab_ip.php?"));
}

void ServiceAddresses::setLabIpLookupAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::LabIpLookupAddress, address);
}

// Unlike the lab addresses, this default has no trailing "?": it is the bare script address, and a
// query would need its own "?".
QString ServiceAddresses::getErrorNotificationAddress()
{
    return SystemPreferences::getText(PreferenceKey::ErrorNotificationAddress,
                   MakerSite + QLatin1String("orvella/utils/error_notification.php"));
}

void ServiceAddresses::setErrorNotificationAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::ErrorNotificationAddress, address);
}

QString ServiceAddresses::getLabIpRegistrationAddress()
{
    return SystemPreferences::getText(PreferenceKey::LabIpRegistrationAddress,
                                      MakerSite + QLatin1String("lab/lab_upload.php?"));
}

void ServiceAddresses::setLabIpRegistrationAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::LabIpRegistrationAddress, address);
}

QString ServiceAddresses::getLabConfigDownloadAddress()
{
    return SystemPreferences::getText(PreferenceKey::LabConfigDownloadAddress,
                   MakerSite + QLatin1String("orvella/utils/get_config_file.php?"));
}

void ServiceAddresses::setLabConfigDownloadAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::LabConfigDownloadAddress, address);
}

// Also a bare script address without "?".
QString ServiceAddresses::getXmlWebServicesAddress()
{
    return SystemPreferences::getText(PreferenceKey::XmlWebServicesAddress,
                   MakerSite + QLatin1String("orvella/utils/web_services/xml_web_services.php"));
}

void ServiceAddresses::setXmlWebServicesAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::XmlWebServicesAddress, address);
}

// Shares its default with getMakerSiteAddress but has its own key, so the storefront can move to
// another host while the maker's site stays, and the other way round.
QString ServiceAddresses::getStorefrontAddress()
{
    return SystemPreferences::getText(PreferenceKey::StorefrontAddress, MakerSite);
}

void ServiceAddresses::setStorefrontAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::StorefrontAddress, address);
}

// The default is empty rather than something under MakerSite, so a caller has to test for empty
// before building a page address from it.
QString ServiceAddresses::getPartnerLabAddress()
{
    return SystemPreferences::getText(PreferenceKey::PartnerLabAddress, QStringLiteral(""));
}

void ServiceAddresses::setPartnerLabAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::PartnerLabAddress, address);
}

// A bare domain without a leading dot, unlike the homepage suffix below; the two are not
// interchangeable when an address is put together.
QString ServiceAddresses::getStorefrontSampleDomain()
{
    return SystemPreferences::getText(PreferenceKey::StorefrontSampleDomain, QStringLiteral("orvella.example"));
}

void ServiceAddresses::setStorefrontSampleDomain(const QString &domain)
{
    SystemPreferences::putText(PreferenceKey::StorefrontSampleDomain, domain);
}

QString ServiceAddresses::getStorefrontSupportEmail()
{
    return SystemPreferences::getText(PreferenceKey::StorefrontSupportEmail, QStringLiteral("support@orvella.example"));
}

void ServiceAddresses::setStorefrontSupportEmail(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::StorefrontSupportEmail, address);
}

// The prefix brings the scheme and ends in a dot, and the domain suffix begins with one, so a
// homepage name such as "smith" goes between them with no separator added.
QString ServiceAddresses::getStorefrontHomepagePrefix()
{
    return SystemPreferences::getText(PreferenceKey::StorefrontHomepagePrefix, QStringLiteral("https://www."));
}

void ServiceAddresses::setStorefrontHomepagePrefix(const QString &prefix)
{
    SystemPreferences::putText(PreferenceKey::StorefrontHomepagePrefix, prefix);
}

QString ServiceAddresses::getStorefrontHomepageDomain()
{
    return SystemPreferences::getText(PreferenceKey::StorefrontHomepageDomain, QStringLiteral(".orvella.example"));
}

// The suffix must include its leading dot. Without it the homepage name would run into the domain:
// "smith" and "orvella.example" would give "smithorvella.example".
void ServiceAddresses::setStorefrontHomepageDomain(const QString &suffix)
{
    SystemPreferences::putText(PreferenceKey::StorefrontHomepageDomain, suffix);
}

// The three probe addresses have separate keys, so one site that is blocked on a network can be
// replaced without touching the others. The order in which they are tried is not decided here.
QString ServiceAddresses::getInternetProbeSearchAddress()
{
    return SystemPreferences::getText(PreferenceKey::InternetProbeSearchAddress,
                                      QStringLiteral("https://www.google.com/"));
}

void ServiceAddresses::setInternetProbeSearchAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::InternetProbeSearchAddress, address);
}

QString ServiceAddresses::getInternetProbeNewsAddress()
{
    return SystemPreferences::getText(PreferenceKey::InternetProbeNewsAddress,
                                      QStringLiteral("https://www.bbc.com/news"));
}

void ServiceAddresses::setInternetProbeNewsAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::InternetProbeNewsAddress, address);
}

QString ServiceAddresses::getInternetProbeTechAddress()
{
    return SystemPreferences::getText(PreferenceKey::InternetProbeTechAddress,
                                      QStringLiteral("https://arstechnica.com/"));
}

void ServiceAddresses::setInternetProbeTechAddress(const QString &address)
{
    SystemPreferences::putText(PreferenceKey::InternetProbeTechAddress, address);
}

// Has no built-in key: an empty answer means none has been supplied, which callers need to tell
// apart from a key the service rejects.
QString ServiceAddresses::getWebServicesKey()
{
    return SystemPreferences::getText(PreferenceKey::WebServicesKey, QStringLiteral(""));
}

void ServiceAddresses::setWebServicesKey(const QString &key)
{
    SystemPreferences::putText(PreferenceKey::WebServicesKey, key);
}

QString ServiceAddresses::getManualPasswordResetKey()
{
    return SystemPreferences::getText(PreferenceKey::ManualPasswordResetKey, QStringLiteral("82730"));
}

void ServiceAddresses::setManualPasswordResetKey(const QString &key)
{
    SystemPreferences::putText(PreferenceKey::ManualPasswordResetKey, key);
}

QString ServiceAddresses::getManualPasswordResetValue()
{
    return SystemPreferences::getText(PreferenceKey::ManualPasswordResetValue, QStringLiteral("set16594"));
}

void ServiceAddresses::setManualPasswordResetValue(const QString &value)
{
    SystemPreferences::putText(PreferenceKey::ManualPasswordResetValue, value);
}

QString ServiceAddresses::getLabOnlyPasswordHash()
{
    // The shipped lab password, hashed.
    return SystemPreferences::getText(PreferenceKey::LabOnlyPasswordHash,
                   QStringLiteral("pbkdf2-sha256$100000$CB9eCZnSIE5Mww32N+gecQ==$qeLkPBXqpKCzZwFBXkn7gvaOe+nKTFubpmjEWks3Vts="));
}

// Expects the finished hash in its stored form. Nothing is hashed here, so the caller must do that
// before the call.
void ServiceAddresses::setLabOnlyPasswordHash(const QString &hash)
{
    SystemPreferences::putText(PreferenceKey::LabOnlyPasswordHash, hash);
}

} // namespace orvella
