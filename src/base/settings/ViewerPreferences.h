#pragma once

#include <QString>

namespace orvella {

// The settings of the light table, the compare view and the slide show. Colours are packed ARGB
// values read and stored as signed 32-bit decimal texts.
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class ViewerPreferences
{
public:
    ViewerPreferences() = delete;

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
};

} // namespace orvella
