#include "base/settings/SystemPreferences.h"

#include "base/AppState.h"
#include "base/PlainText.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/SystemUtils.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

namespace orvella {

namespace {

namespace Key {
const QString LightTableImageNames = QStringLiteral("light-table-image-names");
const QString LightTableToolTipName = QStringLiteral("light-table-tool-tip-name");
const QString LowResResolution = QStringLiteral("low-res-resolution");
const QString LowResSize = QStringLiteral("low-res-size");
const QString ThumbResolution = QStringLiteral("thumb-resolution");
const QString ThumbSize = QStringLiteral("thumb-size");
const QString SlideShowFitImage = QStringLiteral("slide-show-fit-image");
const QString SlideShowTime = QStringLiteral("slide-show-time");
const QString SlideShowCropImage = QStringLiteral("slide-show-crop-image");
const QString CompareCropImage = QStringLiteral("compare-crop-image");
const QString AddImagesLastDir = QStringLiteral("add-images-last-dir");
const QString SavePsdLastDir = QStringLiteral("save-psd-last-dir");
const QString OrderFileDir = QStringLiteral("order-file-dir");
const QString AccountNumber = QStringLiteral("account-number");
const QString EmailAddress = QStringLiteral("email-address");
const QString PhoneNumber = QStringLiteral("phone-number");
const QString StudioContactName = QStringLiteral("studio-contact-name");
const QString StudioName = QStringLiteral("studio-name");
const QString SlideShowFade = QStringLiteral("slide-show-fade");
const QString FastScaling = QStringLiteral("fast-scaling");
const QString EditOrderImageList = QStringLiteral("edit-order-image-list");
const QString ShowNoRotateWarning = QStringLiteral("show-no-rotate-warning");
const QString ExternalEditorPath = QStringLiteral("external-editor-path");
const QString DefaultCropSetAr = QStringLiteral("default-cropset-ar-v4");
const QString LastSelectedLab = QStringLiteral("last-selected-lab");
const QString ShowBwOrderingWarning = QStringLiteral("show-bw-ordering-warning");
const QString WorkingWithLowRes = QStringLiteral("working-with-low-res");
const QString ShowTemplateDesignerTools = QStringLiteral("show-template-designer-tools");
const QString OutputToQuillEx = QStringLiteral("output-to-quill-ex");
const QString LastTemplateDir = QStringLiteral("last-template-dir");
const QString EnableServer = QStringLiteral("enable-server");
const QString DefaultCAutoCropMask = QStringLiteral("default-c-auto-crop-mask");
const QString PreferOrderedCropMask = QStringLiteral("prefer-ordered-crop-mask");
const QString PreferAlbumCropMask = QStringLiteral("prefer-album-crop-mask");
const QString InfoAboveAlbumPages = QStringLiteral("info-above-album-pages");
const QString ImportSpeed = QStringLiteral("import-speed");
const QString SortByOrder = QStringLiteral("sort-by-order");
const QString SortByType = QStringLiteral("sort-by-type");
const QString RotateOnImport = QStringLiteral("rotate-on-import");
const QString ShowImportCompleteMessage = QStringLiteral("show-import-complete-message");
const QString EnableSnapToGrid = QStringLiteral("enable-snap-to-grid");
const QString CheckRes = QStringLiteral("check-res");
const QString CompareImagesBackgroundColor = QStringLiteral("compare-images-background-color");
const QString UseOldStyleCropSettings = QStringLiteral("use-old-style-crop-settings");
const QString Ruler = QStringLiteral("Ruler");
const QString LayerGuides = QStringLiteral("LayerGuides");
const QString CustomGuides = QStringLiteral("CustomGuides");
const QString SnapToGrid = QStringLiteral("SnapToGrid");
const QString DefaultGuides = QStringLiteral("DefaultGuides");
const QString InchesSelected = QStringLiteral("InchesSelected");
const QString AlignmentVerification = QStringLiteral("AlignmentVerificationValueTurnedOn");
const QString Value = QStringLiteral("Value");
const QString SnapToGridDefaultValue = QStringLiteral("SnapToGridDefaultValue");
const QString DefaultDpi = QStringLiteral("DefaultDPI");
const QString ShowShadowWarning = QStringLiteral("show-shadow-warning");
const QString ShowCustomGuideLines = QStringLiteral("show-custom-guide-lines");
const QString ShowLayerGuideLines = QStringLiteral("show-layer-guide-lines");
const QString ShowRuler = QStringLiteral("show-ruler");
const QString SystemTheme = QStringLiteral("system-theme");
const QString LastMusicDir = QStringLiteral("last-music-dir");
const QString MusicPlayOrder = QStringLiteral("music-play-order");
const QString DefaultVolume = QStringLiteral("default-volume");
const QString HideControls = QStringLiteral("hide-controls");
const QString ShowPricing = QStringLiteral("show-pricing");
const QString NoNewAlbumReminder = QStringLiteral("set-no-new-album-reminder");
const QString SortOptionCurrentlySelected = QStringLiteral("sort-option-currently-selected");
const QString ShowNewLabProductOrderMessage = QStringLiteral("show-new-lab-product-order-message");
const QString ShowNewLabProductSaveMessage = QStringLiteral("show-new-lab-product-save-message");
const QString ShowClientOnlyWarningMessage = QStringLiteral("show-client-only-warning-message");
const QString ShowClientOnlyInvertMessage = QStringLiteral("show-client-only-invert-message");
const QString ShowDigitalProductsTab = QStringLiteral("show-digial-products-tab");
const QString LightTableBackgroundColor = QStringLiteral("light-table-background-color");
const QString LightTableTextColor = QStringLiteral("light-table-text-color");
const QString ShowLightTableThumbShadow = QStringLiteral("show-light-table-thumb-shadow");
const QString CompareImagesShowToolsToStart = QStringLiteral("compare-images-show-tools-to-start");
const QString ShowCompositeGeneratorInaccurateMessage
    = QStringLiteral("show-composite-generator-inaccurate-message");
const QString OnlyShowLocalProjects = QStringLiteral("only-show-local-projects");
const QString ProxyServerAddress = QStringLiteral("proxy-server-address");
const QString ProxyServerPort = QStringLiteral("proxy-server-port");
const QString ProxyServerUser = QStringLiteral("proxy-server-user");
const QString ProxyServerPass = QStringLiteral("proxy-server-pass");
const QString WasUserCreatedWithNewRegistrationProcess
    = QStringLiteral("was-user-created-with-new-registration-process");
const QString RemoteMountRoot = QStringLiteral("remote-mount-root");
const QString MakerSiteAddress = QStringLiteral("maker-site-address");
const QString TemplateExportAccount = QStringLiteral("template-export-account");
const QString LabApiAddress = QStringLiteral("lab-api-address");
const QString StatsApiAddress = QStringLiteral("stats-api-address");
const QString LabIpLookupAddress = QStringLiteral("lab-ip-lookup-address");
const QString ErrorNotificationAddress = QStringLiteral("error-notification-address");
const QString LabIpRegistrationAddress = QStringLiteral("lab-ip-registration-address");
const QString LabConfigDownloadAddress = QStringLiteral("lab-config-download-address");
const QString XmlWebServicesAddress = QStringLiteral("xml-web-services-address");
const QString StorefrontAddress = QStringLiteral("storefront-address");
const QString StorefrontSampleDomain = QStringLiteral("storefront-sample-domain");
const QString StorefrontSupportEmail = QStringLiteral("storefront-support-email");
const QString StorefrontHomepagePrefix = QStringLiteral("storefront-homepage-prefix");
const QString StorefrontHomepageDomain = QStringLiteral("storefront-homepage-domain");
const QString InternetProbeSearchAddress = QStringLiteral("internet-probe-search-address");
const QString InternetProbeNewsAddress = QStringLiteral("internet-probe-news-address");
const QString InternetProbeTechAddress = QStringLiteral("internet-probe-tech-address");
const QString WebServicesKey = QStringLiteral("web-services-key");
const QString UpdateServiceAddress = QStringLiteral("update-service-address");
const QString PartnerLabAddress = QStringLiteral("partner-lab-address");
const QString CertificateAuthorityFile = QStringLiteral("certificate-authority-file");
const QString HasUserRunForcedHotFix = QStringLiteral("has-user-run-forced-hot-fix");
const QString DecodeMegapixelLimit = QStringLiteral("decode-megapixel-limit");
const QString ManualPasswordResetKey = QStringLiteral("manual-password-reset-key");
const QString ManualPasswordResetValue = QStringLiteral("manual-password-reset-value");
const QString LabOnlyPasswordHash = QStringLiteral("lab-only-password-hash");
} // namespace Key

// The maker's services live on one host of our own choosing in a reserved example domain; an
// installation points these keys at the real one.
const QString MakerSite = QStringLiteral("https://services.orvella.example/");

const int DefaultLightTableBackground = -12566464; // 0xFF404040
const int DefaultLightTableText = -1;              // 0xFFFFFFFF
const int DefaultCompareBackground = -16777216;    // 0xFF000000

// The designer defaults and three crop-mask switches are stored in upper case; reading ignores case
// and a save writes the lower-case form.
QString upperCaseBooleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The folder's absolute path; null for no folder.
QString absoluteFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    return QFileInfo(folder).absoluteFilePath();
}

template<bool (*Getter)()> QString booleanKeyText()
{
    return booleanText(Getter());
}

template<int (*Getter)()> QString integerKeyText()
{
    return QString::number(Getter());
}

template<double (*Getter)()> QString decimalKeyText()
{
    return DoubleFormat::toText(Getter());
}

template<QString (*Getter)()> QString plainKeyText()
{
    return orEmpty(Getter());
}

struct ScalarKey
{
    QString key;
    QString (*text)();
};

using SP = SystemPreferences;

// Every scalar key in the order of the file, each with its value as the file holds it. The
// program's own keys follow the 82 keys of the file format; later keys are appended at the end.
const std::vector<ScalarKey> &scalarKeyTable()
{
    static const std::vector<ScalarKey> table = {
        {Key::LightTableImageNames, &booleanKeyText<&SP::getLightTableShowNames>},
        {Key::LightTableToolTipName, &booleanKeyText<&SP::getLightTableNameToolTips>},
        {Key::LowResResolution, &decimalKeyText<&SP::getLowResResolution>},
        {Key::LowResSize, &integerKeyText<&SP::getLowResSize>},
        {Key::ThumbResolution, &decimalKeyText<&SP::getThumbResolution>},
        {Key::ThumbSize, &integerKeyText<&SP::getThumbSize>},
        {Key::SlideShowFitImage, &booleanKeyText<&SP::getSlideShowFitImage>},
        {Key::SlideShowTime, &integerKeyText<&SP::getSlideShowTime>},
        {Key::SlideShowCropImage, &booleanKeyText<&SP::getSlideShowCropImage>},
        {Key::CompareCropImage, &booleanKeyText<&SP::getCompareCropImage>},
        {Key::AddImagesLastDir, &plainKeyText<&SP::getAddImagesDirectory>},
        {Key::SavePsdLastDir, &plainKeyText<&SP::getSavePSDDirectory>},
        {Key::OrderFileDir, &plainKeyText<&SP::getOrderfileDirectory>},
        {Key::AccountNumber, &plainKeyText<&SP::getUserAccountNumber>},
        {Key::EmailAddress, &plainKeyText<&SP::getUserEmail>},
        {Key::PhoneNumber, &plainKeyText<&SP::getUserPhoneNumber>},
        {Key::StudioContactName, &plainKeyText<&SP::getUserStudioContactName>},
        {Key::StudioName, &plainKeyText<&SP::getUserStudioName>},
        {Key::SlideShowFade, &plainKeyText<&SP::getSlideShowFade>},
        {Key::FastScaling, &booleanKeyText<&SP::getUseFastScaling>},
        {Key::EditOrderImageList, &booleanKeyText<&SP::getShowAllImagesInEditOrder>},
        {Key::ShowNoRotateWarning, &booleanKeyText<&SP::getShowNoRotateWarning>},
        {Key::ExternalEditorPath, &plainKeyText<&SP::getExternalEditorPath>},
        {Key::DefaultCropSetAr, &decimalKeyText<&SP::getDefaultCropSetAR>},
        {Key::LastSelectedLab, &plainKeyText<&SP::getLastSelectedLab>},
        {Key::ShowBwOrderingWarning, &booleanKeyText<&SP::getShowBWOrderingWarning>},
        {Key::WorkingWithLowRes, &booleanKeyText<&SP::getWorkingWithLowRes>},
        {Key::ShowTemplateDesignerTools, &booleanKeyText<&SP::getShowTemplateDesignerTools>},
        {Key::OutputToQuillEx, &booleanKeyText<&SP::getOutputToQuillEx>},
        {Key::LastTemplateDir, &plainKeyText<&SP::getLastTemplateImageDir>},
        {Key::EnableServer, &booleanKeyText<&SP::isServerEnabled>},
        {Key::DefaultCAutoCropMask, &integerKeyText<&SP::getCAutoCropMask>},
        {Key::PreferOrderedCropMask, &booleanKeyText<&SP::getPreferOrderedCropMask>},
        {Key::PreferAlbumCropMask, &booleanKeyText<&SP::getPreferAlbumCropMask>},
        {Key::InfoAboveAlbumPages, &booleanKeyText<&SP::getInfoAboveAlbumPages>},
        {Key::ImportSpeed, &integerKeyText<&SP::getImportSpeed>},
        {Key::SortByOrder, &integerKeyText<&SP::getSortByOrder>},
        {Key::SortByType, &integerKeyText<&SP::getSortByType>},
        {Key::RotateOnImport, &booleanKeyText<&SP::getRotateOnImport>},
        {Key::ShowImportCompleteMessage, &booleanKeyText<&SP::getShowImportCompleteMessage>},
        {Key::EnableSnapToGrid, &booleanKeyText<&SP::getEnableSnapToGrid>},
        {Key::CheckRes, &booleanKeyText<&SP::getCheckRes>},
        {Key::CompareImagesBackgroundColor, &integerKeyText<&SP::getCompareImagesBackgroundColor>},
        {Key::UseOldStyleCropSettings, &booleanKeyText<&SP::getUseOldStyleCropSettings>},
        {Key::Ruler, &booleanKeyText<&SP::tdGetDisplayRuler>},
        {Key::LayerGuides, &booleanKeyText<&SP::tdGetDisplayLayerGuides>},
        {Key::CustomGuides, &booleanKeyText<&SP::tdGetDisplayCustomGuides>},
        {Key::SnapToGrid, &booleanKeyText<&SP::tdGetEnableSnapToGrid>},
        {Key::DefaultGuides, &booleanKeyText<&SP::tdGetEnableDefaultGuides>},
        {Key::InchesSelected, &booleanKeyText<&SP::tdGetInchesSelected>},
        {Key::AlignmentVerification, &booleanKeyText<&SP::tdGetAlignmentVerificationTurnedOn>},
        {Key::Value, &decimalKeyText<&SP::tdGetDefaultGuidesValue>},
        {Key::SnapToGridDefaultValue, &integerKeyText<&SP::tdGetSnapValue>},
        {Key::DefaultDpi, &integerKeyText<&SP::tdGetPhotoshopDPIValue>},
        {Key::ShowShadowWarning, &booleanKeyText<&SP::getShowShadowWarning>},
        {Key::ShowCustomGuideLines, &booleanKeyText<&SP::getShowCustomGuideLines>},
        {Key::ShowLayerGuideLines, &booleanKeyText<&SP::getShowLayerGuideLines>},
        {Key::ShowRuler, &booleanKeyText<&SP::getShowRuler>},
        {Key::SystemTheme, &integerKeyText<&SP::getLookNFeelTheme>},
        {Key::LastMusicDir, &plainKeyText<&SP::getLastMusicDir>},
        {Key::MusicPlayOrder, &booleanKeyText<&SP::getIsMusicOrderRandom>},
        {Key::DefaultVolume, &integerKeyText<&SP::getVolumeDefault>},
        {Key::HideControls, &booleanKeyText<&SP::getAreControlsHidden>},
        {Key::ShowPricing, &booleanKeyText<&SP::getIsEditOrderPricingVisible>},
        {Key::NoNewAlbumReminder, &booleanKeyText<&SP::getNoNewAlbumReminder>},
        {Key::SortOptionCurrentlySelected, &plainKeyText<&SP::getSortOptionCurrentlySelected>},
        {Key::ShowNewLabProductOrderMessage, &booleanKeyText<&SP::getShowNewLabProductOrderMessage>},
        {Key::ShowNewLabProductSaveMessage, &booleanKeyText<&SP::getShowNewLabProductSaveMessage>},
        {Key::ShowClientOnlyWarningMessage, &booleanKeyText<&SP::getShowClientOnlyWarning>},
        {Key::ShowClientOnlyInvertMessage, &booleanKeyText<&SP::getShowClientOnlyInvertMessage>},
        {Key::ShowDigitalProductsTab, &booleanKeyText<&SP::getShowDigitalProductsTab>},
        {Key::LightTableBackgroundColor, &integerKeyText<&SP::getLightTableBackgroundColor>},
        {Key::LightTableTextColor, &integerKeyText<&SP::getLightTableTextColor>},
        {Key::ShowLightTableThumbShadow, &booleanKeyText<&SP::getShowLightTableThumbShadow>},
        {Key::CompareImagesShowToolsToStart, &booleanKeyText<&SP::getCompareImagesShowToolsToStart>},
        {Key::ShowCompositeGeneratorInaccurateMessage,
         &booleanKeyText<&SP::getShowCompositeGeneratorInaccurateMessage>},
        {Key::OnlyShowLocalProjects, &booleanKeyText<&SP::getOnlyLocalProjects>},
        {Key::ProxyServerAddress, &plainKeyText<&SP::getProxyServerAddress>},
        {Key::ProxyServerPort, &plainKeyText<&SP::getProxyServerPort>},
        {Key::ProxyServerUser, &plainKeyText<&SP::getProxyServerUser>},
        {Key::ProxyServerPass, &plainKeyText<&SP::getProxyServerPass>},
        {Key::WasUserCreatedWithNewRegistrationProcess,
         &booleanKeyText<&SP::getWasUserCreatedWithNewRegistrationProcess>},

        {Key::RemoteMountRoot, &plainKeyText<&SP::getRemoteMountRoot>},
        {Key::MakerSiteAddress, &plainKeyText<&SP::getMakerSiteAddress>},
        {Key::TemplateExportAccount, &plainKeyText<&SP::getTemplateExportAccount>},
        {Key::LabApiAddress, &plainKeyText<&SP::getLabApiAddress>},
        {Key::StatsApiAddress, &plainKeyText<&SP::getStatsApiAddress>},
        {Key::LabIpLookupAddress, &plainKeyText<&SP::getLabIpLookupAddress>},
        {Key::ErrorNotificationAddress, &plainKeyText<&SP::getErrorNotificationAddress>},
        {Key::LabIpRegistrationAddress, &plainKeyText<&SP::getLabIpRegistrationAddress>},
        {Key::LabConfigDownloadAddress, &plainKeyText<&SP::getLabConfigDownloadAddress>},
        {Key::XmlWebServicesAddress, &plainKeyText<&SP::getXmlWebServicesAddress>},
        {Key::StorefrontAddress, &plainKeyText<&SP::getStorefrontAddress>},
        {Key::StorefrontSampleDomain, &plainKeyText<&SP::getStorefrontSampleDomain>},
        {Key::StorefrontSupportEmail, &plainKeyText<&SP::getStorefrontSupportEmail>},
        {Key::StorefrontHomepagePrefix, &plainKeyText<&SP::getStorefrontHomepagePrefix>},
        {Key::StorefrontHomepageDomain, &plainKeyText<&SP::getStorefrontHomepageDomain>},
        {Key::InternetProbeSearchAddress, &plainKeyText<&SP::getInternetProbeSearchAddress>},
        {Key::InternetProbeNewsAddress, &plainKeyText<&SP::getInternetProbeNewsAddress>},
        {Key::InternetProbeTechAddress, &plainKeyText<&SP::getInternetProbeTechAddress>},
        {Key::WebServicesKey, &plainKeyText<&SP::getWebServicesKey>},
        {Key::UpdateServiceAddress, &plainKeyText<&SP::getUpdateServiceAddress>},
        {Key::PartnerLabAddress, &plainKeyText<&SP::getPartnerLabAddress>},
        {Key::CertificateAuthorityFile, &plainKeyText<&SP::getCertificateAuthorityFile>},
        {Key::HasUserRunForcedHotFix, &booleanKeyText<&SP::getHasUserRunForcedHotFix>},
        {Key::DecodeMegapixelLimit, &integerKeyText<&SP::getDecodeMegapixelLimit>},
        {Key::ManualPasswordResetKey, &plainKeyText<&SP::getManualPasswordResetKey>},
        {Key::ManualPasswordResetValue, &plainKeyText<&SP::getManualPasswordResetValue>},
        {Key::LabOnlyPasswordHash, &plainKeyText<&SP::getLabOnlyPasswordHash>},
    };
    return table;
}

} // namespace

const QStringList &SystemPreferences::scalarKeys()
{
    static const QStringList keys = [] {
        QStringList names;
        for (const ScalarKey &entry : scalarKeyTable())
            names.append(entry.key);
        return names;
    }();
    return keys;
}

QString SystemPreferences::scalarKeyText(const QString &key)
{
    static const QHash<QString, QString (*)()> byKey = [] {
        QHash<QString, QString (*)()> table;
        for (const ScalarKey &entry : scalarKeyTable())
            table.insert(entry.key, entry.text);
        return table;
    }();
    const auto text = byKey.value(key);
    Q_ASSERT(text);
    return text ? text() : QString();
}

// ---- Images, import and crop masks -----------------------------------------------------------

int SystemPreferences::getThumbSize()
{
    return getInteger(Key::ThumbSize, 125);
}

void SystemPreferences::setThumbSize(int size)
{
    putText(Key::ThumbSize, QString::number(size));
}

double SystemPreferences::getThumbResolution()
{
    return getDecimal(Key::ThumbResolution, 0.9);
}

void SystemPreferences::setThumbResolution(double quality)
{
    putText(Key::ThumbResolution, DoubleFormat::toText(quality));
}

int SystemPreferences::getLowResSize()
{
    if (!hasKey(Key::LowResSize)) {
        const int size = getLowResDefaultSize();
        setLowResSize(size);
        return size;
    }
    // The screen is asked only when the stored text is not a number: image import calls this from
    // worker threads.
    constexpr int notANumber = std::numeric_limits<int>::min();
    const int stored = getInteger(Key::LowResSize, notANumber);
    return stored != notANumber ? stored : getLowResDefaultSize();
}

void SystemPreferences::setLowResSize(int size)
{
    putText(Key::LowResSize, QString::number(size));
}

int SystemPreferences::getLowResDefaultSize()
{
    return lowResSizeForScreen(SystemUtils::getScreenDimension());
}

int SystemPreferences::lowResSizeForScreen(QSize screen)
{
    return std::clamp(std::min(screen.width(), screen.height()) - 100, 750, 1200);
}

double SystemPreferences::getLowResResolution()
{
    return getDecimal(Key::LowResResolution, 0.9);
}

void SystemPreferences::setLowResResolution(double quality)
{
    putText(Key::LowResResolution, DoubleFormat::toText(quality));
}

bool SystemPreferences::getUseFastScaling()
{
    return getBoolean(Key::FastScaling, true);
}

void SystemPreferences::setUseFastScaling(bool fast)
{
    putText(Key::FastScaling, booleanText(fast));
}

bool SystemPreferences::getRotateOnImport()
{
    return getBoolean(Key::RotateOnImport, true);
}

void SystemPreferences::setRotateOnImport(bool rotate)
{
    putText(Key::RotateOnImport, booleanText(rotate));
}

int SystemPreferences::getDecodeMegapixelLimit()
{
    constexpr int defaultLimit = 250;
    const int stored = getInteger(Key::DecodeMegapixelLimit, defaultLimit);
    return stored >= 1 ? stored : defaultLimit;
}

void SystemPreferences::setDecodeMegapixelLimit(int megapixels)
{
    putText(Key::DecodeMegapixelLimit, QString::number(megapixels));
}

bool SystemPreferences::getCheckRes()
{
    return getBoolean(Key::CheckRes, true);
}

void SystemPreferences::setCheckRes(bool check)
{
    putText(Key::CheckRes, booleanText(check));
}

int SystemPreferences::getImportSpeed()
{
    return getInteger(Key::ImportSpeed, 1);
}

void SystemPreferences::setImportSpeed(int speed)
{
    putText(Key::ImportSpeed, QString::number(speed));
}

bool SystemPreferences::getOnlyLocalProjects()
{
    return getBoolean(Key::OnlyShowLocalProjects, false);
}

void SystemPreferences::setOnlyLocalProjects(bool onlyLocal)
{
    putText(Key::OnlyShowLocalProjects, booleanText(onlyLocal));
}

QString SystemPreferences::getExternalEditorPath()
{
    return getText(Key::ExternalEditorPath, QStringLiteral(""));
}

void SystemPreferences::setExternalEditorPath(const QString &path)
{
    loadPrefs();
    if (!path.isNull())
        putText(Key::ExternalEditorPath, path);
}

double SystemPreferences::getDefaultCropSetAR()
{
    return getDecimal(Key::DefaultCropSetAr, -1.0);
}

void SystemPreferences::setDefaultCropSetAR(double aspectRatio)
{
    putText(Key::DefaultCropSetAr, DoubleFormat::toText(aspectRatio));
}

int SystemPreferences::getCAutoCropMask()
{
    const int fallback = getUseOldStyleCropSettings() ? -1 : 0;
    return getInteger(Key::DefaultCAutoCropMask, fallback);
}

void SystemPreferences::setCAutoCropMask(int choice)
{
    putText(Key::DefaultCAutoCropMask, QString::number(choice));
}

bool SystemPreferences::getUseOldStyleCropSettings()
{
    return getBoolean(Key::UseOldStyleCropSettings, false);
}

void SystemPreferences::setUseOldStyleCropSettings(bool oldStyle)
{
    putText(Key::UseOldStyleCropSettings, upperCaseBooleanText(oldStyle));
}

bool SystemPreferences::getPreferOrderedCropMask()
{
    return getBoolean(Key::PreferOrderedCropMask, true);
}

void SystemPreferences::setPreferOrderedCropMask(bool prefer)
{
    putText(Key::PreferOrderedCropMask, upperCaseBooleanText(prefer));
}

bool SystemPreferences::getPreferAlbumCropMask()
{
    return getBoolean(Key::PreferAlbumCropMask, false);
}

void SystemPreferences::setPreferAlbumCropMask(bool prefer)
{
    putText(Key::PreferAlbumCropMask, upperCaseBooleanText(prefer));
}

bool SystemPreferences::getShowAllImagesInEditOrder()
{
    return getBoolean(Key::EditOrderImageList, false);
}

void SystemPreferences::setShowAllImagesInEditOrder(bool groupOnly)
{
    putText(Key::EditOrderImageList, booleanText(groupOnly));
}

// ---- Light table, compare view and slide show ------------------------------------------------

bool SystemPreferences::getLightTableShowNames()
{
    return getBoolean(Key::LightTableImageNames, true);
}

void SystemPreferences::setLightTableShowName(bool show)
{
    putText(Key::LightTableImageNames, booleanText(show));
}

bool SystemPreferences::getLightTableNameToolTips()
{
    return getBoolean(Key::LightTableToolTipName, false);
}

void SystemPreferences::setLightTableNameToolTips(bool show)
{
    putText(Key::LightTableToolTipName, booleanText(show));
}

int SystemPreferences::getLightTableBackgroundColor()
{
    return getInteger(Key::LightTableBackgroundColor, DefaultLightTableBackground);
}

void SystemPreferences::setLightTableBackgroundColor(int argb)
{
    putText(Key::LightTableBackgroundColor, QString::number(argb));
}

int SystemPreferences::getLightTableTextColor()
{
    return getInteger(Key::LightTableTextColor, DefaultLightTableText);
}

void SystemPreferences::setLightTableTextColor(int argb)
{
    putText(Key::LightTableTextColor, QString::number(argb));
}

bool SystemPreferences::getShowLightTableThumbShadow()
{
    return getBoolean(Key::ShowLightTableThumbShadow, true);
}

void SystemPreferences::setShowLightTableThumbShadow(bool show)
{
    putText(Key::ShowLightTableThumbShadow, booleanText(show));
}

int SystemPreferences::getSortByType()
{
    return getInteger(Key::SortByType, 1);
}

void SystemPreferences::setSortByType(int type)
{
    putText(Key::SortByType, QString::number(type));
}

int SystemPreferences::getSortByOrder()
{
    return getInteger(Key::SortByOrder, 0);
}

void SystemPreferences::setSortByOrder(int order)
{
    putText(Key::SortByOrder, QString::number(order));
}

bool SystemPreferences::getCompareCropImage()
{
    return getBoolean(Key::CompareCropImage, false);
}

void SystemPreferences::setCompareCropImage(bool crop)
{
    putText(Key::CompareCropImage, booleanText(crop));
}

int SystemPreferences::getCompareImagesBackgroundColor()
{
    return getInteger(Key::CompareImagesBackgroundColor, DefaultCompareBackground);
}

void SystemPreferences::setCompareImagesBackgroundColor(int argb)
{
    putText(Key::CompareImagesBackgroundColor, QString::number(argb));
}

bool SystemPreferences::getCompareImagesShowToolsToStart()
{
    return getBoolean(Key::CompareImagesShowToolsToStart, true);
}

void SystemPreferences::setCompareImagesShowToolsToStart(bool show)
{
    putText(Key::CompareImagesShowToolsToStart, booleanText(show));
}

int SystemPreferences::getSlideShowTime()
{
    return getInteger(Key::SlideShowTime, 3);
}

void SystemPreferences::setSlideShowTime(int seconds)
{
    putText(Key::SlideShowTime, QString::number(seconds));
}

bool SystemPreferences::getSlideShowFitImage()
{
    loadPrefs();
    if (AppState::isProjectionIntegrated())
        return ProjectionPreferences::getSlideShowFitImage();
    return getBoolean(Key::SlideShowFitImage, false);
}

void SystemPreferences::setSlideShowFitImage(bool fit)
{
    loadPrefs();
    if (AppState::isProjectionIntegrated())
        ProjectionPreferences::setSlideShowFitImage(fit);
    else
        putText(Key::SlideShowFitImage, booleanText(fit));
}

QString SystemPreferences::getSlideShowFade()
{
    loadPrefs();
    if (AppState::isProjectionIntegrated())
        return ProjectionPreferences::getSlideShowFade();
    return getText(Key::SlideShowFade, QStringLiteral("fade-next-image"));
}

void SystemPreferences::setSlideShowFade(const QString &transition)
{
    loadPrefs();
    if (transition.isNull())
        return;
    if (AppState::isProjectionIntegrated())
        ProjectionPreferences::setSlideShowFade(transition);
    else
        putText(Key::SlideShowFade, transition);
}

bool SystemPreferences::getSlideShowCropImage()
{
    return getBoolean(Key::SlideShowCropImage, false);
}

void SystemPreferences::setSlideShowCropImage(bool crop)
{
    putText(Key::SlideShowCropImage, booleanText(crop));
}

bool SystemPreferences::getIsMusicOrderRandom()
{
    return getBoolean(Key::MusicPlayOrder, false);
}

void SystemPreferences::setIsMusicOrderRandom(bool random)
{
    putText(Key::MusicPlayOrder, booleanText(random));
}

int SystemPreferences::getVolumeDefault()
{
    return getInteger(Key::DefaultVolume, 50);
}

void SystemPreferences::setVolumeDefault(int volume)
{
    putText(Key::DefaultVolume, QString::number(volume));
}

bool SystemPreferences::getAreControlsHidden()
{
    return getBoolean(Key::HideControls, false);
}

void SystemPreferences::setAreControlsHidden(bool hidden)
{
    putText(Key::HideControls, booleanText(hidden));
}

// ---- Ordering, studio, network and start-up --------------------------------------------------

QString SystemPreferences::getUserStudioName()
{
    return getText(Key::StudioName, QStringLiteral(""));
}

void SystemPreferences::setUserStudioName(const QString &name)
{
    loadPrefs();
    if (!name.isNull())
        putText(Key::StudioName, name);
}

QString SystemPreferences::getUserAccountNumber()
{
    return getText(Key::AccountNumber, QStringLiteral(""));
}

void SystemPreferences::setUserAccountNumber(const QString &number)
{
    loadPrefs();
    if (!number.isNull())
        putText(Key::AccountNumber, number);
}

QString SystemPreferences::getUserStudioContactName()
{
    return getText(Key::StudioContactName, QStringLiteral(""));
}

void SystemPreferences::setUserStudioContactName(const QString &name)
{
    loadPrefs();
    if (!name.isNull())
        putText(Key::StudioContactName, name);
}

QString SystemPreferences::getUserEmail()
{
    return getText(Key::EmailAddress, QStringLiteral(""));
}

void SystemPreferences::setUserEmail(const QString &address)
{
    loadPrefs();
    if (!address.isNull())
        putText(Key::EmailAddress, address);
}

QString SystemPreferences::getUserPhoneNumber()
{
    return getText(Key::PhoneNumber, QStringLiteral(""));
}

void SystemPreferences::setUserPhoneNumber(const QString &number)
{
    loadPrefs();
    if (!number.isNull())
        putText(Key::PhoneNumber, number);
}

QString SystemPreferences::getLastSelectedLab()
{
    return getText(Key::LastSelectedLab, QStringLiteral("1"));
}

void SystemPreferences::setLastSelectedLab(const QString &labId)
{
    removeKey(Key::LastSelectedLab);
    if (!labId.isNull())
        putText(Key::LastSelectedLab, labId);
}

bool SystemPreferences::getWorkingWithLowRes()
{
    return getBoolean(Key::WorkingWithLowRes, false);
}

void SystemPreferences::setWorkingWithLowRes(bool lowRes)
{
    putText(Key::WorkingWithLowRes, booleanText(lowRes));
}

bool SystemPreferences::getOutputToQuillEx()
{
    return getBoolean(Key::OutputToQuillEx, false);
}

void SystemPreferences::setOutputToQuillEx(bool output)
{
    putText(Key::OutputToQuillEx, booleanText(output));
}

bool SystemPreferences::getIsEditOrderPricingVisible()
{
    return getBoolean(Key::ShowPricing, true);
}

void SystemPreferences::setIsEditOrderPricingVisible(bool visible)
{
    putText(Key::ShowPricing, booleanText(visible));
}

QString SystemPreferences::getSortOptionCurrentlySelected()
{
    const QString option = getText(Key::SortOptionCurrentlySelected, QString());
    return option.isEmpty() ? QStringLiteral("sort_images_alpha_numeric") : option;
}

void SystemPreferences::setSortOptionCurrentlySelected(const QString &option)
{
    putText(Key::SortOptionCurrentlySelected, option);
}

bool SystemPreferences::isServerEnabled()
{
    return getBoolean(Key::EnableServer, false);
}

void SystemPreferences::setServerEnabled(bool enabled)
{
    putText(Key::EnableServer, booleanText(enabled));
}

QString SystemPreferences::getProxyServerAddress()
{
    return getText(Key::ProxyServerAddress, QStringLiteral(""));
}

void SystemPreferences::setProxyServerAddress(const QString &address)
{
    putText(Key::ProxyServerAddress, address);
}

QString SystemPreferences::getProxyServerPort()
{
    return getText(Key::ProxyServerPort, QStringLiteral(""));
}

void SystemPreferences::setProxyServerPort(const QString &port)
{
    putText(Key::ProxyServerPort, port);
}

QString SystemPreferences::getProxyServerUser()
{
    return getText(Key::ProxyServerUser, QStringLiteral(""));
}

void SystemPreferences::setProxyServerUser(const QString &user)
{
    putText(Key::ProxyServerUser, user);
}

QString SystemPreferences::getProxyServerPass()
{
    return getText(Key::ProxyServerPass, QStringLiteral(""));
}

void SystemPreferences::setProxyServerPass(const QString &password)
{
    putText(Key::ProxyServerPass, password);
}

bool SystemPreferences::getWasUserCreatedWithNewRegistrationProcess()
{
    return getBoolean(Key::WasUserCreatedWithNewRegistrationProcess, false);
}

void SystemPreferences::setWasUserCreatedWithNewRegistrationProcess(bool created)
{
    putText(Key::WasUserCreatedWithNewRegistrationProcess, booleanText(created));
}

int SystemPreferences::getLookNFeelTheme()
{
    return getInteger(Key::SystemTheme, 0);
}

void SystemPreferences::setLookNFeelTheme(const QString &theme)
{
    putText(Key::SystemTheme, theme);
}

bool SystemPreferences::getShowDigitalProductsTab()
{
    return getBoolean(Key::ShowDigitalProductsTab, true);
}

void SystemPreferences::setShowDigitalProductsTab(bool show)
{
    putText(Key::ShowDigitalProductsTab, booleanText(show));
}

QString SystemPreferences::getRemoteMountRoot()
{
    return getText(Key::RemoteMountRoot, QStringLiteral("/mnt"));
}

void SystemPreferences::setRemoteMountRoot(const QString &folder)
{
    putText(Key::RemoteMountRoot, folder);
}

QString SystemPreferences::getMakerSiteAddress()
{
    return getText(Key::MakerSiteAddress, MakerSite);
}

void SystemPreferences::setMakerSiteAddress(const QString &address)
{
    putText(Key::MakerSiteAddress, address);
}

QString SystemPreferences::getTemplateExportAccount()
{
    return getText(Key::TemplateExportAccount, QStringLiteral("6093"));
}

void SystemPreferences::setTemplateExportAccount(const QString &account)
{
    putText(Key::TemplateExportAccount, account);
}

QString SystemPreferences::getUpdateServiceAddress()
{
    return getText(Key::UpdateServiceAddress, MakerSite + QLatin1String("orvella/updates/"));
}

void SystemPreferences::setUpdateServiceAddress(const QString &address)
{
    putText(Key::UpdateServiceAddress, address);
}

QString SystemPreferences::getCertificateAuthorityFile()
{
    return getText(Key::CertificateAuthorityFile, QStringLiteral(""));
}

void SystemPreferences::setCertificateAuthorityFile(const QString &file)
{
    putText(Key::CertificateAuthorityFile, file);
}

bool SystemPreferences::getHasUserRunForcedHotFix()
{
    return getBoolean(Key::HasUserRunForcedHotFix, false);
}

void SystemPreferences::setHasUserRunForcedHotFix(bool done)
{
    putText(Key::HasUserRunForcedHotFix, booleanText(done));
}

QString SystemPreferences::getLabApiAddress()
{
    return getText(Key::LabApiAddress, MakerSite + QLatin1String("lab_api.php?"));
}

void SystemPreferences::setLabApiAddress(const QString &address)
{
    putText(Key::LabApiAddress, address);
}

QString SystemPreferences::getStatsApiAddress()
{
    return getText(Key::StatsApiAddress, MakerSite + QLatin1String("phov_stats_api.php?"));
}

void SystemPreferences::setStatsApiAddress(const QString &address)
{
    putText(Key::StatsApiAddress, address);
}

QString SystemPreferences::getLabIpLookupAddress()
{
    return getText(Key::LabIpLookupAddress, MakerSite + QLatin1String("orvella/utils/get_lab_ip.php?"));
}

void SystemPreferences::setLabIpLookupAddress(const QString &address)
{
    putText(Key::LabIpLookupAddress, address);
}

QString SystemPreferences::getErrorNotificationAddress()
{
    return getText(Key::ErrorNotificationAddress,
                   MakerSite + QLatin1String("orvella/utils/error_notification.php"));
}

void SystemPreferences::setErrorNotificationAddress(const QString &address)
{
    putText(Key::ErrorNotificationAddress, address);
}

QString SystemPreferences::getLabIpRegistrationAddress()
{
    return getText(Key::LabIpRegistrationAddress, MakerSite + QLatin1String("lab/lab_upload.php?"));
}

void SystemPreferences::setLabIpRegistrationAddress(const QString &address)
{
    putText(Key::LabIpRegistrationAddress, address);
}

QString SystemPreferences::getLabConfigDownloadAddress()
{
    return getText(Key::LabConfigDownloadAddress,
                   MakerSite + QLatin1String("orvella/utils/get_config_file.php?"));
}

void SystemPreferences::setLabConfigDownloadAddress(const QString &address)
{
    putText(Key::LabConfigDownloadAddress, address);
}

QString SystemPreferences::getXmlWebServicesAddress()
{
    return getText(Key::XmlWebServicesAddress,
                   MakerSite + QLatin1String("orvella/utils/web_services/xml_web_services.php"));
}

void SystemPreferences::setXmlWebServicesAddress(const QString &address)
{
    putText(Key::XmlWebServicesAddress, address);
}

QString SystemPreferences::getStorefrontAddress()
{
    return getText(Key::StorefrontAddress, MakerSite);
}

void SystemPreferences::setStorefrontAddress(const QString &address)
{
    putText(Key::StorefrontAddress, address);
}

QString SystemPreferences::getPartnerLabAddress()
{
    return getText(Key::PartnerLabAddress, QStringLiteral(""));
}

void SystemPreferences::setPartnerLabAddress(const QString &address)
{
    putText(Key::PartnerLabAddress, address);
}

QString SystemPreferences::getStorefrontSampleDomain()
{
    return getText(Key::StorefrontSampleDomain, QStringLiteral("orvella.example"));
}

void SystemPreferences::setStorefrontSampleDomain(const QString &domain)
{
    putText(Key::StorefrontSampleDomain, domain);
}

QString SystemPreferences::getStorefrontSupportEmail()
{
    return getText(Key::StorefrontSupportEmail, QStringLiteral("support@orvella.example"));
}

void SystemPreferences::setStorefrontSupportEmail(const QString &address)
{
    putText(Key::StorefrontSupportEmail, address);
}

QString SystemPreferences::getStorefrontHomepagePrefix()
{
    return getText(Key::StorefrontHomepagePrefix, QStringLiteral("https://www."));
}

void SystemPreferences::setStorefrontHomepagePrefix(const QString &prefix)
{
    putText(Key::StorefrontHomepagePrefix, prefix);
}

QString SystemPreferences::getStorefrontHomepageDomain()
{
    return getText(Key::StorefrontHomepageDomain, QStringLiteral(".orvella.example"));
}

void SystemPreferences::setStorefrontHomepageDomain(const QString &suffix)
{
    putText(Key::StorefrontHomepageDomain, suffix);
}

QString SystemPreferences::getInternetProbeSearchAddress()
{
    return getText(Key::InternetProbeSearchAddress, QStringLiteral("https://www.google.com/"));
}

void SystemPreferences::setInternetProbeSearchAddress(const QString &address)
{
    putText(Key::InternetProbeSearchAddress, address);
}

QString SystemPreferences::getInternetProbeNewsAddress()
{
    return getText(Key::InternetProbeNewsAddress, QStringLiteral("https://www.bbc.com/news"));
}

void SystemPreferences::setInternetProbeNewsAddress(const QString &address)
{
    putText(Key::InternetProbeNewsAddress, address);
}

QString SystemPreferences::getInternetProbeTechAddress()
{
    return getText(Key::InternetProbeTechAddress, QStringLiteral("https://arstechnica.com/"));
}

void SystemPreferences::setInternetProbeTechAddress(const QString &address)
{
    putText(Key::InternetProbeTechAddress, address);
}

QString SystemPreferences::getWebServicesKey()
{
    return getText(Key::WebServicesKey, QStringLiteral(""));
}

void SystemPreferences::setWebServicesKey(const QString &key)
{
    putText(Key::WebServicesKey, key);
}

QString SystemPreferences::getManualPasswordResetKey()
{
    return getText(Key::ManualPasswordResetKey, QStringLiteral("82730"));
}

void SystemPreferences::setManualPasswordResetKey(const QString &key)
{
    putText(Key::ManualPasswordResetKey, key);
}

QString SystemPreferences::getManualPasswordResetValue()
{
    return getText(Key::ManualPasswordResetValue, QStringLiteral("set16594"));
}

void SystemPreferences::setManualPasswordResetValue(const QString &value)
{
    putText(Key::ManualPasswordResetValue, value);
}

QString SystemPreferences::getLabOnlyPasswordHash()
{
    // The shipped lab password, hashed.
    return getText(Key::LabOnlyPasswordHash,
                   QStringLiteral("pbkdf2-sha256$100000$CB9eCZnSIE5Mww32N+gecQ==$qeLkPBXqpKCzZwFBXkn7gvaOe+nKTFubpmjEWks3Vts="));
}

void SystemPreferences::setLabOnlyPasswordHash(const QString &hash)
{
    putText(Key::LabOnlyPasswordHash, hash);
}

// ---- Composite designer and album ------------------------------------------------------------

bool SystemPreferences::tdGetDisplayRuler()
{
    return getBoolean(Key::Ruler, false);
}

void SystemPreferences::tdSetDisplayRuler(bool display)
{
    putText(Key::Ruler, upperCaseBooleanText(display));
}

bool SystemPreferences::tdGetDisplayLayerGuides()
{
    return getBoolean(Key::LayerGuides, false);
}

void SystemPreferences::tdSetDisplayLayerGuides(bool display)
{
    putText(Key::LayerGuides, upperCaseBooleanText(display));
}

bool SystemPreferences::tdGetDisplayCustomGuides()
{
    return getBoolean(Key::CustomGuides, false);
}

void SystemPreferences::tdSetDisplayCustomGuides(bool display)
{
    putText(Key::CustomGuides, upperCaseBooleanText(display));
}

bool SystemPreferences::tdGetEnableSnapToGrid()
{
    return getBoolean(Key::SnapToGrid, false);
}

void SystemPreferences::tdSetEnableSnapToGrid(bool enable)
{
    putText(Key::SnapToGrid, upperCaseBooleanText(enable));
}

bool SystemPreferences::tdGetEnableDefaultGuides()
{
    return getBoolean(Key::DefaultGuides, false);
}

void SystemPreferences::tdSetEnableDefaultGuides(bool enable)
{
    putText(Key::DefaultGuides, upperCaseBooleanText(enable));
}

bool SystemPreferences::tdGetInchesSelected()
{
    return getBoolean(Key::InchesSelected, false);
}

void SystemPreferences::tdSetInchesSelected(bool inches)
{
    putText(Key::InchesSelected, upperCaseBooleanText(inches));
}

bool SystemPreferences::tdGetAlignmentVerificationTurnedOn()
{
    return getBoolean(Key::AlignmentVerification, false);
}

void SystemPreferences::tdSetAlignmentVerificationTurnedOn(bool turnedOn)
{
    putText(Key::AlignmentVerification, upperCaseBooleanText(turnedOn));
}

double SystemPreferences::tdGetDefaultGuidesValue()
{
    return getDecimal(Key::Value, 0.0);
}

void SystemPreferences::tdSetDefaultGuidesValue(double value)
{
    putText(Key::Value, DoubleFormat::toText(value));
}

int SystemPreferences::tdGetSnapValue()
{
    return getInteger(Key::SnapToGridDefaultValue, 10);
}

void SystemPreferences::tdSetSnapValue(int tolerance)
{
    putText(Key::SnapToGridDefaultValue, QString::number(tolerance));
}

int SystemPreferences::tdGetPhotoshopDPIValue()
{
    return getInteger(Key::DefaultDpi, 250);
}

void SystemPreferences::tdSetPhotoshopDPIValue(int dpi)
{
    putText(Key::DefaultDpi, QString::number(dpi));
}

bool SystemPreferences::getEnableSnapToGrid()
{
    return getBoolean(Key::EnableSnapToGrid, true);
}

void SystemPreferences::setEnableSnapToGrid(bool enable)
{
    putText(Key::EnableSnapToGrid, booleanText(enable));
}

bool SystemPreferences::getShowTemplateDesignerTools()
{
    return getBoolean(Key::ShowTemplateDesignerTools, false);
}

void SystemPreferences::setShowTemplateDesignerTools(bool show)
{
    putText(Key::ShowTemplateDesignerTools, booleanText(show));
}

bool SystemPreferences::getShowRuler()
{
    return getBoolean(Key::ShowRuler, false);
}

void SystemPreferences::setShowRuler(bool show)
{
    putText(Key::ShowRuler, booleanText(show));
}

bool SystemPreferences::getShowCustomGuideLines()
{
    return getBoolean(Key::ShowCustomGuideLines, false);
}

void SystemPreferences::setShowCustomGuideLines(bool show)
{
    putText(Key::ShowCustomGuideLines, booleanText(show));
}

bool SystemPreferences::getShowLayerGuideLines()
{
    return getBoolean(Key::ShowLayerGuideLines, false);
}

void SystemPreferences::setShowLayerGuideLines(bool show)
{
    putText(Key::ShowLayerGuideLines, booleanText(show));
}

bool SystemPreferences::getInfoAboveAlbumPages()
{
    return getBoolean(Key::InfoAboveAlbumPages, true);
}

void SystemPreferences::setInfoAboveAlbumPages(bool above)
{
    putText(Key::InfoAboveAlbumPages, booleanText(above));
}

// ---- Message switches ------------------------------------------------------------------------

bool SystemPreferences::getShowImportCompleteMessage()
{
    return getBoolean(Key::ShowImportCompleteMessage, true);
}

void SystemPreferences::setShowImportCompleteMessage(bool show)
{
    putText(Key::ShowImportCompleteMessage, booleanText(show));
}

bool SystemPreferences::getShowBWOrderingWarning()
{
    return getBoolean(Key::ShowBwOrderingWarning, true);
}

void SystemPreferences::setShowBWOrderingWarning(bool show)
{
    putText(Key::ShowBwOrderingWarning, booleanText(show));
}

bool SystemPreferences::getShowNoRotateWarning()
{
    return getBoolean(Key::ShowNoRotateWarning, true);
}

void SystemPreferences::setShowNoRotateWarning(bool show)
{
    putText(Key::ShowNoRotateWarning, booleanText(show));
    saveSystemPreferences();
}

bool SystemPreferences::getShowShadowWarning()
{
    return getBoolean(Key::ShowShadowWarning, true);
}

void SystemPreferences::setShowShadowWarning(bool show)
{
    putText(Key::ShowShadowWarning, booleanText(show));
    saveSystemPreferences();
}

bool SystemPreferences::getShowClientOnlyWarning()
{
    return getBoolean(Key::ShowClientOnlyWarningMessage, true);
}

void SystemPreferences::setShowClientOnlyWarning(bool show)
{
    putText(Key::ShowClientOnlyWarningMessage, booleanText(show));
}

bool SystemPreferences::getShowClientOnlyInvertMessage()
{
    return getBoolean(Key::ShowClientOnlyInvertMessage, true);
}

void SystemPreferences::setShowClientOnlyInvertMessage(bool show)
{
    putText(Key::ShowClientOnlyInvertMessage, booleanText(show));
}

bool SystemPreferences::getShowNewLabProductSaveMessage()
{
    return getBoolean(Key::ShowNewLabProductSaveMessage, true);
}

void SystemPreferences::setShowNewLabProductSaveMessage(bool show)
{
    putText(Key::ShowNewLabProductSaveMessage, booleanText(show));
}

bool SystemPreferences::getShowNewLabProductOrderMessage()
{
    return getBoolean(Key::ShowNewLabProductOrderMessage, true);
}

void SystemPreferences::setShowNewLabProductOrderMessage(bool show)
{
    putText(Key::ShowNewLabProductOrderMessage, booleanText(show));
}

bool SystemPreferences::getShowCompositeGeneratorInaccurateMessage()
{
    return getBoolean(Key::ShowCompositeGeneratorInaccurateMessage, true);
}

void SystemPreferences::setShowCompositeGeneratorInaccurateMessage(bool show)
{
    putText(Key::ShowCompositeGeneratorInaccurateMessage, booleanText(show));
}

bool SystemPreferences::getNoNewAlbumReminder()
{
    return getBoolean(Key::NoNewAlbumReminder, false);
}

void SystemPreferences::setNoNewAlbumReminder(bool suppress)
{
    putText(Key::NoNewAlbumReminder, booleanText(suppress));
}

// ---- Remembered folders ----------------------------------------------------------------------

QString SystemPreferences::getAddImagesDirectory()
{
    return getText(Key::AddImagesLastDir, FileUtils::getDesktop());
}

void SystemPreferences::setAddImagesDirectory(const QString &folder)
{
    loadPrefs();
    const QString path = absoluteFolder(folder);
    if (path.isNull())
        return;
    putText(Key::AddImagesLastDir, path);
    saveSystemPreferences();
}

QString SystemPreferences::getSavePSDDirectory()
{
    return getText(Key::SavePsdLastDir, FileUtils::getDesktop());
}

void SystemPreferences::setSavePSDDirectory(const QString &folder)
{
    loadPrefs();
    const QString path = absoluteFolder(folder);
    if (path.isNull())
        return;
    putText(Key::SavePsdLastDir, path);
    saveSystemPreferences();
}

QString SystemPreferences::getOrderfileDirectory()
{
    return getText(Key::OrderFileDir, FileUtils::getDesktop());
}

void SystemPreferences::setOrderfileDirectory(const QString &folder)
{
    loadPrefs();
    const QString path = absoluteFolder(folder);
    if (!path.isNull())
        putText(Key::OrderFileDir, path);
}

QString SystemPreferences::getLastTemplateImageDir()
{
    return getText(Key::LastTemplateDir, QStringLiteral(""));
}

void SystemPreferences::setLastTemplateImageDir(const QString &folder)
{
    loadPrefs();
    if (!folder.isNull())
        putText(Key::LastTemplateDir, folder);
}

QString SystemPreferences::getLastMusicDir()
{
    return getText(Key::LastMusicDir, QString());
}

void SystemPreferences::setLastMusicDir(const QString &folder)
{
    loadPrefs();
    const QString path = absoluteFolder(folder);
    if (!path.isNull())
        putText(Key::LastMusicDir, path);
}

} // namespace orvella
