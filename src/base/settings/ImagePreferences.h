#pragma once

#include <QSize>
#include <QString>

namespace orvella {

// The settings of images, their import and their crop masks.
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class ImagePreferences
{
public:
    ImagePreferences() = delete;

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
};

} // namespace orvella
