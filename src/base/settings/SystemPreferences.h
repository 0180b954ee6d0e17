#pragma once

#include "base/IoResult.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPlatform.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

class CredentialStore;
class RemoteHost;

// The program-wide settings store, the data-home layout and the platform facts.
//
// One table of text values keyed by setting name, loaded from Preferences.xml at the first use of
// any setting, read through typed getters that supply the defaults, changed through setters, and
// written back whole whenever a caller saves. Thread-safe: every table operation is atomic on its
// own (a getter followed by a setter is not), a concurrent first use waits for the load, and
// overlapping saves never interleave their writes. The data-home layout and the platform flags are
// inherited from the two stable headers that declare them, so that SystemPreferences::isMac and
// the folder getters keep their names here while a file needing only those includes less.
class SystemPreferences : public DataHome, public SystemPlatform
{
public:
    SystemPreferences() = delete;

    // ---- The store -------------------------------------------------------------------------

    static void loadPrefs();
    // Drops the table and loads it again from the file, proxy set-up included.
    static void reloadPrefs();
    // Writes the whole table to Preferences.xml, replacing the file atomically. Failures are
    // logged and answered; the table in memory stays in force.
    static IoStatus saveSystemPreferences();
    // Every setting in the file's form; absent keys are written with their defaults.
    static std::unique_ptr<pugi::xml_document> toXml();
    // Stores one scalar key from the document by the single-element rule; nothing when the
    // document gives no value for it.
    static void putInPrefs(const QString &key, const pugi::xml_document &document);
    static void setupProxyServer();

    // Locked access to the table for the Preferences dialog: a null value means absent.
    static QString getPreference(const QString &key);
    static void putPreference(const QString &key, const QString &value);
    static void removePreference(const QString &key);

    // The lists return copies; every change goes through add, remove or set.
    static QList<RemoteHost> getRemoteHosts();
    static void addRemoteHost(const RemoteHost &host);
    static void removeRemoteHost(const RemoteHost &host);
    static QStringList getMusicFiles();
    static void addMusicFile(const QString &file);
    static void removeMusicFile(const QString &file);
    // Removes the entry at the position; a position outside the list is skipped.
    static void removeMusicFileAt(qsizetype position);
    static QStringList getDefaultGroupNames();
    static void setDefaultGroupNames(const QStringList &names);
    static void addDefaultGroupName(const QString &name);
    static void removeDefaultGroupName(const QString &name);

    // The password store used for the proxy password; the test kit installs an in-memory one.
    static void setCredentialStore(std::shared_ptr<CredentialStore> store);
    // The installed password store, or the keyring when none was installed; never null.
    static std::shared_ptr<CredentialStore> getCredentialStore();

    // For the test kit: recomputes the platform facts and paths from HOME and drops the settings
    // table, the projection table and the projection flag.
    static void resetForTests();

    // ---- Settings keys (SystemPreferences_keys.cpp) ------------------------------------------
    //
    // Each accessor loads the store first. Getters give the key's default when it is absent and
    // when a number does not parse; no setter writes the file except the four marked "saves".
    // Colours are packed ARGB values read and stored as signed 32-bit decimal texts.

    // Images, import and crop masks.
    static int getThumbSize();
    static void setThumbSize(int size);
    static double getThumbResolution();
    static void setThumbResolution(double quality);
    // When absent, the screen-derived size, which is then stored so that the next save writes it.
    static int getLowResSize();
    static void setLowResSize(int size);
    // The proxy size that suits the default screen; reads no key.
    static int getLowResDefaultSize();
    // The shorter side of the screen less 100, kept within 750 to 1200.
    static int lowResSizeForScreen(QSize screen);
    static double getLowResResolution();
    static void setLowResResolution(double quality);
    static bool getUseFastScaling();
    static void setUseFastScaling(bool fast);
    static bool getRotateOnImport();
    static void setRotateOnImport(bool rotate);
    // The most megapixels an image file may declare for its pixels to be decoded; the decoders'
    // memory budget follows from it. Absent, or below 1: 250.
    static int getDecodeMegapixelLimit();
    static void setDecodeMegapixelLimit(int megapixels);
    static bool getCheckRes();
    static void setCheckRes(bool check);
    static int getImportSpeed();
    static void setImportSpeed(int speed);
    static bool getOnlyLocalProjects();
    static void setOnlyLocalProjects(bool onlyLocal);
    static QString getExternalEditorPath();
    // A null path leaves the stored one in place.
    static void setExternalEditorPath(const QString &path);
    static double getDefaultCropSetAR();
    static void setDefaultCropSetAR(double aspectRatio);
    // -1 asks, 0 adds a mask, 1 never adds one; absent gives -1 under the old-style crop settings.
    static int getCAutoCropMask();
    static void setCAutoCropMask(int choice);
    // These three store "TRUE" or "FALSE".
    static bool getUseOldStyleCropSettings();
    static void setUseOldStyleCropSettings(bool oldStyle);
    static bool getPreferOrderedCropMask();
    static void setPreferOrderedCropMask(bool prefer);
    static bool getPreferAlbumCropMask();
    static void setPreferAlbumCropMask(bool prefer);
    static bool getShowAllImagesInEditOrder();
    static void setShowAllImagesInEditOrder(bool groupOnly);

    // Light table, compare view and slide show.
    static bool getLightTableShowNames();
    static void setLightTableShowName(bool show);
    static bool getLightTableNameToolTips();
    static void setLightTableNameToolTips(bool show);
    static int getLightTableBackgroundColor();
    static void setLightTableBackgroundColor(int argb);
    static int getLightTableTextColor();
    static void setLightTableTextColor(int argb);
    static bool getShowLightTableThumbShadow();
    static void setShowLightTableThumbShadow(bool show);
    static int getSortByType();
    static void setSortByType(int type);
    static int getSortByOrder();
    static void setSortByOrder(int order);
    static bool getCompareCropImage();
    static void setCompareCropImage(bool crop);
    static int getCompareImagesBackgroundColor();
    static void setCompareImagesBackgroundColor(int argb);
    static bool getCompareImagesShowToolsToStart();
    static void setCompareImagesShowToolsToStart(bool show);
    static int getSlideShowTime();
    static void setSlideShowTime(int seconds);
    // While projection sales are integrated, these four work on the projection settings table
    // (defaults true and "fade-background") and never on this store's table.
    static bool getSlideShowFitImage();
    static void setSlideShowFitImage(bool fit);
    static QString getSlideShowFade();
    // A null transition is ignored.
    static void setSlideShowFade(const QString &transition);
    static bool getSlideShowCropImage();
    static void setSlideShowCropImage(bool crop);
    static bool getIsMusicOrderRandom();
    static void setIsMusicOrderRandom(bool random);
    static int getVolumeDefault();
    static void setVolumeDefault(int volume);
    static bool getAreControlsHidden();
    static void setAreControlsHidden(bool hidden);

    // Ordering, studio, network and start-up. Null texts are ignored by the five studio setters.
    static QString getUserStudioName();
    static void setUserStudioName(const QString &name);
    static QString getUserAccountNumber();
    static void setUserAccountNumber(const QString &number);
    static QString getUserStudioContactName();
    static void setUserStudioContactName(const QString &name);
    static QString getUserEmail();
    static void setUserEmail(const QString &address);
    static QString getUserPhoneNumber();
    static void setUserPhoneNumber(const QString &number);
    static QString getLastSelectedLab();
    // A null id clears the setting, so the getter answers "1" again.
    static void setLastSelectedLab(const QString &labId);
    static bool getWorkingWithLowRes();
    static void setWorkingWithLowRes(bool lowRes);
    static bool getOutputToQuillEx();
    static void setOutputToQuillEx(bool output);
    static bool getIsEditOrderPricingVisible();
    static void setIsEditOrderPricingVisible(bool visible);
    // The empty text reads as the default too.
    static QString getSortOptionCurrentlySelected();
    static void setSortOptionCurrentlySelected(const QString &option);
    static bool isServerEnabled();
    static void setServerEnabled(bool enabled);
    static QString getProxyServerAddress();
    static void setProxyServerAddress(const QString &address);
    static QString getProxyServerPort();
    static void setProxyServerPort(const QString &port);
    static QString getProxyServerUser();
    static void setProxyServerUser(const QString &user);
    static QString getProxyServerPass();
    static void setProxyServerPass(const QString &password);
    static bool getWasUserCreatedWithNewRegistrationProcess();
    static void setWasUserCreatedWithNewRegistrationProcess(bool created);
    // The theme is stored as given; a text that is not a number reads as 0.
    static int getLookNFeelTheme();
    static void setLookNFeelTheme(const QString &theme);
    static bool getShowDigitalProductsTab();
    static void setShowDigitalProductsTab(bool show);
    // Where a networked computer's shares are mounted.
    static QString getRemoteMountRoot();
    static void setRemoteMountRoot(const QString &folder);

    // The maker's web services, each script's full address (https), and the three public sites
    // that tell whether the Internet answers, in the order they are tried: a search engine, a news
    // site, a technology news site.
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

    // Composite designer defaults: the seven td switches store "TRUE" or "FALSE".
    static bool tdGetDisplayRuler();
    static void tdSetDisplayRuler(bool display);
    static bool tdGetDisplayLayerGuides();
    static void tdSetDisplayLayerGuides(bool display);
    static bool tdGetDisplayCustomGuides();
    static void tdSetDisplayCustomGuides(bool display);
    static bool tdGetEnableSnapToGrid();
    static void tdSetEnableSnapToGrid(bool enable);
    static bool tdGetEnableDefaultGuides();
    static void tdSetEnableDefaultGuides(bool enable);
    static bool tdGetInchesSelected();
    static void tdSetInchesSelected(bool inches);
    static bool tdGetAlignmentVerificationTurnedOn();
    static void tdSetAlignmentVerificationTurnedOn(bool turnedOn);
    static double tdGetDefaultGuidesValue();
    static void tdSetDefaultGuidesValue(double value);
    static int tdGetSnapValue();
    static void tdSetSnapValue(int tolerance);
    static int tdGetPhotoshopDPIValue();
    static void tdSetPhotoshopDPIValue(int dpi);
    // Switches the designer windows record themselves.
    static bool getEnableSnapToGrid();
    static void setEnableSnapToGrid(bool enable);
    static bool getShowTemplateDesignerTools();
    static void setShowTemplateDesignerTools(bool show);
    static bool getShowRuler();
    static void setShowRuler(bool show);
    static bool getShowCustomGuideLines();
    static void setShowCustomGuideLines(bool show);
    static bool getShowLayerGuideLines();
    static void setShowLayerGuideLines(bool show);
    static bool getInfoAboveAlbumPages();
    static void setInfoAboveAlbumPages(bool above);

    // Message switches: true while the message is still shown (the album reminder: while false).
    static bool getShowImportCompleteMessage();
    static void setShowImportCompleteMessage(bool show);
    static bool getShowBWOrderingWarning();
    static void setShowBWOrderingWarning(bool show);
    static bool getShowNoRotateWarning();
    // Saves.
    static void setShowNoRotateWarning(bool show);
    static bool getShowShadowWarning();
    // Saves.
    static void setShowShadowWarning(bool show);
    static bool getShowClientOnlyWarning();
    static void setShowClientOnlyWarning(bool show);
    static bool getShowClientOnlyInvertMessage();
    static void setShowClientOnlyInvertMessage(bool show);
    static bool getShowNewLabProductSaveMessage();
    static void setShowNewLabProductSaveMessage(bool show);
    static bool getShowNewLabProductOrderMessage();
    static void setShowNewLabProductOrderMessage(bool show);
    static bool getShowCompositeGeneratorInaccurateMessage();
    static void setShowCompositeGeneratorInaccurateMessage(bool show);
    static bool getNoNewAlbumReminder();
    static void setNoNewAlbumReminder(bool suppress);

    // Remembered folders. The folder setters store the absolute path and ignore a null or empty
    // folder; the last template folder is a plain text whose null is ignored.
    // Absent: Desktop in the home folder.
    static QString getAddImagesDirectory();
    // Saves.
    static void setAddImagesDirectory(const QString &folder);
    // Absent: Desktop in the home folder.
    static QString getSavePSDDirectory();
    // Saves.
    static void setSavePSDDirectory(const QString &folder);
    // Absent: Desktop in the home folder.
    static QString getOrderfileDirectory();
    static void setOrderfileDirectory(const QString &folder);
    // Absent: the empty text.
    static QString getLastTemplateImageDir();
    static void setLastTemplateImageDir(const QString &folder);
    // Absent: null.
    static QString getLastMusicDir();
    static void setLastMusicDir(const QString &folder);

private:
    // ---- Table access for the key accessors: each loads first --------------------------------

    // The stored text, or the fallback when the key is absent.
    static QString getText(const QString &key, const QString &fallback);
    // True when the stored text equals "true" ignoring case; the fallback when absent.
    static bool getBoolean(const QString &key, bool fallback);
    // The stored decimal integer or number; the fallback when absent or not a number.
    static int getInteger(const QString &key, int fallback);
    static double getDecimal(const QString &key, double fallback);
    static bool hasKey(const QString &key);
    // Stores the text; a null text removes the key.
    static void putText(const QString &key, const QString &text);
    static void removeKey(const QString &key);

    // ---- The scalar keys, provided by SystemPreferences_keys.cpp -----------------------------

    // Every scalar key in the order the file holds them: the 82 keys of the file format, then the
    // program's own keys.
    static const QStringList &scalarKeys();
    // The key's value as the file holds it, read through its typed getter (so an absent key gives
    // its default and booleans are lower case).
    static QString scalarKeyText(const QString &key);
};

} // namespace orvella
