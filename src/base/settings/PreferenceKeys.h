/*
 * Gives each setting one constant for its stored name, so that the code that loads the table and
 * the accessors that use it cannot drift apart in spelling. The constants can be renamed freely,
 * but their texts are the file format: once a text changes, a value saved under the old one is no
 * longer found by it. The texts follow no single style, so none can be derived from its constant's
 * name. Defaults are not kept here, and the helper at the end gives the upper-case spelling that
 * some settings use for booleans.
 */
#pragma once

#include <QString>

namespace orvella {

// The names of the settings in Preferences.xml, shared by the store's key table and the typed
// getters and setters of each area. Internal to base/settings.
namespace PreferenceKey {
// The word "inline" makes each constant one object shared by the whole program. With "const"
// alone, every source file that includes this header would get its own copy of the full list.
inline const QString LightTableImageNames = QStringLiteral("light-table-image-names");
inline const QString LightTableToolTipName = QStringLiteral("light-table-tool-tip-name");
inline const QString LowResResolution = QStringLiteral("low-res-resolution");
inline const QString LowResSize = QStringLiteral("low-res-size");
inline const QString ThumbResolution = QStringLiteral("thumb-resolution");
inline const QString ThumbSize = QStringLiteral("thumb-size");
// This text and that of SlideShowFade also occur in ProjectionPreferences.cpp, as keys of
// ProjectionSalesPreferences.xml. That class keeps its own table and file, so a change to one
// value leaves its namesake as it was.
inline const QString SlideShowFitImage = QStringLiteral("slide-show-fit-image");
inline const QString SlideShowTime = QStringLiteral("slide-show-time");
inline const QString SlideShowCropImage = QStringLiteral("slide-show-crop-image");
inline const QString CompareCropImage = QStringLiteral("compare-crop-image");
inline const QString AddImagesLastDir = QStringLiteral("add-images-last-dir");
inline const QString SavePsdLastDir = QStringLiteral("save-psd-last-dir");
inline const QString OrderFileDir = QStringLiteral("order-file-dir");
inline const QString AccountNumber = QStringLiteral("account-number");
inline const QString EmailAddress = QStringLiteral("email-address");
inline const QString PhoneNumber = QStringLiteral("phone-number");
inline const QString StudioContactName = QStringLiteral("studio-contact-name");
inline const QString StudioName = QStringLiteral("studio-name");
inline const QString SlideShowFade = QStringLiteral("slide-show-fade");
inline const QString FastScaling = QStringLiteral("fast-scaling");
inline const QString EditOrderImageList = QStringLiteral("edit-order-image-list");
// The setter for this switch in MessageSwitches is marked as saving the file, as is the one for
// ShowShadowWarning. The other setters there change the table in memory, and their values reach
// the disk with the next save.
inline const QString ShowNoRotateWarning = QStringLiteral("show-no-rotate-warning");
inline const QString ExternalEditorPath = QStringLiteral("external-editor-path");
// The stored text ends in "-v4", which the constant's name does not show. A value kept under the
// same text without that ending belongs to another key and is not found through this one.
inline const QString DefaultCropSetAr = QStringLiteral("default-cropset-ar-v4");
inline const QString LastSelectedLab = QStringLiteral("last-selected-lab");
inline const QString ShowBwOrderingWarning = QStringLiteral("show-bw-ordering-warning");
inline const QString WorkingWithLowRes = QStringLiteral("working-with-low-res");
inline const QString ShowTemplateDesignerTools = QStringLiteral("show-template-designer-tools");
inline const QString OutputToQuillEx = QStringLiteral("output-to-quill-ex");
inline const QString LastTemplateDir = QStringLiteral("last-template-dir");
inline const QString EnableServer = QStringLiteral("enable-server");
inline const QString DefaultCAutoCropMask = QStringLiteral("default-c-auto-crop-mask");
inline const QString PreferOrderedCropMask = QStringLiteral("prefer-ordered-crop-mask");
inline const QString PreferAlbumCropMask = QStringLiteral("prefer-album-crop-mask");
inline const QString InfoAboveAlbumPages = QStringLiteral("info-above-album-pages");
inline const QString ImportSpeed = QStringLiteral("import-speed");
inline const QString SortByOrder = QStringLiteral("sort-by-order");
inline const QString SortByType = QStringLiteral("sort-by-type");
inline const QString RotateOnImport = QStringLiteral("rotate-on-import");
inline const QString ShowImportCompleteMessage = QStringLiteral("show-import-complete-message");
inline const QString EnableSnapToGrid = QStringLiteral("enable-snap-to-grid");
inline const QString CheckRes = QStringLiteral("check-res");
inline const QString CompareImagesBackgroundColor = QStringLiteral("compare-images-background-color");
inline const QString UseOldStyleCropSettings = QStringLiteral("use-old-style-crop-settings");
// From here to DefaultDpi the texts are capitalised words without hyphens, and XML names are
// case-sensitive, so they must be kept letter for letter. "Ruler" and the later "show-ruler" are
// two separate settings, as are "LayerGuides" and "show-layer-guide-lines".
inline const QString Ruler = QStringLiteral("Ruler");
inline const QString LayerGuides = QStringLiteral("LayerGuides");
inline const QString CustomGuides = QStringLiteral("CustomGuides");
// Three keys speak of the grid: this one, EnableSnapToGrid and SnapToGridDefaultValue. Their texts
// differ, so each has a value of its own and setting one does not change the others.
inline const QString SnapToGrid = QStringLiteral("SnapToGrid");
inline const QString DefaultGuides = QStringLiteral("DefaultGuides");
inline const QString InchesSelected = QStringLiteral("InchesSelected");
// The stored text is longer than the constant's name; search a settings file for the text, not for
// the name.
inline const QString AlignmentVerification = QStringLiteral("AlignmentVerificationValueTurnedOn");
// The text names no particular setting, so give a new setting a text of its own and do not reuse
// this one.
inline const QString Value = QStringLiteral("Value");
inline const QString SnapToGridDefaultValue = QStringLiteral("SnapToGridDefaultValue");
inline const QString DefaultDpi = QStringLiteral("DefaultDPI");
inline const QString ShowShadowWarning = QStringLiteral("show-shadow-warning");
inline const QString ShowCustomGuideLines = QStringLiteral("show-custom-guide-lines");
inline const QString ShowLayerGuideLines = QStringLiteral("show-layer-guide-lines");
inline const QString ShowRuler = QStringLiteral("show-ruler");
inline const QString SystemTheme = QStringLiteral("system-theme");
inline const QString LastMusicDir = QStringLiteral("last-music-dir");
inline const QString MusicPlayOrder = QStringLiteral("music-play-order");
inline const QString DefaultVolume = QStringLiteral("default-volume");
inline const QString HideControls = QStringLiteral("hide-controls");
inline const QString ShowPricing = QStringLiteral("show-pricing");
// Works the other way round from the "show-" switches: true suppresses the reminder, so code that
// treats all message switches alike has to invert this one.
inline const QString NoNewAlbumReminder = QStringLiteral("set-no-new-album-reminder");
inline const QString SortOptionCurrentlySelected = QStringLiteral("sort-option-currently-selected");
inline const QString ShowNewLabProductOrderMessage = QStringLiteral("show-new-lab-product-order-message");
inline const QString ShowNewLabProductSaveMessage = QStringLiteral("show-new-lab-product-save-message");
// The accessors in MessageSwitches leave out the final "Message" and are called
// getShowClientOnlyWarning() and setShowClientOnlyWarning().
inline const QString ShowClientOnlyWarningMessage = QStringLiteral("show-client-only-warning-message");
inline const QString ShowClientOnlyInvertMessage = QStringLiteral("show-client-only-invert-message");
inline const QString ShowDigitalProductsTab = QStringLiteral("show-digial-products-tab");
inline const QString LightTableBackgroundColor = QStringLiteral("light-table-background-color");
inline const QString LightTableTextColor = QStringLiteral("light-table-text-color");
inline const QString ShowLightTableThumbShadow = QStringLiteral("show-light-table-thumb-shadow");
inline const QString CompareImagesShowToolsToStart = QStringLiteral("compare-images-show-tools-to-start");
inline const QString ShowCompositeGeneratorInaccurateMessage
    = QStringLiteral("show-composite-generator-inaccurate-message");
inline const QString OnlyShowLocalProjects = QStringLiteral("only-show-local-projects");
// The four proxy entries feed more than the table: PreferencesFile::reloadPrefs() repeats the
// proxy set-up as well, so a reload has an effect beyond refreshed values.
inline const QString ProxyServerAddress = QStringLiteral("proxy-server-address");
inline const QString ProxyServerPort = QStringLiteral("proxy-server-port");
inline const QString ProxyServerUser = QStringLiteral("proxy-server-user");
inline const QString ProxyServerPass = QStringLiteral("proxy-server-pass");
inline const QString WasUserCreatedWithNewRegistrationProcess
    = QStringLiteral("was-user-created-with-new-registration-process");
inline const QString RemoteMountRoot = QStringLiteral("remote-mount-root");
// The service addresses among the following keys are entries of the settings file, so an
// installation can change one without a rebuild.
inline const QString MakerSiteAddress = QStringLiteral("maker-site-address");
inline const QString TemplateExportAccount = QStringLiteral("template-export-account");
inline const QString LabApiAddress = QStringLiteral("lab-api-address");
inline const QString StatsApiAddress = QStringLiteral("stats-api-address");
inline const QString LabIpLookupAddress = QStringLiteral("lab-ip-lookup-address");
inline const QString ErrorNotificationAddress = QStringLiteral("error-notification-address");
inline const QString LabIpRegistrationAddress = QStringLiteral("lab-ip-registration-address");
inline const QString LabConfigDownloadAddress = QStringLiteral("lab-config-download-address");
inline const QString XmlWebServicesAddress = QStringLiteral("xml-web-services-address");
inline const QString StorefrontAddress = QStringLiteral("storefront-address");
inline const QString StorefrontSampleDomain = QStringLiteral("storefront-sample-domain");
inline const QString StorefrontSupportEmail = QStringLiteral("storefront-support-email");
inline const QString StorefrontHomepagePrefix = QStringLiteral("storefront-homepage-prefix");
inline const QString StorefrontHomepageDomain = QStringLiteral("storefront-homepage-domain");
inline const QString InternetProbeSearchAddress = QStringLiteral("internet-probe-search-address");
inline const QString InternetProbeNewsAddress = QStringLiteral("internet-probe-news-address");
inline const QString InternetProbeTechAddress = QStringLiteral("internet-probe-tech-address");
inline const QString WebServicesKey = QStringLiteral("web-services-key");
inline const QString UpdateServiceAddress = QStringLiteral("update-service-address");
inline const QString PartnerLabAddress = QStringLiteral("partner-lab-address");
inline const QString CertificateAuthorityFile = QStringLiteral("certificate-authority-file");
inline const QString HasUserRunForcedHotFix = QStringLiteral("has-user-run-forced-hot-fix");
inline const QString DecodeMegapixelLimit = QStringLiteral("decode-megapixel-limit");
inline const QString ManualPasswordResetKey = QStringLiteral("manual-password-reset-key");
// This value is the reason why saveSystemPreferences() writes a file that its owner alone may
// read. Code that copies the file or writes it in another way has to keep that restriction.
inline const QString ManualPasswordResetValue = QStringLiteral("manual-password-reset-value");
inline const QString LabOnlyPasswordHash = QStringLiteral("lab-only-password-hash");
} // namespace PreferenceKey

// The designer defaults and three crop-mask switches are stored in upper case; reading ignores case
// and a save writes the lower-case form.
inline QString upperCaseBooleanText(bool value)
{
    // The function is inline because it is defined in a header: without the word, two source files
    // that include it would each define it and the link would fail.
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace orvella
