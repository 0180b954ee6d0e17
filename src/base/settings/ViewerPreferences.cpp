/*
 * Reads and writes viewer settings as texts in the store behind SystemPreferences, with one key
 * shared by each getter and its setter. A getter passes its key and default to a typed read; a
 * setter turns its value into text, through booleanText for switches and QString::number for
 * numbers, and hands it on unchecked, so a caller must keep numbers in range. Nothing is cached
 * here. The fit and fade settings of the slide show first ask AppState which settings table is in
 * force, and getter and setter must ask alike, or a value would be written to one table and read
 * from the other.
 */
#include "base/settings/ViewerPreferences.h"

#include "base/AppState.h"
#include "base/PlainText.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/SystemPreferences.h"

namespace orvella {

namespace {

// The colours are negative because an opaque alpha byte of FF sets the sign bit of a 32-bit int:
// 0xFF404040 is 4282400832 unsigned, and 4282400832 - 4294967296 gives -12566464.
const int DefaultLightTableBackground = -12566464; // 0xFF404040
const int DefaultLightTableText = -1;              // 0xFFFFFFFF
const int DefaultCompareBackground = -16777216;    // 0xFF000000

} // namespace

bool ViewerPreferences::getLightTableShowNames()
{
    return SystemPreferences::getBoolean(PreferenceKey::LightTableImageNames, true);
}

// Writes the key that getLightTableShowNames reads; only the method names differ, in their final
// s.
void ViewerPreferences::setLightTableShowName(bool show)
{
    SystemPreferences::putText(PreferenceKey::LightTableImageNames, booleanText(show));
}

bool ViewerPreferences::getLightTableNameToolTips()
{
    return SystemPreferences::getBoolean(PreferenceKey::LightTableToolTipName, false);
}

void ViewerPreferences::setLightTableNameToolTips(bool show)
{
    SystemPreferences::putText(PreferenceKey::LightTableToolTipName, booleanText(show));
}

int ViewerPreferences::getLightTableBackgroundColor()
{
    return SystemPreferences::getInteger(PreferenceKey::LightTableBackgroundColor, DefaultLightTableBackground);
}

void ViewerPreferences::setLightTableBackgroundColor(int argb)
{
    // QString::number writes base 10 with the sign, so opaque 0xFF404040 is stored as "-12566464",
    // the form the getter's integer read expects.
    SystemPreferences::putText(PreferenceKey::LightTableBackgroundColor, QString::number(argb));
}

int ViewerPreferences::getLightTableTextColor()
{
    return SystemPreferences::getInteger(PreferenceKey::LightTableTextColor, DefaultLightTableText);
}

void ViewerPreferences::setLightTableTextColor(int argb)
{
    SystemPreferences::putText(PreferenceKey::LightTableTextColor, QString::number(argb));
}

bool ViewerPreferences::getShowLightTableThumbShadow()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowLightTableThumbShadow, true);
}

void ViewerPreferences::setShowLightTableThumbShadow(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowLightTableThumbShadow, booleanText(show));
}

int ViewerPreferences::getSortByType()
{
    // The fallback is 1 here but 0 for the order below, so the two defaults cannot be merged.
    return SystemPreferences::getInteger(PreferenceKey::SortByType, 1);
}

void ViewerPreferences::setSortByType(int type)
{
    SystemPreferences::putText(PreferenceKey::SortByType, QString::number(type));
}

int ViewerPreferences::getSortByOrder()
{
    return SystemPreferences::getInteger(PreferenceKey::SortByOrder, 0);
}

void ViewerPreferences::setSortByOrder(int order)
{
    SystemPreferences::putText(PreferenceKey::SortByOrder, QString::number(order));
}

bool ViewerPreferences::getCompareCropImage()
{
    return SystemPreferences::getBoolean(PreferenceKey::CompareCropImage, false);
}

void ViewerPreferences::setCompareCropImage(bool crop)
{
    SystemPreferences::putText(PreferenceKey::CompareCropImage, booleanText(crop));
}

int ViewerPreferences::getCompareImagesBackgroundColor()
{
    return SystemPreferences::getInteger(PreferenceKey::CompareImagesBackgroundColor, DefaultCompareBackground);
}

void ViewerPreferences::setCompareImagesBackgroundColor(int argb)
{
    SystemPreferences::putText(PreferenceKey::CompareImagesBackgroundColor, QString::number(argb));
}

bool ViewerPreferences::getCompareImagesShowToolsToStart()
{
    return SystemPreferences::getBoolean(PreferenceKey::CompareImagesShowToolsToStart, true);
}

void ViewerPreferences::setCompareImagesShowToolsToStart(bool show)
{
    SystemPreferences::putText(PreferenceKey::CompareImagesShowToolsToStart, booleanText(show));
}

int ViewerPreferences::getSlideShowTime()
{
    return SystemPreferences::getInteger(PreferenceKey::SlideShowTime, 3);
}

void ViewerPreferences::setSlideShowTime(int seconds)
{
    SystemPreferences::putText(PreferenceKey::SlideShowTime, QString::number(seconds));
}

bool ViewerPreferences::getSlideShowFitImage()
{
    // Loaded by hand before the branch, because the projection branch does not pass through a
    // SystemPreferences read.
    SystemPreferences::loadPrefs();
    if (AppState::isProjectionIntegrated())
        return ProjectionPreferences::getSlideShowFitImage();
    // This default counts only while projection is not integrated. With nothing stored, turning
    // integration on therefore changes the answer from false to true.
    return SystemPreferences::getBoolean(PreferenceKey::SlideShowFitImage, false);
}

void ViewerPreferences::setSlideShowFitImage(bool fit)
{
    SystemPreferences::loadPrefs();
    // The value goes to one table only, so the other keeps its earlier value and shows it again
    // once the integration state changes.
    if (AppState::isProjectionIntegrated())
        ProjectionPreferences::setSlideShowFitImage(fit);
    else
        SystemPreferences::putText(PreferenceKey::SlideShowFitImage, booleanText(fit));
}

QString ViewerPreferences::getSlideShowFade()
{
    SystemPreferences::loadPrefs();
    if (AppState::isProjectionIntegrated())
        return ProjectionPreferences::getSlideShowFade();
    // The transition is kept as a plain text and returned without a check against known names.
    return SystemPreferences::getText(PreferenceKey::SlideShowFade, QStringLiteral("fade-next-image"));
}

void ViewerPreferences::setSlideShowFade(const QString &transition)
{
    SystemPreferences::loadPrefs();
    // Only a null QString stops here. An empty but non-null one passes and is stored, replacing
    // the earlier transition.
    if (transition.isNull())
        return;
    if (AppState::isProjectionIntegrated())
        ProjectionPreferences::setSlideShowFade(transition);
    else
        SystemPreferences::putText(PreferenceKey::SlideShowFade, transition);
}

bool ViewerPreferences::getSlideShowCropImage()
{
    return SystemPreferences::getBoolean(PreferenceKey::SlideShowCropImage, false);
}

void ViewerPreferences::setSlideShowCropImage(bool crop)
{
    SystemPreferences::putText(PreferenceKey::SlideShowCropImage, booleanText(crop));
}

// The key holds a boolean text despite its name: true means random order, and an absent key means
// not random.
bool ViewerPreferences::getIsMusicOrderRandom()
{
    return SystemPreferences::getBoolean(PreferenceKey::MusicPlayOrder, false);
}

void ViewerPreferences::setIsMusicOrderRandom(bool random)
{
    SystemPreferences::putText(PreferenceKey::MusicPlayOrder, booleanText(random));
}

int ViewerPreferences::getVolumeDefault()
{
    // Half-way value for a volume never set; a stored number comes back as it is, without
    // clamping.
    return SystemPreferences::getInteger(PreferenceKey::DefaultVolume, 50);
}

void ViewerPreferences::setVolumeDefault(int volume)
{
    SystemPreferences::putText(PreferenceKey::DefaultVolume, QString::number(volume));
}

bool ViewerPreferences::getAreControlsHidden()
{
    return SystemPreferences::getBoolean(PreferenceKey::HideControls, false);
}

void ViewerPreferences::setAreControlsHidden(bool hidden)
{
    SystemPreferences::putText(PreferenceKey::HideControls, booleanText(hidden));
}

} // namespace orvella
