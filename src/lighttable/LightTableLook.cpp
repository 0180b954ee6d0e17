/*
 * Copies the viewer and image preferences into members, so that painting and layout read plain
 * values; sizes and colours are read separately.
 */
#include "lighttable/LightTableLook.h"

#include "base/SystemResources.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ViewerPreferences.h"

namespace orvella {

namespace {

constexpr int kCellPadding = 31;

QColor lightTableOpaque(int rgb)
{
    // Fills the alpha byte, so a stored 0x336699 becomes 0xFF336699.
    return QColor::fromRgb(QRgb(rgb) | 0xFF000000u);
}

} // namespace

void LightTableLook::readSizes()
{
    // A thumbnail size of 100 gives 131; until the first call the size is -1.
    m_cellSize = ImagePreferences::getThumbSize() + kCellPadding;
    m_showNames = ViewerPreferences::getLightTableShowNames();
    m_nameToolTip = ViewerPreferences::getLightTableNameToolTips();
}

void LightTableLook::readColours()
{
    m_backgroundColor = lightTableOpaque(ViewerPreferences::getLightTableBackgroundColor());
    m_textColor = lightTableOpaque(ViewerPreferences::getLightTableTextColor());
    m_showShadow = ViewerPreferences::getShowLightTableThumbShadow();
    m_shadowImage = SystemResources::getImageIcon(QStringLiteral("shadow_thumb.png"));
}

} // namespace orvella
