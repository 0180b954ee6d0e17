#pragma once

#include "canvas/ImageArea.h"

#include <QFont>

#include <vector>

class QWidget;

namespace orvella {

class TextLayer;

// The content of a text layer: a text with its font, size, style, colour, alignment and an
// optional outline along the glyphs. It paints the text into the layer's pixel rectangle, keeps the
// layer fitted to the text, renders the text at 250 pixels per inch of the page into a colour file
// and a grey mask file, and stores its settings inside the layer's element. The font size is
// relative to the layer's pixel height: whenever a new height is learnt the size follows it.
// Lines are laid out with QTextLayout, in fonts fontconfig finds, and drawn as glyph outlines.
// It holds no photograph.
//
// Threads: as ImageArea; the canvas's thread only.
class TextImage : public ImageArea
{
public:
    static constexpr int PLAIN = 0;
    static constexpr int BOLD = 1;
    static constexpr int ITALIC = 2;
    static constexpr int BOLD_ITALIC = 3;
    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_CENTER = 1;
    static constexpr int ALIGN_RIGHT = 2;

    // The font description handed to the text engine, rebuilt by updateString.
    struct Attributes
    {
        QColor foreground;
        QString family;
        float size = 0.0f;
        bool italic = false;
        bool bold = false;
    };

    // A new text for the layer (not owned), fitted to it; parent (not owned, may be null) owns
    // the editor and the warnings. With openEditor the editor opens at once through the views.
    TextImage(QWidget *parent, TextLayer *layer, bool openEditor);
    // From a text layer's element, whose pixel rectangle the layer has already read; fails
    // without a Text child.
    static IoResult<std::unique_ptr<TextImage>>
    fromXml(QWidget *parent, const pugi::xml_node &layerElement, TextLayer *layer);

    // Writes Text, TextMaskFile and Border into the layer's element.
    void appendXML(pugi::xml_node layerElement, bool identity, bool imageData) const override;

    TextLayer *getTextLayer() const { return m_textLayer; }
    // The bounds of the text outline.
    QRectF getArea() const override;
    // The layer's pixel rectangle; turned, the bounds of that rectangle grown by the outline width.
    QRectF getImageLocation(bool withRotation = true) const override;

    // ---- Settings: the setters only store; updateString then refits ------------------------
    const QString &getText() const { return m_text; }
    // The empty text is stored as one space.
    void setText(const QString &text);
    const QString &getFontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &family) { m_fontFamily = family; }
    int getStyle() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    float getFontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    const QColor &getColor() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    int getTextAlignment() const { return m_alignment; }
    void setTextAlignment(int alignment) { m_alignment = alignment; }
    bool getAntialias() const { return m_antialias; }
    void setAntialias(bool antialias) { m_antialias = antialias; }
    double getXOffset() const { return m_xOffset; }
    double getYOffset() const { return m_yOffset; }
    // Stores the inset in pixels as fractions of the canvas's pixel size.
    void setTextOffset(double xPixels, double yPixels);
    const Attributes &getAttributeMap() const { return m_attributes; }
    QFont getFont() const;

    // ---- Fitting -----------------------------------------------------------------------------
    // Rebuilds the font description, then refits.
    void updateString();
    // Resizes the layer to the text when their aspect ratios differ by more than 0.1.
    void updateBounds();
    // Sets the layer's pixel rectangle to the text with its inset.
    void updateLayerSize();
    // Rescales the font size to the layer's current pixel height.
    void updateFontSize();
    // (0, 0, text width + outline width, text height + outline width) in pixels.
    QRectF getTextBounds() const;

    // ---- Painting and outline ----------------------------------------------------------------
    void paintText(QPainter &g, const QRectF &r);
    void paintText(QPainter &g);
    // All lines' outlines in pixels relative to the layer's top left corner.
    QPainterPath getTextShape() const;
    void loadImage() override;
    void paintImage(QPainter &) override {}
    QImage getLowResImage() const { return QImage(); }

    // ---- Files -------------------------------------------------------------------------------
    // Writes the colour file and its mask at 250 pixels per inch of the page: true when the text
    // fitted its file, false (after a queued warning) when glyphs touch the file's edge. Fails
    // when a file cannot be written or the canvas has no folder.
    IoResult<bool> generateTextMaskFile();
    // True when every pixel of the picture's outer rows and columns is white.
    static bool checkMaskBounds(const QImage &mask);
    // Null before the first naming.
    const QString &getTextImageFile() const { return m_imageFile; }
    // The colour file's name with "_mask", the colour file named first when needed.
    QString getTextMaskFile();
    // A new "HR_" colour file name in the canvas's folder; null without a folder.
    const QString &createTextImageFile();
    void resetFileNames() override;
    // No colour, mask or frame file: the next rendering names its own.
    void forgetFileNames();

    // A copy for another layer, fitted to it.
    std::unique_ptr<TextImage> cloneTextImage(TextLayer *layer) const;
    // Rescales the size, then opens the text editor through the designer's views; nothing off
    // screen.
    void showEditor();

    void flush() override;

private:
    struct Line
    {
        QPainterPath outline; // glyph outlines, baseline at y 0
        QRectF bounds;        // visual bounds of the glyphs
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double height() const { return ascent + descent + leading; }
    };

    // For an element: the defaults only.
    TextImage(QWidget *parent, TextLayer *layer);

    void rebuildAttributes();
    QStringList tokens() const;
    std::vector<Line> layoutLines() const;
    // The inset for text bounds, stored; answers the inset size.
    QSizeF adjustTextOffset(const QRectF &bounds);
    void rescaleFontSize(double height);
    void setMyFontSize(const QRectF &r);
    void setMyFontSizeHighPrecision(const QRectF &r);
    // Where a line starts in a box of the width, its glyphs' visual bounds given.
    double lineStart(const QRectF &glyphs, double width, int inset, bool several) const;
    QRectF layerPixels() const;
    QString fitWarning() const;

    QString m_text = QStringLiteral("Enter Text Here");
    QString m_fontFamily = QStringLiteral("Arial");
    int m_style = PLAIN;
    float m_fontSize = 24.0f;
    QColor m_color = Qt::black;
    int m_alignment = ALIGN_LEFT;
    bool m_antialias = true;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    double m_lastAreaHeight = 0.0;
    Attributes m_attributes;
    QString m_imageFile;
    QWidget *m_parent;      // not owned
    TextLayer *m_textLayer; // not owned
    bool m_generatingMasks = false;
};

} // namespace orvella
