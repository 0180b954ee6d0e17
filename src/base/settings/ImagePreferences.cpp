/*
 * Maps image, import and crop settings to text entries in the shared SystemPreferences store,
 * which holds all the state. A getter names a key and passes the default to a typed read; its
 * setter turns the value into text and puts it under the same key, without checking its range.
 * Three getters do more than that: the low-res size may store its own default, the decode limit
 * rejects small numbers, and the auto-crop choice takes its default from another setting.
 */
#include "base/settings/ImagePreferences.h"

#include "base/DoubleFormat.h"
#include "base/PlainText.h"
#include "base/SystemUtils.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/SystemPreferences.h"

#include <algorithm>
#include <limits>

namespace orvella {

int ImagePreferences::getThumbSize()
{
    return SystemPreferences::getInteger(PreferenceKey::ThumbSize, 125);
}

void ImagePreferences::setThumbSize(int size)
{
    SystemPreferences::putText(PreferenceKey::ThumbSize, QString::number(size));
}

double ImagePreferences::getThumbResolution()
{
    return SystemPreferences::getDecimal(PreferenceKey::ThumbResolution, 0.9);
}

void ImagePreferences::setThumbResolution(double quality)
{
    // The three decimal setters share DoubleFormat, so the text form of a decimal is decided in
    // one place.
    SystemPreferences::putText(PreferenceKey::ThumbResolution, DoubleFormat::toText(quality));
}

int ImagePreferences::getLowResSize()
{
    // An absent key is handled apart from a bad value because this branch stores the size it works
    // out. Later calls then find the key and keep that size, even if the screen changes.
    if (!SystemPreferences::hasKey(PreferenceKey::LowResSize)) {
        const int size = getLowResDefaultSize();
        setLowResSize(size);
        return size;
    }
    // The screen is asked only when the stored text is not a number: image import calls this from
    // worker threads.
    constexpr int notANumber = std::numeric_limits<int>::min();
    // The lowest int serves as the default passed in, so getting it back means the text did not
    // parse. A plain default such as 750 could not be told from a stored 750.
    const int stored = SystemPreferences::getInteger(PreferenceKey::LowResSize, notANumber);
    // The fallback is returned but not stored here, so the unparsable text stays until
    // setLowResSize replaces it.
    return stored != notANumber ? stored : getLowResDefaultSize();
}

void ImagePreferences::setLowResSize(int size)
{
    SystemPreferences::putText(PreferenceKey::LowResSize, QString::number(size));
}

// Asks for the screen's size on every call, so the result can change between calls; getLowResSize
// gives the steadier value.
int ImagePreferences::getLowResDefaultSize()
{
    return lowResSizeForScreen(SystemUtils::getScreenDimension());
}

int ImagePreferences::lowResSizeForScreen(QSize screen)
{
    // A 1920x1080 screen gives 1080 - 100 = 980. 1366x768 gives 668, raised to 750, and 3840x2160
    // gives 2060, lowered to 1200.
    return std::clamp(std::min(screen.width(), screen.height()) - 100, 750, 1200);
}

double ImagePreferences::getLowResResolution()
{
    return SystemPreferences::getDecimal(PreferenceKey::LowResResolution, 0.9);
}

void ImagePreferences::setLowResResolution(double quality)
{
    SystemPreferences::putText(PreferenceKey::LowResResolution, DoubleFormat::toText(quality));
}

bool ImagePreferences::getUseFastScaling()
{
    return SystemPreferences::getBoolean(PreferenceKey::FastScaling, true);
}

void ImagePreferences::setUseFastScaling(bool fast)
{
    SystemPreferences::putText(PreferenceKey::FastScaling, booleanText(fast));
}

bool ImagePreferences::getRotateOnImport()
{
    return SystemPreferences::getBoolean(PreferenceKey::RotateOnImport, true);
}

void ImagePreferences::setRotateOnImport(bool rotate)
{
    SystemPreferences::putText(PreferenceKey::RotateOnImport, booleanText(rotate));
}

int ImagePreferences::getDecodeMegapixelLimit()
{
    constexpr int defaultLimit = 250;
    const int stored = SystemPreferences::getInteger(PreferenceKey::DecodeMegapixelLimit, defaultLimit);
    // The bound is applied on reading because the setter stores any number: after setting 0, this
    // returns 250, while 1 is kept. There is no upper bound.
    return stored >= 1 ? stored : defaultLimit;
}

void ImagePreferences::setDecodeMegapixelLimit(int megapixels)
{
    SystemPreferences::putText(PreferenceKey::DecodeMegapixelLimit, QString::number(megapixels));
}

bool ImagePreferences::getCheckRes()
{
    return SystemPreferences::getBoolean(PreferenceKey::CheckRes, true);
}

void ImagePreferences::setCheckRes(bool check)
{
    SystemPreferences::putText(PreferenceKey::CheckRes, booleanText(check));
}

int ImagePreferences::getImportSpeed()
{
    return SystemPreferences::getInteger(PreferenceKey::ImportSpeed, 1);
}

void ImagePreferences::setImportSpeed(int speed)
{
    SystemPreferences::putText(PreferenceKey::ImportSpeed, QString::number(speed));
}

bool ImagePreferences::getOnlyLocalProjects()
{
    return SystemPreferences::getBoolean(PreferenceKey::OnlyShowLocalProjects, false);
}

void ImagePreferences::setOnlyLocalProjects(bool onlyLocal)
{
    SystemPreferences::putText(PreferenceKey::OnlyShowLocalProjects, booleanText(onlyLocal));
}

QString ImagePreferences::getExternalEditorPath()
{
    return SystemPreferences::getText(PreferenceKey::ExternalEditorPath, QStringLiteral(""));
}

void ImagePreferences::setExternalEditorPath(const QString &path)
{
    // Loads explicitly because a null path skips putText, and the store is to be loaded in that
    // case too.
    SystemPreferences::loadPrefs();
    // Tests for null, not empty: an empty path that is not null replaces the stored one.
    if (!path.isNull())
        SystemPreferences::putText(PreferenceKey::ExternalEditorPath, path);
}

double ImagePreferences::getDefaultCropSetAR()
{
    // The default of -1.0 cannot be a real aspect ratio, so a caller can tell that none was
    // chosen.
    return SystemPreferences::getDecimal(PreferenceKey::DefaultCropSetAr, -1.0);
}

void ImagePreferences::setDefaultCropSetAR(double aspectRatio)
{
    SystemPreferences::putText(PreferenceKey::DefaultCropSetAr, DoubleFormat::toText(aspectRatio));
}

int ImagePreferences::getCAutoCropMask()
{
    // The old-style switch affects only the fallback. With the switch on and 1 stored, the result
    // is 1; with nothing stored, it is -1.
    const int fallback = getUseOldStyleCropSettings() ? -1 : 0;
    return SystemPreferences::getInteger(PreferenceKey::DefaultCAutoCropMask, fallback);
}

void ImagePreferences::setCAutoCropMask(int choice)
{
    SystemPreferences::putText(PreferenceKey::DefaultCAutoCropMask, QString::number(choice));
}

bool ImagePreferences::getUseOldStyleCropSettings()
{
    return SystemPreferences::getBoolean(PreferenceKey::UseOldStyleCropSettings, false);
}

void ImagePreferences::setUseOldStyleCropSettings(bool oldStyle)
{
    // Keeps this key's upper-case form; booleanText would change the text that is stored.
    SystemPreferences::putText(PreferenceKey::UseOldStyleCropSettings, upperCaseBooleanText(oldStyle));
}

bool ImagePreferences::getPreferOrderedCropMask()
{
    return SystemPreferences::getBoolean(PreferenceKey::PreferOrderedCropMask, true);
}

void ImagePreferences::setPreferOrderedCropMask(bool prefer)
{
    SystemPreferences::putText(PreferenceKey::PreferOrderedCropMask, upperCaseBooleanText(prefer));
}

bool ImagePreferences::getPreferAlbumCropMask()
{
    return SystemPreferences::getBoolean(PreferenceKey::PreferAlbumCropMask, false);
}

void ImagePreferences::setPreferAlbumCropMask(bool prefer)
{
    SystemPreferences::putText(PreferenceKey::PreferAlbumCropMask, upperCaseBooleanText(prefer));
}

bool ImagePreferences::getShowAllImagesInEditOrder()
{
    return SystemPreferences::getBoolean(PreferenceKey::EditOrderImageList, false);
}

void ImagePreferences::setShowAllImagesInEditOrder(bool groupOnly)
{
    // The flag is stored as passed, not inverted, and the getter returns it in the same sense.
    SystemPreferences::putText(PreferenceKey::EditOrderImageList, booleanText(groupOnly));
}

} // namespace orvella
