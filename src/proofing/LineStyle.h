#pragma once

#include "base/metadata/MetadataReader.h"

#include <QColor>
#include <QString>

namespace orvella {

class MetadataWriter;

// The border drawn around an image: its width and tint, and the colour of the view it is drawn on.
// Until the tint has been chosen (set to a different value, or read from a file) the style picks a
// tint that stands out from the view. A value type; the changed flags only go from false to true
// and travel with copies.
class LineStyle
{
public:
    static constexpr char LINE_STYLE[] = "line-style";

    // Applies the attributes of every "line-style" element it sees to its style and hands the
    // events back to its parent when the style's element closes.
    class LineStyleReader : public MetadataReader
    {
    public:
        // The style is not owned and must outlive the reader's part of the parse.
        explicit LineStyleReader(LineStyle &style, MetadataReader *parent = nullptr);

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

    private:
        LineStyle &m_style;
    };

    LineStyle() = default;

    float getLineSize() const { return m_lineSize; }
    QColor getLineTint() const { return m_lineTint; }
    QColor getViewTint() const { return m_viewTint; }

    void setLineSize(float size);
    void setLineTint(const QColor &tint);
    void setLineTint(Qt::GlobalColor tint) { setLineTint(QColor(tint)); }
    // An RGB integer; the alpha byte is ignored (the tint is opaque).
    void setLineTint(int rgb);
    // The view colour the line is drawn on. While the tint was never chosen, a tint too close to
    // the view (a red, green and blue distance below 500) becomes white, or black when it was white,
    // and the answer is false. True when nothing needed changing; an invalid or equal colour changes
    // nothing.
    bool setViewColor(const QColor &view);

    bool isModified() const { return m_sizeChanged || m_tintChanged; }

    // The "line-style" empty element with the changed attributes; nothing when none changed.
    void saveMetadata(MetadataWriter &writer) const;
    // Called by the reader that meets the style's start tag: applies its attributes and hands the
    // rest of the element to a LineStyleReader, which the parent keeps. An attribute that is not a
    // number fails the parent's load.
    void loadMetadata(const QString &name, const AttributeList &attributes, MetadataReader *parent);

private:
    void applyAttributes(const AttributeList &attributes, MetadataReader *reader);

    float m_lineSize = 1.0f;
    QColor m_lineTint = QColor(Qt::black);
    QColor m_viewTint = QColor(Qt::white);
    bool m_sizeChanged = false;
    bool m_tintChanged = false;
};

} // namespace orvella
