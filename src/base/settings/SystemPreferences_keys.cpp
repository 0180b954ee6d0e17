/*
 * Ties each scalar setting's key to a function that gives its current value as text, and so
 * decides which scalars the preferences file holds and in what order. One static table feeds both
 * methods: scalarKeys lists the keys, which the load looks up in the document and toXml walks to
 * write it, and scalarKeyText finds the function for one key and runs it. Small templates turn
 * getters of different return types into functions of one shape, so that they fit in the same
 * table. The values themselves stay in the settings store; here there are just keys and function
 * addresses, fixed once built.
 */
#include "base/settings/SystemPreferences.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/ViewerPreferences.h"

#include "base/DoubleFormat.h"
#include "base/PlainText.h"
#include "base/settings/PreferenceKeys.h"

#include <QHash>

#include <vector>

namespace orvella {

namespace {

// The getter is a template argument, not a run-time one, so each getter yields a separate function
// without parameters whose address fits ScalarKey::text. Only a function returning bool is
// accepted: naming an int getter here does not compile, which catches a row that picks the wrong
// template. The three templates below follow the same pattern for their own types.
template<bool (*Getter)()> QString booleanKeyText()
{
    return booleanText(Getter());
}

// QString::number writes plain base 10 without grouping, so 1200 becomes "1200" and -5 becomes
// "-5". That is the form getInteger reads back, an optional sign followed by digits; a text with
// separators or surrounding blanks would turn into the default at the next load.
template<int (*Getter)()> QString integerKeyText()
{
    return QString::number(Getter());
}

template<double (*Getter)()> QString decimalKeyText()
{
    return DoubleFormat::toText(Getter());
}

// The text goes through orEmpty before it reaches the document, because null has a meaning of its
// own in this store: putText takes it as removal and readScalars as a missing value.
template<QString (*Getter)()> QString plainKeyText()
{
    return orEmpty(Getter());
}

// One row of the table below. The compiler checks the shape of the function but not that it
// belongs to the key: a getter of another setting with the same return type would compile and save
// that setting's value under this key.
struct ScalarKey
{
    QString key;
    // A plain function pointer without state: the value is fetched when the function is called,
    // not when the row is built, so a save sees the settings as they are at that moment.
    QString (*text)();
};

// Every scalar key in the order of the file, each with its value as the file holds it. The
// program's own keys follow the 82 keys of the file format; later keys are appended at the end.
const std::vector<ScalarKey> &scalarKeyTable()
{
    // Built at the first call and unchanged afterwards, so the returned reference stays valid and
    // threads may read it without a lock. Building it takes addresses and runs no getter; this
    // matters because loadPrefs asks for the keys while it holds loadMutex, and a getter that
    // reads a setting at that point would try to load again. A new scalar needs a row here to be
    // both loaded and saved; without one it lives in memory alone. Keys must be unique, since
    // scalarKeys would list a repeated one twice while scalarKeyText would know just the later
    // row.
    static const std::vector<ScalarKey> table = {
        {PreferenceKey::LightTableImageNames, &booleanKeyText<&ViewerPreferences::getLightTableShowNames>},
        {PreferenceKey::LightTableToolTipName, &booleanKeyText<&ViewerPreferences::getLightTableNameToolTips>},
        {PreferenceKey::LowResResolution, &decimalKeyText<&ImagePreferences::getLowResResolution>},
        {PreferenceKey::LowResSize, &integerKeyText<&ImagePreferences::getLowResSize>},
        {PreferenceKey::ThumbResolution, &decimalKeyText<&ImagePreferences::getThumbResolution>},
        {PreferenceKey::ThumbSize, &integerKeyText<&ImagePreferences::getThumbSize>},
        {PreferenceKey::SlideShowFitImage, &booleanKeyText<&ViewerPreferences::getSlideShowFitImage>},
        {PreferenceKey::SlideShowTime, &integerKeyText<&ViewerPreferences::getSlideShowTime>},
        {PreferenceKey::SlideShowCropImage, &booleanKeyText<&ViewerPreferences::getSlideShowCropImage>},
        {PreferenceKey::CompareCropImage, &booleanKeyText<&ViewerPreferences::getCompareCropImage>},
        {PreferenceKey::AddImagesLastDir, &plainKeyText<&RememberedFolders::getAddImagesDirectory>},
        {PreferenceKey::SavePsdLastDir, &plainKeyText<&RememberedFolders::getSavePSDDirectory>},
        {PreferenceKey::OrderFileDir, &plainKeyText<&RememberedFolders::getOrderfileDirectory>},
        {PreferenceKey::AccountNumber, &plainKeyText<&StudioPreferences::getUserAccountNumber>},
        {PreferenceKey::EmailAddress, &plainKeyText<&StudioPreferences::getUserEmail>},
        {PreferenceKey::PhoneNumber, &plainKeyText<&StudioPreferences::getUserPhoneNumber>},
        {PreferenceKey::StudioContactName, &plainKeyText<&StudioPreferences::getUserStudioContactName>},
        {PreferenceKey::StudioName, &plainKeyText<&StudioPreferences::getUserStudioName>},
        {PreferenceKey::SlideShowFade, &plainKeyText<&ViewerPreferences::getSlideShowFade>},
        {PreferenceKey::FastScaling, &booleanKeyText<&ImagePreferences::getUseFastScaling>},
        {PreferenceKey::EditOrderImageList, &booleanKeyText<&ImagePreferences::getShowAllImagesInEditOrder>},
        {PreferenceKey::ShowNoRotateWarning, &booleanKeyText<&MessageSwitches::getShowNoRotateWarning>},
        {PreferenceKey::ExternalEditorPath, &plainKeyText<&ImagePreferences::getExternalEditorPath>},
        {PreferenceKey::DefaultCropSetAr, &decimalKeyText<&ImagePreferences::getDefaultCropSetAR>},
        {PreferenceKey::LastSelectedLab, &plainKeyText<&StudioPreferences::getLastSelectedLab>},
        {PreferenceKey::ShowBwOrderingWarning, &booleanKeyText<&MessageSwitches::getShowBWOrderingWarning>},
        {PreferenceKey::WorkingWithLowRes, &booleanKeyText<&StudioPreferences::getWorkingWithLowRes>},
        {PreferenceKey::ShowTemplateDesignerTools, &booleanKeyText<&DesignerSwitches::getShowTemplateDesignerTools>},
        {PreferenceKey::OutputToQuillEx, &booleanKeyText<&StudioPreferences::getOutputToQuillEx>},
        {PreferenceKey::LastTemplateDir, &plainKeyText<&RememberedFolders::getLastTemplateImageDir>},
        {PreferenceKey::EnableServer, &booleanKeyText<&StudioPreferences::isServerEnabled>},
        {PreferenceKey::DefaultCAutoCropMask, &integerKeyText<&ImagePreferences::getCAutoCropMask>},
        {PreferenceKey::PreferOrderedCropMask, &booleanKeyText<&ImagePreferences::getPreferOrderedCropMask>},
        {PreferenceKey::PreferAlbumCropMask, &booleanKeyText<&ImagePreferences::getPreferAlbumCropMask>},
        {PreferenceKey::InfoAboveAlbumPages, &booleanKeyText<&DesignerSwitches::getInfoAboveAlbumPages>},
        {PreferenceKey::ImportSpeed, &integerKeyText<&ImagePreferences::getImportSpeed>},
        {PreferenceKey::SortByOrder, &integerKeyText<&ViewerPreferences::getSortByOrder>},
        {PreferenceKey::SortByType, &integerKeyText<&ViewerPreferences::getSortByType>},
        {PreferenceKey::RotateOnImport, &booleanKeyText<&ImagePreferences::getRotateOnImport>},
        {PreferenceKey::ShowImportCompleteMessage, &booleanKeyText<&MessageSwitches::getShowImportCompleteMessage>},
        {PreferenceKey::EnableSnapToGrid, &booleanKeyText<&DesignerSwitches::getEnableSnapToGrid>},
        {PreferenceKey::CheckRes, &booleanKeyText<&ImagePreferences::getCheckRes>},
        {PreferenceKey::CompareImagesBackgroundColor,
         &integerKeyText<&ViewerPreferences::getCompareImagesBackgroundColor>},
        {PreferenceKey::UseOldStyleCropSettings, &booleanKeyText<&ImagePreferences::getUseOldStyleCropSettings>},
        {PreferenceKey::Ruler, &booleanKeyText<&DesignerSwitches::tdGetDisplayRuler>},
        {PreferenceKey::LayerGuides, &booleanKeyText<&DesignerSwitches::tdGetDisplayLayerGuides>},
        {PreferenceKey::CustomGuides, &booleanKeyText<&DesignerSwitches::tdGetDisplayCustomGuides>},
        {PreferenceKey::SnapToGrid, &booleanKeyText<&DesignerSwitches::tdGetEnableSnapToGrid>},
        {PreferenceKey::DefaultGuides, &booleanKeyText<&DesignerSwitches::tdGetEnableDefaultGuides>},
        {PreferenceKey::InchesSelected, &booleanKeyText<&DesignerSwitches::tdGetInchesSelected>},
        {PreferenceKey::AlignmentVerification, &booleanKeyText<&DesignerSwitches::tdGetAlignmentVerificationTurnedOn>},
        {PreferenceKey::Value, &decimalKeyText<&DesignerSwitches::tdGetDefaultGuidesValue>},
        {PreferenceKey::SnapToGridDefaultValue, &integerKeyText<&DesignerSwitches::tdGetSnapValue>},
        {PreferenceKey::DefaultDpi, &integerKeyText<&DesignerSwitches::tdGetPhotoshopDPIValue>},
        {PreferenceKey::ShowShadowWarning, &booleanKeyText<&MessageSwitches::getShowShadowWarning>},
        {PreferenceKey::ShowCustomGuideLines, &booleanKeyText<&DesignerSwitches::getShowCustomGuideLines>},
        {PreferenceKey::ShowLayerGuideLines, &booleanKeyText<&DesignerSwitches::getShowLayerGuideLines>},
        {PreferenceKey::ShowRuler, &booleanKeyText<&DesignerSwitches::getShowRuler>},
        {PreferenceKey::SystemTheme, &integerKeyText<&StudioPreferences::getLookNFeelTheme>},
        {PreferenceKey::LastMusicDir, &plainKeyText<&RememberedFolders::getLastMusicDir>},
        {PreferenceKey::MusicPlayOrder, &booleanKeyText<&ViewerPreferences::getIsMusicOrderRandom>},
        {PreferenceKey::DefaultVolume, &integerKeyText<&ViewerPreferences::getVolumeDefault>},
        {PreferenceKey::HideControls, &booleanKeyText<&ViewerPreferences::getAreControlsHidden>},
        {PreferenceKey::ShowPricing, &booleanKeyText<&StudioPreferences::getIsEditOrderPricingVisible>},
        {PreferenceKey::NoNewAlbumReminder, &booleanKeyText<&MessageSwitches::getNoNewAlbumReminder>},
        {PreferenceKey::SortOptionCurrentlySelected, &plainKeyText<&StudioPreferences::getSortOptionCurrentlySelected>},
        {PreferenceKey::ShowNewLabProductOrderMessage,
         &booleanKeyText<&MessageSwitches::getShowNewLabProductOrderMessage>},
        {PreferenceKey::ShowNewLabProductSaveMessage,
         &booleanKeyText<&MessageSwitches::getShowNewLabProductSaveMessage>},
        {PreferenceKey::ShowClientOnlyWarningMessage, &booleanKeyText<&MessageSwitches::getShowClientOnlyWarning>},
        {PreferenceKey::ShowClientOnlyInvertMessage, &booleanKeyText<&MessageSwitches::getShowClientOnlyInvertMessage>},
        {PreferenceKey::ShowDigitalProductsTab, &booleanKeyText<&StudioPreferences::getShowDigitalProductsTab>},
        {PreferenceKey::LightTableBackgroundColor, &integerKeyText<&ViewerPreferences::getLightTableBackgroundColor>},
        {PreferenceKey::LightTableTextColor, &integerKeyText<&ViewerPreferences::getLightTableTextColor>},
        {PreferenceKey::ShowLightTableThumbShadow, &booleanKeyText<&ViewerPreferences::getShowLightTableThumbShadow>},
        {PreferenceKey::CompareImagesShowToolsToStart,
         &booleanKeyText<&ViewerPreferences::getCompareImagesShowToolsToStart>},
        {PreferenceKey::ShowCompositeGeneratorInaccurateMessage,
         &booleanKeyText<&MessageSwitches::getShowCompositeGeneratorInaccurateMessage>},
        {PreferenceKey::OnlyShowLocalProjects, &booleanKeyText<&ImagePreferences::getOnlyLocalProjects>},
        {PreferenceKey::ProxyServerAddress, &plainKeyText<&StudioPreferences::getProxyServerAddress>},
        {PreferenceKey::ProxyServerPort, &plainKeyText<&StudioPreferences::getProxyServerPort>},
        {PreferenceKey::ProxyServerUser, &plainKeyText<&StudioPreferences::getProxyServerUser>},
        {PreferenceKey::ProxyServerPass, &plainKeyText<&StudioPreferences::getProxyServerPass>},
        {PreferenceKey::WasUserCreatedWithNewRegistrationProcess,
         &booleanKeyText<&StudioPreferences::getWasUserCreatedWithNewRegistrationProcess>},

        {PreferenceKey::RemoteMountRoot, &plainKeyText<&StudioPreferences::getRemoteMountRoot>},
        {PreferenceKey::MakerSiteAddress, &plainKeyText<&ServiceAddresses::getMakerSiteAddress>},
        {PreferenceKey::TemplateExportAccount, &plainKeyText<&ServiceAddresses::getTemplateExportAccount>},
        {PreferenceKey::LabApiAddress, &plainKeyText<&ServiceAddresses::getLabApiAddress>},
        {PreferenceKey::StatsApiAddress, &plainKeyText<&ServiceAddresses::getStatsApiAddress>},
        {PreferenceKey::LabIpLookupAddress, &plainKeyText<&ServiceAddresses::getLabIpLookupAddress>},
        {PreferenceKey::ErrorNotificationAddress, &plainKeyText<&ServiceAddresses::getErrorNotificationAddress>},
        {PreferenceKey::LabIpRegistrationAddress, &plainKeyText<&ServiceAddresses::getLabIpRegistrationAddress>},
        {PreferenceKey::LabConfigDownloadAddress, &plainKeyText<&ServiceAddresses::getLabConfigDownloadAddress>},
        {PreferenceKey::XmlWebServicesAddress, &plainKeyText<&ServiceAddresses::getXmlWebServicesAddress>},
        {PreferenceKey::StorefrontAddress, &plainKeyText<&ServiceAddresses::getStorefrontAddress>},
        {PreferenceKey::StorefrontSampleDomain, &plainKeyText<&ServiceAddresses::getStorefrontSampleDomain>},
        {PreferenceKey::StorefrontSupportEmail, &plainKeyText<&ServiceAddresses::getStorefrontSupportEmail>},
        {PreferenceKey::StorefrontHomepagePrefix, &plainKeyText<&ServiceAddresses::getStorefrontHomepagePrefix>},
        {PreferenceKey::StorefrontHomepageDomain, &plainKeyText<&ServiceAddresses::getStorefrontHomepageDomain>},
        {PreferenceKey::InternetProbeSearchAddress, &plainKeyText<&ServiceAddresses::getInternetProbeSearchAddress>},
        {PreferenceKey::InternetProbeNewsAddress, &plainKeyText<&ServiceAddresses::getInternetProbeNewsAddress>},
        {PreferenceKey::InternetProbeTechAddress, &plainKeyText<&ServiceAddresses::getInternetProbeTechAddress>},
        {PreferenceKey::WebServicesKey, &plainKeyText<&ServiceAddresses::getWebServicesKey>},
        {PreferenceKey::UpdateServiceAddress, &plainKeyText<&ServiceAddresses::getUpdateServiceAddress>},
        {PreferenceKey::PartnerLabAddress, &plainKeyText<&ServiceAddresses::getPartnerLabAddress>},
        {PreferenceKey::CertificateAuthorityFile, &plainKeyText<&ServiceAddresses::getCertificateAuthorityFile>},
        {PreferenceKey::HasUserRunForcedHotFix, &booleanKeyText<&ServiceAddresses::getHasUserRunForcedHotFix>},
        {PreferenceKey::DecodeMegapixelLimit, &integerKeyText<&ImagePreferences::getDecodeMegapixelLimit>},
        {PreferenceKey::ManualPasswordResetKey, &plainKeyText<&ServiceAddresses::getManualPasswordResetKey>},
        {PreferenceKey::ManualPasswordResetValue, &plainKeyText<&ServiceAddresses::getManualPasswordResetValue>},
        {PreferenceKey::LabOnlyPasswordHash, &plainKeyText<&ServiceAddresses::getLabOnlyPasswordHash>},
    };
    return table;
}

} // namespace

// The order of this list is the order in which toXml writes the scalar elements. The proxy
// password has to be in it although toXml does not ask scalarKeyText for it: its place in the list
// is what makes the load look for it and the save hand it to the credential store.
const QStringList &SystemPreferences::scalarKeys()
{
    // The lambda is called on the spot and runs once, at the first call, so the list can be const
    // and later calls return the same object.
    static const QStringList keys = [] {
        QStringList names;
        for (const ScalarKey &entry : scalarKeyTable())
            names.append(entry.key);
        return names;
    }();
    return keys;
}

// Runs the setting's getter, which reads the table under its own lock and may trigger the first
// load. It must therefore not be called with tableMutex held. Because the getter supplies
// defaults, a save also writes settings nobody has changed: an absent key gives its default text,
// not an empty one.
QString SystemPreferences::scalarKeyText(const QString &key)
{
    // An index over the rows, since toXml asks for nearly every key in turn. Scanning the table
    // each time would take up to 5050 comparisons for 100 keys (1 + 2 + ... + 100), against one
    // hash lookup per key. The hash has no useful order, which does no harm because the order
    // comes from scalarKeys.
    static const QHash<QString, QString (*)()> byKey = [] {
        QHash<QString, QString (*)()> table;
        for (const ScalarKey &entry : scalarKeyTable())
            table.insert(entry.key, entry.text);
        return table;
    }();
    // For an unknown key, value() gives a default-constructed pointer, which is null, and adds
    // nothing to the hash.
    const auto text = byKey.value(key);
    // Keys taken from scalarKeys cannot fail here, as both come from the same table. Another key
    // stops a debug build; where Q_ASSERT is compiled out, the test in the return keeps the null
    // pointer from being called and gives a null text.
    Q_ASSERT(text);
    return text ? text() : QString();
}

} // namespace orvella
