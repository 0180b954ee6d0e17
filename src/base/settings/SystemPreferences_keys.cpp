#include "base/settings/SystemPreferences.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/ViewerPreferences.h"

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

// Every scalar key in the order of the file, each with its value as the file holds it. The
// program's own keys follow the 82 keys of the file format; later keys are appended at the end.
const std::vector<ScalarKey> &scalarKeyTable()
{
    static const std::vector<ScalarKey> table = {
        {Key::LightTableImageNames, &booleanKeyText<&ViewerPreferences::getLightTableShowNames>},
        {Key::LightTableToolTipName, &booleanKeyText<&ViewerPreferences::getLightTableNameToolTips>},
        {Key::LowResResolution, &decimalKeyText<&ImagePreferences::getLowResResolution>},
        {Key::LowResSize, &integerKeyText<&ImagePreferences::getLowResSize>},
        {Key::ThumbResolution, &decimalKeyText<&ImagePreferences::getThumbResolution>},
        {Key::ThumbSize, &integerKeyText<&ImagePreferences::getThumbSize>},
        {Key::SlideShowFitImage, &booleanKeyText<&ViewerPreferences::getSlideShowFitImage>},
        {Key::SlideShowTime, &integerKeyText<&ViewerPreferences::getSlideShowTime>},
        {Key::SlideShowCropImage, &booleanKeyText<&ViewerPreferences::getSlideShowCropImage>},
        {Key::CompareCropImage, &booleanKeyText<&ViewerPreferences::getCompareCropImage>},
        {Key::AddImagesLastDir, &plainKeyText<&RememberedFolders::getAddImagesDirectory>},
        {Key::SavePsdLastDir, &plainKeyText<&RememberedFolders::getSavePSDDirectory>},
        {Key::OrderFileDir, &plainKeyText<&RememberedFolders::getOrderfileDirectory>},
        {Key::AccountNumber, &plainKeyText<&StudioPreferences::getUserAccountNumber>},
        {Key::EmailAddress, &plainKeyText<&StudioPreferences::getUserEmail>},
        {Key::PhoneNumber, &plainKeyText<&StudioPreferences::getUserPhoneNumber>},
        {Key::StudioContactName, &plainKeyText<&StudioPreferences::getUserStudioContactName>},
        {Key::StudioName, &plainKeyText<&StudioPreferences::getUserStudioName>},
        {Key::SlideShowFade, &plainKeyText<&ViewerPreferences::getSlideShowFade>},
        {Key::FastScaling, &booleanKeyText<&ImagePreferences::getUseFastScaling>},
        {Key::EditOrderImageList, &booleanKeyText<&ImagePreferences::getShowAllImagesInEditOrder>},
        {Key::ShowNoRotateWarning, &booleanKeyText<&MessageSwitches::getShowNoRotateWarning>},
        {Key::ExternalEditorPath, &plainKeyText<&ImagePreferences::getExternalEditorPath>},
        {Key::DefaultCropSetAr, &decimalKeyText<&ImagePreferences::getDefaultCropSetAR>},
        {Key::LastSelectedLab, &plainKeyText<&StudioPreferences::getLastSelectedLab>},
        {Key::ShowBwOrderingWarning, &booleanKeyText<&MessageSwitches::getShowBWOrderingWarning>},
        {Key::WorkingWithLowRes, &booleanKeyText<&StudioPreferences::getWorkingWithLowRes>},
        {Key::ShowTemplateDesignerTools, &booleanKeyText<&DesignerSwitches::getShowTemplateDesignerTools>},
        {Key::OutputToQuillEx, &booleanKeyText<&StudioPreferences::getOutputToQuillEx>},
        {Key::LastTemplateDir, &plainKeyText<&RememberedFolders::getLastTemplateImageDir>},
        {Key::EnableServer, &booleanKeyText<&StudioPreferences::isServerEnabled>},
        {Key::DefaultCAutoCropMask, &integerKeyText<&ImagePreferences::getCAutoCropMask>},
        {Key::PreferOrderedCropMask, &booleanKeyText<&ImagePreferences::getPreferOrderedCropMask>},
        {Key::PreferAlbumCropMask, &booleanKeyText<&ImagePreferences::getPreferAlbumCropMask>},
        {Key::InfoAboveAlbumPages, &booleanKeyText<&DesignerSwitches::getInfoAboveAlbumPages>},
        {Key::ImportSpeed, &integerKeyText<&ImagePreferences::getImportSpeed>},
        {Key::SortByOrder, &integerKeyText<&ViewerPreferences::getSortByOrder>},
        {Key::SortByType, &integerKeyText<&ViewerPreferences::getSortByType>},
        {Key::RotateOnImport, &booleanKeyText<&ImagePreferences::getRotateOnImport>},
        {Key::ShowImportCompleteMessage, &booleanKeyText<&MessageSwitches::getShowImportCompleteMessage>},
        {Key::EnableSnapToGrid, &booleanKeyText<&DesignerSwitches::getEnableSnapToGrid>},
        {Key::CheckRes, &booleanKeyText<&ImagePreferences::getCheckRes>},
        {Key::CompareImagesBackgroundColor,
         &integerKeyText<&ViewerPreferences::getCompareImagesBackgroundColor>},
        {Key::UseOldStyleCropSettings, &booleanKeyText<&ImagePreferences::getUseOldStyleCropSettings>},
        {Key::Ruler, &booleanKeyText<&DesignerSwitches::tdGetDisplayRuler>},
        {Key::LayerGuides, &booleanKeyText<&DesignerSwitches::tdGetDisplayLayerGuides>},
        {Key::CustomGuides, &booleanKeyText<&DesignerSwitches::tdGetDisplayCustomGuides>},
        {Key::SnapToGrid, &booleanKeyText<&DesignerSwitches::tdGetEnableSnapToGrid>},
        {Key::DefaultGuides, &booleanKeyText<&DesignerSwitches::tdGetEnableDefaultGuides>},
        {Key::InchesSelected, &booleanKeyText<&DesignerSwitches::tdGetInchesSelected>},
        {Key::AlignmentVerification, &booleanKeyText<&DesignerSwitches::tdGetAlignmentVerificationTurnedOn>},
        {Key::Value, &decimalKeyText<&DesignerSwitches::tdGetDefaultGuidesValue>},
        {Key::SnapToGridDefaultValue, &integerKeyText<&DesignerSwitches::tdGetSnapValue>},
        {Key::DefaultDpi, &integerKeyText<&DesignerSwitches::tdGetPhotoshopDPIValue>},
        {Key::ShowShadowWarning, &booleanKeyText<&MessageSwitches::getShowShadowWarning>},
        {Key::ShowCustomGuideLines, &booleanKeyText<&DesignerSwitches::getShowCustomGuideLines>},
        {Key::ShowLayerGuideLines, &booleanKeyText<&DesignerSwitches::getShowLayerGuideLines>},
        {Key::ShowRuler, &booleanKeyText<&DesignerSwitches::getShowRuler>},
        {Key::SystemTheme, &integerKeyText<&StudioPreferences::getLookNFeelTheme>},
        {Key::LastMusicDir, &plainKeyText<&RememberedFolders::getLastMusicDir>},
        {Key::MusicPlayOrder, &booleanKeyText<&ViewerPreferences::getIsMusicOrderRandom>},
        {Key::DefaultVolume, &integerKeyText<&ViewerPreferences::getVolumeDefault>},
        {Key::HideControls, &booleanKeyText<&ViewerPreferences::getAreControlsHidden>},
        {Key::ShowPricing, &booleanKeyText<&StudioPreferences::getIsEditOrderPricingVisible>},
        {Key::NoNewAlbumReminder, &booleanKeyText<&MessageSwitches::getNoNewAlbumReminder>},
        {Key::SortOptionCurrentlySelected, &plainKeyText<&StudioPreferences::getSortOptionCurrentlySelected>},
        {Key::ShowNewLabProductOrderMessage,
         &booleanKeyText<&MessageSwitches::getShowNewLabProductOrderMessage>},
        {Key::ShowNewLabProductSaveMessage,
         &booleanKeyText<&MessageSwitches::getShowNewLabProductSaveMessage>},
        {Key::ShowClientOnlyWarningMessage, &booleanKeyText<&MessageSwitches::getShowClientOnlyWarning>},
        {Key::ShowClientOnlyInvertMessage, &booleanKeyText<&MessageSwitches::getShowClientOnlyInvertMessage>},
        {Key::ShowDigitalProductsTab, &booleanKeyText<&StudioPreferences::getShowDigitalProductsTab>},
        {Key::LightTableBackgroundColor, &integerKeyText<&ViewerPreferences::getLightTableBackgroundColor>},
        {Key::LightTableTextColor, &integerKeyText<&ViewerPreferences::getLightTableTextColor>},
        {Key::ShowLightTableThumbShadow, &booleanKeyText<&ViewerPreferences::getShowLightTableThumbShadow>},
        {Key::CompareImagesShowToolsToStart,
         &booleanKeyText<&ViewerPreferences::getCompareImagesShowToolsToStart>},
        {Key::ShowCompositeGeneratorInaccurateMessage,
         &booleanKeyText<&MessageSwitches::getShowCompositeGeneratorInaccurateMessage>},
        {Key::OnlyShowLocalProjects, &booleanKeyText<&ImagePreferences::getOnlyLocalProjects>},
        {Key::ProxyServerAddress, &plainKeyText<&StudioPreferences::getProxyServerAddress>},
        {Key::ProxyServerPort, &plainKeyText<&StudioPreferences::getProxyServerPort>},
        {Key::ProxyServerUser, &plainKeyText<&StudioPreferences::getProxyServerUser>},
        {Key::ProxyServerPass, &plainKeyText<&StudioPreferences::getProxyServerPass>},
        {Key::WasUserCreatedWithNewRegistrationProcess,
         &booleanKeyText<&StudioPreferences::getWasUserCreatedWithNewRegistrationProcess>},

        {Key::RemoteMountRoot, &plainKeyText<&StudioPreferences::getRemoteMountRoot>},
        {Key::MakerSiteAddress, &plainKeyText<&ServiceAddresses::getMakerSiteAddress>},
        {Key::TemplateExportAccount, &plainKeyText<&ServiceAddresses::getTemplateExportAccount>},
        {Key::LabApiAddress, &plainKeyText<&ServiceAddresses::getLabApiAddress>},
        {Key::StatsApiAddress, &plainKeyText<&ServiceAddresses::getStatsApiAddress>},
        {Key::LabIpLookupAddress, &plainKeyText<&ServiceAddresses::getLabIpLookupAddress>},
        {Key::ErrorNotificationAddress, &plainKeyText<&ServiceAddresses::getErrorNotificationAddress>},
        {Key::LabIpRegistrationAddress, &plainKeyText<&ServiceAddresses::getLabIpRegistrationAddress>},
        {Key::LabConfigDownloadAddress, &plainKeyText<&ServiceAddresses::getLabConfigDownloadAddress>},
        {Key::XmlWebServicesAddress, &plainKeyText<&ServiceAddresses::getXmlWebServicesAddress>},
        {Key::StorefrontAddress, &plainKeyText<&ServiceAddresses::getStorefrontAddress>},
        {Key::StorefrontSampleDomain, &plainKeyText<&ServiceAddresses::getStorefrontSampleDomain>},
        {Key::StorefrontSupportEmail, &plainKeyText<&ServiceAddresses::getStorefrontSupportEmail>},
        {Key::StorefrontHomepagePrefix, &plainKeyText<&ServiceAddresses::getStorefrontHomepagePrefix>},
        {Key::StorefrontHomepageDomain, &plainKeyText<&ServiceAddresses::getStorefrontHomepageDomain>},
        {Key::InternetProbeSearchAddress, &plainKeyText<&ServiceAddresses::getInternetProbeSearchAddress>},
        {Key::InternetProbeNewsAddress, &plainKeyText<&ServiceAddresses::getInternetProbeNewsAddress>},
        {Key::InternetProbeTechAddress, &plainKeyText<&ServiceAddresses::getInternetProbeTechAddress>},
        {Key::WebServicesKey, &plainKeyText<&ServiceAddresses::getWebServicesKey>},
        {Key::UpdateServiceAddress, &plainKeyText<&ServiceAddresses::getUpdateServiceAddress>},
        {Key::PartnerLabAddress, &plainKeyText<&ServiceAddresses::getPartnerLabAddress>},
        {Key::CertificateAuthorityFile, &plainKeyText<&ServiceAddresses::getCertificateAuthorityFile>},
        {Key::HasUserRunForcedHotFix, &booleanKeyText<&ServiceAddresses::getHasUserRunForcedHotFix>},
        {Key::DecodeMegapixelLimit, &integerKeyText<&ImagePreferences::getDecodeMegapixelLimit>},
        {Key::ManualPasswordResetKey, &plainKeyText<&ServiceAddresses::getManualPasswordResetKey>},
        {Key::ManualPasswordResetValue, &plainKeyText<&ServiceAddresses::getManualPasswordResetValue>},
        {Key::LabOnlyPasswordHash, &plainKeyText<&ServiceAddresses::getLabOnlyPasswordHash>},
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

int ImagePreferences::getThumbSize()
{
    return SystemPreferences::getInteger(Key::ThumbSize, 125);
}

void ImagePreferences::setThumbSize(int size)
{
    SystemPreferences::putText(Key::ThumbSize, QString::number(size));
}

double ImagePreferences::getThumbResolution()
{
    return SystemPreferences::getDecimal(Key::ThumbResolution, 0.9);
}

void ImagePreferences::setThumbResolution(double quality)
{
    SystemPreferences::putText(Key::ThumbResolution, DoubleFormat::toText(quality));
}

int ImagePreferences::getLowResSize()
{
    if (!SystemPreferences::hasKey(Key::LowResSize)) {
        const int size = getLowResDefaultSize();
        setLowResSize(size);
        return size;
    }
    // The screen is asked only when the stored text is not a number: image import calls this from
    // worker threads.
    constexpr int notANumber = std::numeric_limits<int>::min();
    const int stored = SystemPreferences::getInteger(Key::LowResSize, notANumber);
    return stored != notANumber ? stored : getLowResDefaultSize();
}

void ImagePreferences::setLowResSize(int size)
{
    SystemPreferences::putText(Key::LowResSize, QString::number(size));
}

int ImagePreferences::getLowResDefaultSize()
{
    return lowResSizeForScreen(SystemUtils::getScreenDimension());
}

int ImagePreferences::lowResSizeForScreen(QSize screen)
{
    return std::clamp(std::min(screen.width(), screen.height()) - 100, 750, 1200);
}

double ImagePreferences::getLowResResolution()
{
    return SystemPreferences::getDecimal(Key::LowResResolution, 0.9);
}

void ImagePreferences::setLowResResolution(double quality)
{
    SystemPreferences::putText(Key::LowResResolution, DoubleFormat::toText(quality));
}

bool ImagePreferences::getUseFastScaling()
{
    return SystemPreferences::getBoolean(Key::FastScaling, true);
}

void ImagePreferences::setUseFastScaling(bool fast)
{
    SystemPreferences::putText(Key::FastScaling, booleanText(fast));
}

bool ImagePreferences::getRotateOnImport()
{
    return SystemPreferences::getBoolean(Key::RotateOnImport, true);
}

void ImagePreferences::setRotateOnImport(bool rotate)
{
    SystemPreferences::putText(Key::RotateOnImport, booleanText(rotate));
}

int ImagePreferences::getDecodeMegapixelLimit()
{
    constexpr int defaultLimit = 250;
    const int stored = SystemPreferences::getInteger(Key::DecodeMegapixelLimit, defaultLimit);
    return stored >= 1 ? stored : defaultLimit;
}

void ImagePreferences::setDecodeMegapixelLimit(int megapixels)
{
    SystemPreferences::putText(Key::DecodeMegapixelLimit, QString::number(megapixels));
}

bool ImagePreferences::getCheckRes()
{
    return SystemPreferences::getBoolean(Key::CheckRes, true);
}

void ImagePreferences::setCheckRes(bool check)
{
    SystemPreferences::putText(Key::CheckRes, booleanText(check));
}

int ImagePreferences::getImportSpeed()
{
    return SystemPreferences::getInteger(Key::ImportSpeed, 1);
}

void ImagePreferences::setImportSpeed(int speed)
{
    SystemPreferences::putText(Key::ImportSpeed, QString::number(speed));
}

bool ImagePreferences::getOnlyLocalProjects()
{
    return SystemPreferences::getBoolean(Key::OnlyShowLocalProjects, false);
}

void ImagePreferences::setOnlyLocalProjects(bool onlyLocal)
{
    SystemPreferences::putText(Key::OnlyShowLocalProjects, booleanText(onlyLocal));
}

QString ImagePreferences::getExternalEditorPath()
{
    return SystemPreferences::getText(Key::ExternalEditorPath, QStringLiteral(""));
}

void ImagePreferences::setExternalEditorPath(const QString &path)
{
    SystemPreferences::loadPrefs();
    if (!path.isNull())
        SystemPreferences::putText(Key::ExternalEditorPath, path);
}

double ImagePreferences::getDefaultCropSetAR()
{
    return SystemPreferences::getDecimal(Key::DefaultCropSetAr, -1.0);
}

void ImagePreferences::setDefaultCropSetAR(double aspectRatio)
{
    SystemPreferences::putText(Key::DefaultCropSetAr, DoubleFormat::toText(aspectRatio));
}

int ImagePreferences::getCAutoCropMask()
{
    const int fallback = getUseOldStyleCropSettings() ? -1 : 0;
    return SystemPreferences::getInteger(Key::DefaultCAutoCropMask, fallback);
}

void ImagePreferences::setCAutoCropMask(int choice)
{
    SystemPreferences::putText(Key::DefaultCAutoCropMask, QString::number(choice));
}

bool ImagePreferences::getUseOldStyleCropSettings()
{
    return SystemPreferences::getBoolean(Key::UseOldStyleCropSettings, false);
}

void ImagePreferences::setUseOldStyleCropSettings(bool oldStyle)
{
    SystemPreferences::putText(Key::UseOldStyleCropSettings, upperCaseBooleanText(oldStyle));
}

bool ImagePreferences::getPreferOrderedCropMask()
{
    return SystemPreferences::getBoolean(Key::PreferOrderedCropMask, true);
}

void ImagePreferences::setPreferOrderedCropMask(bool prefer)
{
    SystemPreferences::putText(Key::PreferOrderedCropMask, upperCaseBooleanText(prefer));
}

bool ImagePreferences::getPreferAlbumCropMask()
{
    return SystemPreferences::getBoolean(Key::PreferAlbumCropMask, false);
}

void ImagePreferences::setPreferAlbumCropMask(bool prefer)
{
    SystemPreferences::putText(Key::PreferAlbumCropMask, upperCaseBooleanText(prefer));
}

bool ImagePreferences::getShowAllImagesInEditOrder()
{
    return SystemPreferences::getBoolean(Key::EditOrderImageList, false);
}

void ImagePreferences::setShowAllImagesInEditOrder(bool groupOnly)
{
    SystemPreferences::putText(Key::EditOrderImageList, booleanText(groupOnly));
}

// ---- Light table, compare view and slide show ------------------------------------------------

bool ViewerPreferences::getLightTableShowNames()
{
    return SystemPreferences::getBoolean(Key::LightTableImageNames, true);
}

void ViewerPreferences::setLightTableShowName(bool show)
{
    SystemPreferences::putText(Key::LightTableImageNames, booleanText(show));
}

bool ViewerPreferences::getLightTableNameToolTips()
{
    return SystemPreferences::getBoolean(Key::LightTableToolTipName, false);
}

void ViewerPreferences::setLightTableNameToolTips(bool show)
{
    SystemPreferences::putText(Key::LightTableToolTipName, booleanText(show));
}

int ViewerPreferences::getLightTableBackgroundColor()
{
    return SystemPreferences::getInteger(Key::LightTableBackgroundColor, DefaultLightTableBackground);
}

void ViewerPreferences::setLightTableBackgroundColor(int argb)
{
    SystemPreferences::putText(Key::LightTableBackgroundColor, QString::number(argb));
}

int ViewerPreferences::getLightTableTextColor()
{
    return SystemPreferences::getInteger(Key::LightTableTextColor, DefaultLightTableText);
}

void ViewerPreferences::setLightTableTextColor(int argb)
{
    SystemPreferences::putText(Key::LightTableTextColor, QString::number(argb));
}

bool ViewerPreferences::getShowLightTableThumbShadow()
{
    return SystemPreferences::getBoolean(Key::ShowLightTableThumbShadow, true);
}

void ViewerPreferences::setShowLightTableThumbShadow(bool show)
{
    SystemPreferences::putText(Key::ShowLightTableThumbShadow, booleanText(show));
}

int ViewerPreferences::getSortByType()
{
    return SystemPreferences::getInteger(Key::SortByType, 1);
}

void ViewerPreferences::setSortByType(int type)
{
    SystemPreferences::putText(Key::SortByType, QString::number(type));
}

int ViewerPreferences::getSortByOrder()
{
    return SystemPreferences::getInteger(Key::SortByOrder, 0);
}

void ViewerPreferences::setSortByOrder(int order)
{
    SystemPreferences::putText(Key::SortByOrder, QString::number(order));
}

bool ViewerPreferences::getCompareCropImage()
{
    return SystemPreferences::getBoolean(Key::CompareCropImage, false);
}

void ViewerPreferences::setCompareCropImage(bool crop)
{
    SystemPreferences::putText(Key::CompareCropImage, booleanText(crop));
}

int ViewerPreferences::getCompareImagesBackgroundColor()
{
    return SystemPreferences::getInteger(Key::CompareImagesBackgroundColor, DefaultCompareBackground);
}

void ViewerPreferences::setCompareImagesBackgroundColor(int argb)
{
    SystemPreferences::putText(Key::CompareImagesBackgroundColor, QString::number(argb));
}

bool ViewerPreferences::getCompareImagesShowToolsToStart()
{
    return SystemPreferences::getBoolean(Key::CompareImagesShowToolsToStart, true);
}

void ViewerPreferences::setCompareImagesShowToolsToStart(bool show)
{
    SystemPreferences::putText(Key::CompareImagesShowToolsToStart, booleanText(show));
}

int ViewerPreferences::getSlideShowTime()
{
    return SystemPreferences::getInteger(Key::SlideShowTime, 3);
}

void ViewerPreferences::setSlideShowTime(int seconds)
{
    SystemPreferences::putText(Key::SlideShowTime, QString::number(seconds));
}

bool ViewerPreferences::getSlideShowFitImage()
{
    SystemPreferences::loadPrefs();
    if (AppState::isProjectionIntegrated())
        return ProjectionPreferences::getSlideShowFitImage();
    return SystemPreferences::getBoolean(Key::SlideShowFitImage, false);
}

void ViewerPreferences::setSlideShowFitImage(bool fit)
{
    SystemPreferences::loadPrefs();
    if (AppState::isProjectionIntegrated())
        ProjectionPreferences::setSlideShowFitImage(fit);
    else
        SystemPreferences::putText(Key::SlideShowFitImage, booleanText(fit));
}

QString ViewerPreferences::getSlideShowFade()
{
    SystemPreferences::loadPrefs();
    if (AppState::isProjectionIntegrated())
        return ProjectionPreferences::getSlideShowFade();
    return SystemPreferences::getText(Key::SlideShowFade, QStringLiteral("fade-next-image"));
}

void ViewerPreferences::setSlideShowFade(const QString &transition)
{
    SystemPreferences::loadPrefs();
    if (transition.isNull())
        return;
    if (AppState::isProjectionIntegrated())
        ProjectionPreferences::setSlideShowFade(transition);
    else
        SystemPreferences::putText(Key::SlideShowFade, transition);
}

bool ViewerPreferences::getSlideShowCropImage()
{
    return SystemPreferences::getBoolean(Key::SlideShowCropImage, false);
}

void ViewerPreferences::setSlideShowCropImage(bool crop)
{
    SystemPreferences::putText(Key::SlideShowCropImage, booleanText(crop));
}

bool ViewerPreferences::getIsMusicOrderRandom()
{
    return SystemPreferences::getBoolean(Key::MusicPlayOrder, false);
}

void ViewerPreferences::setIsMusicOrderRandom(bool random)
{
    SystemPreferences::putText(Key::MusicPlayOrder, booleanText(random));
}

int ViewerPreferences::getVolumeDefault()
{
    return SystemPreferences::getInteger(Key::DefaultVolume, 50);
}

void ViewerPreferences::setVolumeDefault(int volume)
{
    SystemPreferences::putText(Key::DefaultVolume, QString::number(volume));
}

bool ViewerPreferences::getAreControlsHidden()
{
    return SystemPreferences::getBoolean(Key::HideControls, false);
}

void ViewerPreferences::setAreControlsHidden(bool hidden)
{
    SystemPreferences::putText(Key::HideControls, booleanText(hidden));
}

// ---- Ordering, studio, network and start-up --------------------------------------------------

QString StudioPreferences::getUserStudioName()
{
    return SystemPreferences::getText(Key::StudioName, QStringLiteral(""));
}

void StudioPreferences::setUserStudioName(const QString &name)
{
    SystemPreferences::loadPrefs();
    if (!name.isNull())
        SystemPreferences::putText(Key::StudioName, name);
}

QString StudioPreferences::getUserAccountNumber()
{
    return SystemPreferences::getText(Key::AccountNumber, QStringLiteral(""));
}

void StudioPreferences::setUserAccountNumber(const QString &number)
{
    SystemPreferences::loadPrefs();
    if (!number.isNull())
        SystemPreferences::putText(Key::AccountNumber, number);
}

QString StudioPreferences::getUserStudioContactName()
{
    return SystemPreferences::getText(Key::StudioContactName, QStringLiteral(""));
}

void StudioPreferences::setUserStudioContactName(const QString &name)
{
    SystemPreferences::loadPrefs();
    if (!name.isNull())
        SystemPreferences::putText(Key::StudioContactName, name);
}

QString StudioPreferences::getUserEmail()
{
    return SystemPreferences::getText(Key::EmailAddress, QStringLiteral(""));
}

void StudioPreferences::setUserEmail(const QString &address)
{
    SystemPreferences::loadPrefs();
    if (!address.isNull())
        SystemPreferences::putText(Key::EmailAddress, address);
}

QString StudioPreferences::getUserPhoneNumber()
{
    return SystemPreferences::getText(Key::PhoneNumber, QStringLiteral(""));
}

void StudioPreferences::setUserPhoneNumber(const QString &number)
{
    SystemPreferences::loadPrefs();
    if (!number.isNull())
        SystemPreferences::putText(Key::PhoneNumber, number);
}

QString StudioPreferences::getLastSelectedLab()
{
    return SystemPreferences::getText(Key::LastSelectedLab, QStringLiteral("1"));
}

void StudioPreferences::setLastSelectedLab(const QString &labId)
{
    SystemPreferences::removeKey(Key::LastSelectedLab);
    if (!labId.isNull())
        SystemPreferences::putText(Key::LastSelectedLab, labId);
}

bool StudioPreferences::getWorkingWithLowRes()
{
    return SystemPreferences::getBoolean(Key::WorkingWithLowRes, false);
}

void StudioPreferences::setWorkingWithLowRes(bool lowRes)
{
    SystemPreferences::putText(Key::WorkingWithLowRes, booleanText(lowRes));
}

bool StudioPreferences::getOutputToQuillEx()
{
    return SystemPreferences::getBoolean(Key::OutputToQuillEx, false);
}

void StudioPreferences::setOutputToQuillEx(bool output)
{
    SystemPreferences::putText(Key::OutputToQuillEx, booleanText(output));
}

bool StudioPreferences::getIsEditOrderPricingVisible()
{
    return SystemPreferences::getBoolean(Key::ShowPricing, true);
}

void StudioPreferences::setIsEditOrderPricingVisible(bool visible)
{
    SystemPreferences::putText(Key::ShowPricing, booleanText(visible));
}

QString StudioPreferences::getSortOptionCurrentlySelected()
{
    const QString option = SystemPreferences::getText(Key::SortOptionCurrentlySelected, QString());
    return option.isEmpty() ? QStringLiteral("sort_images_alpha_numeric") : option;
}

void StudioPreferences::setSortOptionCurrentlySelected(const QString &option)
{
    SystemPreferences::putText(Key::SortOptionCurrentlySelected, option);
}

bool StudioPreferences::isServerEnabled()
{
    return SystemPreferences::getBoolean(Key::EnableServer, false);
}

void StudioPreferences::setServerEnabled(bool enabled)
{
    SystemPreferences::putText(Key::EnableServer, booleanText(enabled));
}

QString StudioPreferences::getProxyServerAddress()
{
    return SystemPreferences::getText(Key::ProxyServerAddress, QStringLiteral(""));
}

void StudioPreferences::setProxyServerAddress(const QString &address)
{
    SystemPreferences::putText(Key::ProxyServerAddress, address);
}

QString StudioPreferences::getProxyServerPort()
{
    return SystemPreferences::getText(Key::ProxyServerPort, QStringLiteral(""));
}

void StudioPreferences::setProxyServerPort(const QString &port)
{
    SystemPreferences::putText(Key::ProxyServerPort, port);
}

QString StudioPreferences::getProxyServerUser()
{
    return SystemPreferences::getText(Key::ProxyServerUser, QStringLiteral(""));
}

void StudioPreferences::setProxyServerUser(const QString &user)
{
    SystemPreferences::putText(Key::ProxyServerUser, user);
}

QString StudioPreferences::getProxyServerPass()
{
    return SystemPreferences::getText(Key::ProxyServerPass, QStringLiteral(""));
}

void StudioPreferences::setProxyServerPass(const QString &password)
{
    SystemPreferences::putText(Key::ProxyServerPass, password);
}

bool StudioPreferences::getWasUserCreatedWithNewRegistrationProcess()
{
    return SystemPreferences::getBoolean(Key::WasUserCreatedWithNewRegistrationProcess, false);
}

void StudioPreferences::setWasUserCreatedWithNewRegistrationProcess(bool created)
{
    SystemPreferences::putText(Key::WasUserCreatedWithNewRegistrationProcess, booleanText(created));
}

int StudioPreferences::getLookNFeelTheme()
{
    return SystemPreferences::getInteger(Key::SystemTheme, 0);
}

void StudioPreferences::setLookNFeelTheme(const QString &theme)
{
    SystemPreferences::putText(Key::SystemTheme, theme);
}

bool StudioPreferences::getShowDigitalProductsTab()
{
    return SystemPreferences::getBoolean(Key::ShowDigitalProductsTab, true);
}

void StudioPreferences::setShowDigitalProductsTab(bool show)
{
    SystemPreferences::putText(Key::ShowDigitalProductsTab, booleanText(show));
}

QString StudioPreferences::getRemoteMountRoot()
{
    return SystemPreferences::getText(Key::RemoteMountRoot, QStringLiteral("/mnt"));
}

void StudioPreferences::setRemoteMountRoot(const QString &folder)
{
    SystemPreferences::putText(Key::RemoteMountRoot, folder);
}

QString ServiceAddresses::getMakerSiteAddress()
{
    return SystemPreferences::getText(Key::MakerSiteAddress, MakerSite);
}

void ServiceAddresses::setMakerSiteAddress(const QString &address)
{
    SystemPreferences::putText(Key::MakerSiteAddress, address);
}

QString ServiceAddresses::getTemplateExportAccount()
{
    return SystemPreferences::getText(Key::TemplateExportAccount, QStringLiteral("6093"));
}

void ServiceAddresses::setTemplateExportAccount(const QString &account)
{
    SystemPreferences::putText(Key::TemplateExportAccount, account);
}

QString ServiceAddresses::getUpdateServiceAddress()
{
    return SystemPreferences::getText(Key::UpdateServiceAddress,
                                      MakerSite + QLatin1String("orvella/updates/"));
}

void ServiceAddresses::setUpdateServiceAddress(const QString &address)
{
    SystemPreferences::putText(Key::UpdateServiceAddress, address);
}

QString ServiceAddresses::getCertificateAuthorityFile()
{
    return SystemPreferences::getText(Key::CertificateAuthorityFile, QStringLiteral(""));
}

void ServiceAddresses::setCertificateAuthorityFile(const QString &file)
{
    SystemPreferences::putText(Key::CertificateAuthorityFile, file);
}

bool ServiceAddresses::getHasUserRunForcedHotFix()
{
    return SystemPreferences::getBoolean(Key::HasUserRunForcedHotFix, false);
}

void ServiceAddresses::setHasUserRunForcedHotFix(bool done)
{
    SystemPreferences::putText(Key::HasUserRunForcedHotFix, booleanText(done));
}

QString ServiceAddresses::getLabApiAddress()
{
    return SystemPreferences::getText(Key::LabApiAddress, MakerSite + QLatin1String("lab_api.php?"));
}

void ServiceAddresses::setLabApiAddress(const QString &address)
{
    SystemPreferences::putText(Key::LabApiAddress, address);
}

QString ServiceAddresses::getStatsApiAddress()
{
    return SystemPreferences::getText(Key::StatsApiAddress, MakerSite + QLatin1String("phov_stats_api.php?"));
}

void ServiceAddresses::setStatsApiAddress(const QString &address)
{
    SystemPreferences::putText(Key::StatsApiAddress, address);
}

QString ServiceAddresses::getLabIpLookupAddress()
{
    return SystemPreferences::getText(Key::LabIpLookupAddress,
                                      MakerSite + QLatin1String("orvella/utils/get_lab_ip.php?"));
}

void ServiceAddresses::setLabIpLookupAddress(const QString &address)
{
    SystemPreferences::putText(Key::LabIpLookupAddress, address);
}

QString ServiceAddresses::getErrorNotificationAddress()
{
    return SystemPreferences::getText(Key::ErrorNotificationAddress,
                   MakerSite + QLatin1String("orvella/utils/error_notification.php"));
}

void ServiceAddresses::setErrorNotificationAddress(const QString &address)
{
    SystemPreferences::putText(Key::ErrorNotificationAddress, address);
}

QString ServiceAddresses::getLabIpRegistrationAddress()
{
    return SystemPreferences::getText(Key::LabIpRegistrationAddress,
                                      MakerSite + QLatin1String("lab/lab_upload.php?"));
}

void ServiceAddresses::setLabIpRegistrationAddress(const QString &address)
{
    SystemPreferences::putText(Key::LabIpRegistrationAddress, address);
}

QString ServiceAddresses::getLabConfigDownloadAddress()
{
    return SystemPreferences::getText(Key::LabConfigDownloadAddress,
                   MakerSite + QLatin1String("orvella/utils/get_config_file.php?"));
}

void ServiceAddresses::setLabConfigDownloadAddress(const QString &address)
{
    SystemPreferences::putText(Key::LabConfigDownloadAddress, address);
}

QString ServiceAddresses::getXmlWebServicesAddress()
{
    return SystemPreferences::getText(Key::XmlWebServicesAddress,
                   MakerSite + QLatin1String("orvella/utils/web_services/xml_web_services.php"));
}

void ServiceAddresses::setXmlWebServicesAddress(const QString &address)
{
    SystemPreferences::putText(Key::XmlWebServicesAddress, address);
}

QString ServiceAddresses::getStorefrontAddress()
{
    return SystemPreferences::getText(Key::StorefrontAddress, MakerSite);
}

void ServiceAddresses::setStorefrontAddress(const QString &address)
{
    SystemPreferences::putText(Key::StorefrontAddress, address);
}

QString ServiceAddresses::getPartnerLabAddress()
{
    return SystemPreferences::getText(Key::PartnerLabAddress, QStringLiteral(""));
}

void ServiceAddresses::setPartnerLabAddress(const QString &address)
{
    SystemPreferences::putText(Key::PartnerLabAddress, address);
}

QString ServiceAddresses::getStorefrontSampleDomain()
{
    return SystemPreferences::getText(Key::StorefrontSampleDomain, QStringLiteral("orvella.example"));
}

void ServiceAddresses::setStorefrontSampleDomain(const QString &domain)
{
    SystemPreferences::putText(Key::StorefrontSampleDomain, domain);
}

QString ServiceAddresses::getStorefrontSupportEmail()
{
    return SystemPreferences::getText(Key::StorefrontSupportEmail, QStringLiteral("support@orvella.example"));
}

void ServiceAddresses::setStorefrontSupportEmail(const QString &address)
{
    SystemPreferences::putText(Key::StorefrontSupportEmail, address);
}

QString ServiceAddresses::getStorefrontHomepagePrefix()
{
    return SystemPreferences::getText(Key::StorefrontHomepagePrefix, QStringLiteral("https://www."));
}

void ServiceAddresses::setStorefrontHomepagePrefix(const QString &prefix)
{
    SystemPreferences::putText(Key::StorefrontHomepagePrefix, prefix);
}

QString ServiceAddresses::getStorefrontHomepageDomain()
{
    return SystemPreferences::getText(Key::StorefrontHomepageDomain, QStringLiteral(".orvella.example"));
}

void ServiceAddresses::setStorefrontHomepageDomain(const QString &suffix)
{
    SystemPreferences::putText(Key::StorefrontHomepageDomain, suffix);
}

QString ServiceAddresses::getInternetProbeSearchAddress()
{
    return SystemPreferences::getText(Key::InternetProbeSearchAddress,
                                      QStringLiteral("https://www.google.com/"));
}

void ServiceAddresses::setInternetProbeSearchAddress(const QString &address)
{
    SystemPreferences::putText(Key::InternetProbeSearchAddress, address);
}

QString ServiceAddresses::getInternetProbeNewsAddress()
{
    return SystemPreferences::getText(Key::InternetProbeNewsAddress,
                                      QStringLiteral("https://www.bbc.com/news"));
}

void ServiceAddresses::setInternetProbeNewsAddress(const QString &address)
{
    SystemPreferences::putText(Key::InternetProbeNewsAddress, address);
}

QString ServiceAddresses::getInternetProbeTechAddress()
{
    return SystemPreferences::getText(Key::InternetProbeTechAddress,
                                      QStringLiteral("https://arstechnica.com/"));
}

void ServiceAddresses::setInternetProbeTechAddress(const QString &address)
{
    SystemPreferences::putText(Key::InternetProbeTechAddress, address);
}

QString ServiceAddresses::getWebServicesKey()
{
    return SystemPreferences::getText(Key::WebServicesKey, QStringLiteral(""));
}

void ServiceAddresses::setWebServicesKey(const QString &key)
{
    SystemPreferences::putText(Key::WebServicesKey, key);
}

QString ServiceAddresses::getManualPasswordResetKey()
{
    return SystemPreferences::getText(Key::ManualPasswordResetKey, QStringLiteral("82730"));
}

void ServiceAddresses::setManualPasswordResetKey(const QString &key)
{
    SystemPreferences::putText(Key::ManualPasswordResetKey, key);
}

QString ServiceAddresses::getManualPasswordResetValue()
{
    return SystemPreferences::getText(Key::ManualPasswordResetValue, QStringLiteral("set16594"));
}

void ServiceAddresses::setManualPasswordResetValue(const QString &value)
{
    SystemPreferences::putText(Key::ManualPasswordResetValue, value);
}

QString ServiceAddresses::getLabOnlyPasswordHash()
{
    // The shipped lab password, hashed.
    return SystemPreferences::getText(Key::LabOnlyPasswordHash,
                   QStringLiteral("pbkdf2-sha256$100000$CB9eCZnSIE5Mww32N+gecQ==$qeLkPBXqpKCzZwFBXkn7gvaOe+nKTFubpmjEWks3Vts="));
}

void ServiceAddresses::setLabOnlyPasswordHash(const QString &hash)
{
    SystemPreferences::putText(Key::LabOnlyPasswordHash, hash);
}

// ---- Composite designer and album ------------------------------------------------------------

bool DesignerSwitches::tdGetDisplayRuler()
{
    return SystemPreferences::getBoolean(Key::Ruler, false);
}

void DesignerSwitches::tdSetDisplayRuler(bool display)
{
    SystemPreferences::putText(Key::Ruler, upperCaseBooleanText(display));
}

bool DesignerSwitches::tdGetDisplayLayerGuides()
{
    return SystemPreferences::getBoolean(Key::LayerGuides, false);
}

void DesignerSwitches::tdSetDisplayLayerGuides(bool display)
{
    SystemPreferences::putText(Key::LayerGuides, upperCaseBooleanText(display));
}

bool DesignerSwitches::tdGetDisplayCustomGuides()
{
    return SystemPreferences::getBoolean(Key::CustomGuides, false);
}

void DesignerSwitches::tdSetDisplayCustomGuides(bool display)
{
    SystemPreferences::putText(Key::CustomGuides, upperCaseBooleanText(display));
}

bool DesignerSwitches::tdGetEnableSnapToGrid()
{
    return SystemPreferences::getBoolean(Key::SnapToGrid, false);
}

void DesignerSwitches::tdSetEnableSnapToGrid(bool enable)
{
    SystemPreferences::putText(Key::SnapToGrid, upperCaseBooleanText(enable));
}

bool DesignerSwitches::tdGetEnableDefaultGuides()
{
    return SystemPreferences::getBoolean(Key::DefaultGuides, false);
}

void DesignerSwitches::tdSetEnableDefaultGuides(bool enable)
{
    SystemPreferences::putText(Key::DefaultGuides, upperCaseBooleanText(enable));
}

bool DesignerSwitches::tdGetInchesSelected()
{
    return SystemPreferences::getBoolean(Key::InchesSelected, false);
}

void DesignerSwitches::tdSetInchesSelected(bool inches)
{
    SystemPreferences::putText(Key::InchesSelected, upperCaseBooleanText(inches));
}

bool DesignerSwitches::tdGetAlignmentVerificationTurnedOn()
{
    return SystemPreferences::getBoolean(Key::AlignmentVerification, false);
}

void DesignerSwitches::tdSetAlignmentVerificationTurnedOn(bool turnedOn)
{
    SystemPreferences::putText(Key::AlignmentVerification, upperCaseBooleanText(turnedOn));
}

double DesignerSwitches::tdGetDefaultGuidesValue()
{
    return SystemPreferences::getDecimal(Key::Value, 0.0);
}

void DesignerSwitches::tdSetDefaultGuidesValue(double value)
{
    SystemPreferences::putText(Key::Value, DoubleFormat::toText(value));
}

int DesignerSwitches::tdGetSnapValue()
{
    return SystemPreferences::getInteger(Key::SnapToGridDefaultValue, 10);
}

void DesignerSwitches::tdSetSnapValue(int tolerance)
{
    SystemPreferences::putText(Key::SnapToGridDefaultValue, QString::number(tolerance));
}

int DesignerSwitches::tdGetPhotoshopDPIValue()
{
    return SystemPreferences::getInteger(Key::DefaultDpi, 250);
}

void DesignerSwitches::tdSetPhotoshopDPIValue(int dpi)
{
    SystemPreferences::putText(Key::DefaultDpi, QString::number(dpi));
}

bool DesignerSwitches::getEnableSnapToGrid()
{
    return SystemPreferences::getBoolean(Key::EnableSnapToGrid, true);
}

void DesignerSwitches::setEnableSnapToGrid(bool enable)
{
    SystemPreferences::putText(Key::EnableSnapToGrid, booleanText(enable));
}

bool DesignerSwitches::getShowTemplateDesignerTools()
{
    return SystemPreferences::getBoolean(Key::ShowTemplateDesignerTools, false);
}

void DesignerSwitches::setShowTemplateDesignerTools(bool show)
{
    SystemPreferences::putText(Key::ShowTemplateDesignerTools, booleanText(show));
}

bool DesignerSwitches::getShowRuler()
{
    return SystemPreferences::getBoolean(Key::ShowRuler, false);
}

void DesignerSwitches::setShowRuler(bool show)
{
    SystemPreferences::putText(Key::ShowRuler, booleanText(show));
}

bool DesignerSwitches::getShowCustomGuideLines()
{
    return SystemPreferences::getBoolean(Key::ShowCustomGuideLines, false);
}

void DesignerSwitches::setShowCustomGuideLines(bool show)
{
    SystemPreferences::putText(Key::ShowCustomGuideLines, booleanText(show));
}

bool DesignerSwitches::getShowLayerGuideLines()
{
    return SystemPreferences::getBoolean(Key::ShowLayerGuideLines, false);
}

void DesignerSwitches::setShowLayerGuideLines(bool show)
{
    SystemPreferences::putText(Key::ShowLayerGuideLines, booleanText(show));
}

bool DesignerSwitches::getInfoAboveAlbumPages()
{
    return SystemPreferences::getBoolean(Key::InfoAboveAlbumPages, true);
}

void DesignerSwitches::setInfoAboveAlbumPages(bool above)
{
    SystemPreferences::putText(Key::InfoAboveAlbumPages, booleanText(above));
}

// ---- Message switches ------------------------------------------------------------------------

bool MessageSwitches::getShowImportCompleteMessage()
{
    return SystemPreferences::getBoolean(Key::ShowImportCompleteMessage, true);
}

void MessageSwitches::setShowImportCompleteMessage(bool show)
{
    SystemPreferences::putText(Key::ShowImportCompleteMessage, booleanText(show));
}

bool MessageSwitches::getShowBWOrderingWarning()
{
    return SystemPreferences::getBoolean(Key::ShowBwOrderingWarning, true);
}

void MessageSwitches::setShowBWOrderingWarning(bool show)
{
    SystemPreferences::putText(Key::ShowBwOrderingWarning, booleanText(show));
}

bool MessageSwitches::getShowNoRotateWarning()
{
    return SystemPreferences::getBoolean(Key::ShowNoRotateWarning, true);
}

void MessageSwitches::setShowNoRotateWarning(bool show)
{
    SystemPreferences::putText(Key::ShowNoRotateWarning, booleanText(show));
    SystemPreferences::saveSystemPreferences();
}

bool MessageSwitches::getShowShadowWarning()
{
    return SystemPreferences::getBoolean(Key::ShowShadowWarning, true);
}

void MessageSwitches::setShowShadowWarning(bool show)
{
    SystemPreferences::putText(Key::ShowShadowWarning, booleanText(show));
    SystemPreferences::saveSystemPreferences();
}

bool MessageSwitches::getShowClientOnlyWarning()
{
    return SystemPreferences::getBoolean(Key::ShowClientOnlyWarningMessage, true);
}

void MessageSwitches::setShowClientOnlyWarning(bool show)
{
    SystemPreferences::putText(Key::ShowClientOnlyWarningMessage, booleanText(show));
}

bool MessageSwitches::getShowClientOnlyInvertMessage()
{
    return SystemPreferences::getBoolean(Key::ShowClientOnlyInvertMessage, true);
}

void MessageSwitches::setShowClientOnlyInvertMessage(bool show)
{
    SystemPreferences::putText(Key::ShowClientOnlyInvertMessage, booleanText(show));
}

bool MessageSwitches::getShowNewLabProductSaveMessage()
{
    return SystemPreferences::getBoolean(Key::ShowNewLabProductSaveMessage, true);
}

void MessageSwitches::setShowNewLabProductSaveMessage(bool show)
{
    SystemPreferences::putText(Key::ShowNewLabProductSaveMessage, booleanText(show));
}

bool MessageSwitches::getShowNewLabProductOrderMessage()
{
    return SystemPreferences::getBoolean(Key::ShowNewLabProductOrderMessage, true);
}

void MessageSwitches::setShowNewLabProductOrderMessage(bool show)
{
    SystemPreferences::putText(Key::ShowNewLabProductOrderMessage, booleanText(show));
}

bool MessageSwitches::getShowCompositeGeneratorInaccurateMessage()
{
    return SystemPreferences::getBoolean(Key::ShowCompositeGeneratorInaccurateMessage, true);
}

void MessageSwitches::setShowCompositeGeneratorInaccurateMessage(bool show)
{
    SystemPreferences::putText(Key::ShowCompositeGeneratorInaccurateMessage, booleanText(show));
}

bool MessageSwitches::getNoNewAlbumReminder()
{
    return SystemPreferences::getBoolean(Key::NoNewAlbumReminder, false);
}

void MessageSwitches::setNoNewAlbumReminder(bool suppress)
{
    SystemPreferences::putText(Key::NoNewAlbumReminder, booleanText(suppress));
}

// ---- Remembered folders ----------------------------------------------------------------------

QString RememberedFolders::getAddImagesDirectory()
{
    return SystemPreferences::getText(Key::AddImagesLastDir, FileUtils::getDesktop());
}

void RememberedFolders::setAddImagesDirectory(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (path.isNull())
        return;
    SystemPreferences::putText(Key::AddImagesLastDir, path);
    SystemPreferences::saveSystemPreferences();
}

QString RememberedFolders::getSavePSDDirectory()
{
    return SystemPreferences::getText(Key::SavePsdLastDir, FileUtils::getDesktop());
}

void RememberedFolders::setSavePSDDirectory(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (path.isNull())
        return;
    SystemPreferences::putText(Key::SavePsdLastDir, path);
    SystemPreferences::saveSystemPreferences();
}

QString RememberedFolders::getOrderfileDirectory()
{
    return SystemPreferences::getText(Key::OrderFileDir, FileUtils::getDesktop());
}

void RememberedFolders::setOrderfileDirectory(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (!path.isNull())
        SystemPreferences::putText(Key::OrderFileDir, path);
}

QString RememberedFolders::getLastTemplateImageDir()
{
    return SystemPreferences::getText(Key::LastTemplateDir, QStringLiteral(""));
}

void RememberedFolders::setLastTemplateImageDir(const QString &folder)
{
    SystemPreferences::loadPrefs();
    if (!folder.isNull())
        SystemPreferences::putText(Key::LastTemplateDir, folder);
}

QString RememberedFolders::getLastMusicDir()
{
    return SystemPreferences::getText(Key::LastMusicDir, QString());
}

void RememberedFolders::setLastMusicDir(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (!path.isNull())
        SystemPreferences::putText(Key::LastMusicDir, path);
}

} // namespace orvella
