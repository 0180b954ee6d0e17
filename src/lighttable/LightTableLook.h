#pragma once

#include <QColor>
#include <QImage>

namespace orvella {

// How a light table draws its cells, as the settings store gives it: the cell size, whether the
// image names show under the thumbnails and as tool tips, the background and text colours and the
// thumbnail shadow. The cell delegate, the model's tool tips and image drag and drop read it; the
// table reads it again when the Preferences dialog saves.
//
// Owned by its light table (LightTable::look); GUI thread.
class LightTableLook
{
public:
    // Re-reads the cell size and the name and tool-tip switches.
    void readSizes();
    // Re-reads the colours, the shadow switch and the shadow picture.
    void readColours();

    // Row height and column width: thumb-size + 31.
    int getCellSize() const { return m_cellSize; }
    bool getShowNames() const { return m_showNames; }
    bool getNameToolTip() const { return m_nameToolTip; }
    bool getShowShadow() const { return m_showShadow; }
    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getTextColor() const { return m_textColor; }
    // The border of selected cells and the insertion marker: the text colour.
    QColor getSelectionColor() const { return m_textColor; }
    // shadow_thumb.png; null when the picture is missing.
    const QImage &getShadowImage() const { return m_shadowImage; }

private:
    int m_cellSize = -1;
    bool m_showNames = true;
    bool m_nameToolTip = false;
    bool m_showShadow = true;
    QColor m_backgroundColor;
    QColor m_textColor;
    QImage m_shadowImage;
};

} // namespace orvella
