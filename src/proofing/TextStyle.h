#pragma once

#include "base/metadata/MetadataReader.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace orvella {

class MetadataWriter;

// A caption's look: font name, size (8 to 72), face (bit 1 bold, bit 2 italic) and tint, and the
// colour of the view it is shown on. Until the tint has been chosen the style picks one that stands
// out from the view. The font is rebuilt whenever a value changes. A value type (the font is a
// QFont, so a style may be read and used on any thread); the changed flags only go from false to
// true and travel with copies.
class TextStyle
{
public:
    static constexpr char TEXT_STYLE[] = "text-style";
    static constexpr float MIN_FONT_SIZE = 8.0f;
    static constexpr float MAX_FONT_SIZE = 72.0f;

    // Applies the attributes of every "text-style" element it sees to its style and hands the
    // events back to its parent when the style's element closes.
    class TextStyleReader : public MetadataReader
    {
    public:
        // The style is not owned and must outlive the reader's part of the parse.
        explicit TextStyleReader(TextStyle &style, MetadataReader *parent = nullptr);

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

    private:
        TextStyle &m_style;
    };

    // "Arial", plain, 8.0, black on white.
    TextStyle();
    // All five values as given, the font built from them, no value marked as changed.
    TextStyle(const QString &fontName,
              int fontFace,
              float fontSize,
              const QColor &fontTint,
              const QColor &viewTint);

    const QString &getFontName() const { return m_fontName; }
    int getFontFace() const { return m_fontFace; }
    float getFontSize() const { return m_fontSize; }
    QColor getFontTint() const { return m_fontTint; }
    QColor getViewTint() const { return m_viewTint; }
    const QFont &getTextFont() const { return m_textFont; }

    // A null or equal name changes nothing.
    void setFontName(const QString &name);
    // An equal size, or one outside 8 to 72, changes nothing.
    void setFontSize(float size);
    // Bold and italic follow the face's bits.
    void setFontFace(int face);
    // A null, invalid or equal tint changes nothing.
    void setFontTint(const QColor &tint);
    void setFontTint(Qt::GlobalColor tint) { setFontTint(QColor(tint)); }
    // An RGB integer; the alpha byte is ignored (the tint is opaque).
    void setFontTint(int rgb);
    // As LineStyle::setViewColor: while the tint was never chosen, a tint too close to the view
    // becomes white (black when it was white) and the answer is false.
    bool setViewTint(const QColor &view);

    // Add or remove one face bit when the font lacks or has it; the face is not marked as changed.
    void addBoldFontFace();
    void addItlcFontFace();
    void rmvBoldFontFace();
    void rmvItlcFontFace();
    bool hasBoldFontFace() const { return m_bold; }
    bool hasItlcFontFace() const { return m_italic; }

    bool isModified() const { return m_nameChanged || m_sizeChanged || m_faceChanged || m_tintChanged; }

    // The "text-style" empty element with the changed attributes; nothing when none changed. The
    // font name is written as it is (escaped, not encoded).
    void saveMetadata(MetadataWriter &writer) const;
    // Called by the reader that meets the style's start tag: applies its attributes and hands the
    // rest of the element to a TextStyleReader, which the parent keeps. A number attribute that is
    // not a number fails the parent's load.
    void loadMetadata(const QString &name, const AttributeList &attributes, MetadataReader *parent);

private:
    void applyAttributes(const AttributeList &attributes, MetadataReader *reader);
    void rebuildFont();

    QString m_fontName;
    int m_fontFace = 0;
    float m_fontSize = MIN_FONT_SIZE;
    QColor m_fontTint;
    QColor m_viewTint;
    bool m_bold = false;   // the weight of the font's attributes
    bool m_italic = false; // the posture of the font's attributes
    QFont m_textFont;
    bool m_nameChanged = false;
    bool m_sizeChanged = false;
    bool m_faceChanged = false;
    bool m_tintChanged = false;
};

} // namespace orvella
