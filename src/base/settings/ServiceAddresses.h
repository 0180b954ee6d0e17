#pragma once

#include <QString>

namespace orvella {

// The maker's web services, each script's full address (https), and the three public sites
// that tell whether the Internet answers, in the order they are tried: a search engine, a news
// site, a technology news site.
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class ServiceAddresses
{
public:
    ServiceAddresses() = delete;

    static QString getMakerSiteAddress();
    static void setMakerSiteAddress(const QString &address);
    // The one photographer account that may export the current lab's templates.
    static QString getTemplateExportAccount();
    static void setTemplateExportAccount(const QString &account);
    // The update service's folder, ending in "orvella/updates/".
    static QString getUpdateServiceAddress();
    static void setUpdateServiceAddress(const QString &address);
    // A PEM file of the certificate authorities that https servers are checked against; empty (the
    // default) for the system's own store.
    static QString getCertificateAuthorityFile();
    static void setCertificateAuthorityFile(const QString &file);
    static QString getLabApiAddress();
    static void setLabApiAddress(const QString &address);
    static QString getStatsApiAddress();
    static void setStatsApiAddress(const QString &address);
    static QString getLabIpLookupAddress();
    static void setLabIpLookupAddress(const QString &address);
    static QString getErrorNotificationAddress();
    static void setErrorNotificationAddress(const QString &address);
    static QString getLabIpRegistrationAddress();
    static void setLabIpRegistrationAddress(const QString &address);
    static QString getLabConfigDownloadAddress();
    static void setLabConfigDownloadAddress(const QString &address);
    static QString getXmlWebServicesAddress();
    static void setXmlWebServicesAddress(const QString &address);
    // The storefront service's site, ending in "/": its scripts and pages lie below it.
    static QString getStorefrontAddress();
    static void setStorefrontAddress(const QString &address);
    // The partner lab's web server (https, no path), on which all its pages lie; empty (the default)
    // while the installation names none, and the partner's proof ordering is then absent.
    static QString getPartnerLabAddress();
    static void setPartnerLabAddress(const QString &address);
    // The domain under which the sample storefronts live ("www.<event name>.<domain>").
    static QString getStorefrontSampleDomain();
    static void setStorefrontSampleDomain(const QString &domain);
    // The address the storefront's problem messages ask the photographer to write to.
    static QString getStorefrontSupportEmail();
    static void setStorefrontSupportEmail(const QString &address);
    // A storefront homepage's address is the prefix, the homepage's name and the domain suffix.
    static QString getStorefrontHomepagePrefix();
    static void setStorefrontHomepagePrefix(const QString &prefix);
    static QString getStorefrontHomepageDomain();
    static void setStorefrontHomepageDomain(const QString &suffix);
    static QString getInternetProbeSearchAddress();
    static void setInternetProbeSearchAddress(const QString &address);
    static QString getInternetProbeNewsAddress();
    static void setInternetProbeNewsAddress(const QString &address);
    static QString getInternetProbeTechAddress();
    static void setInternetProbeTechAddress(const QString &address);
    // True once the first-run update has been done.
    static bool getHasUserRunForcedHotFix();
    static void setHasUserRunForcedHotFix(bool done);
    // The key the maker's XML web service expects, supplied at installation; empty until then.
    // Never logged.
    static QString getWebServicesKey();
    static void setWebServicesKey(const QString &key);
    // The key number and value of the service site's manual password reset of a web session.
    static QString getManualPasswordResetKey();
    static void setManualPasswordResetKey(const QString &key);
    static QString getManualPasswordResetValue();
    static void setManualPasswordResetValue(const QString &value);
    // What the lab staff's password for the designer's setup pages must hash to (PasswordHash's
    // stored form); the password itself is never kept.
    static QString getLabOnlyPasswordHash();
    static void setLabOnlyPasswordHash(const QString &hash);
};

} // namespace orvella
