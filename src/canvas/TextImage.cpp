/*
 * Lays out a layer's text as glyph outlines, paints them on screen and writes them for print as a
 * colour picture and a mask. The text's font fields are copied by rebuildAttributes into
 * m_attributes, which getFont and so all measuring and painting read; after changing a field,
 * updateString must run. The font size belongs to one layer height, kept in m_lastAreaHeight, and
 * the two have to change together. Measuring may resize the layer to suit the text, and so may
 * painting on screen, but the print rendering must leave the layer alone, which m_generatingMasks
 * ensures.
 */
#include "canvas/TextImage.h"

#include "base/AppState.h"
#include "base/DoubleFormat.h"
#include "base/FloatFormat.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "image/ImageUtils.h"

#include <QFileInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <pugixml.hpp>

#include <cmath>
#include <new>

namespace orvella {

namespace {

// Lines are laid out for a device of 72 dots per inch, where a font's point size is its pixel size:
// a size is a fraction of the layer's height, so it must not snap to whole pixels.
const QImage &textLayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 72 / 0.0254 is 2834.6, rounded to 2835 dots per metre, which is 72.009 dots per inch.
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return device;
}

std::optional<int> textAttributeInt(const pugi::xml_node &node, const char *name)
{
    // An absent attribute reads as an empty string in pugixml. The result is optional so that each
    // caller picks its own fallback.
    return NumberText::toInt(QString::fromUtf8(node.attribute(name).value()),
                             NumberText::Whole::BlanksAround);
}

} // namespace

TextImage::TextImage(QWidget *parent, TextLayer *layer)
    : ImageArea(QRectF(0, 0, 1, 1), QString::fromLatin1(ImageAreaShape::RECTANGLE), layer)
    , m_parent(parent)
    , m_textLayer(layer)
{
    m_borderSize = 0.0f;
    m_shape->setShapeType(QString::fromLatin1(ImageAreaShape::RECTANGLE));
}

// Makes a text with file names of its own and fits the layer around it. updateString refits the
// layer only when its proportions are off, so updateLayerSize is called as well to fit it in every
// case. The editor opens last, on a layer that already has its size.
TextImage::TextImage(QWidget *parent, TextLayer *layer, bool openEditor)
    : TextImage(parent, layer)
{
    resetFileNames();
    updateString();
    updateLayerSize();
    if (openEditor)
        showEditor();
    setHoldsImage(false);
}

// Rebuilds a text from its layer element. The layer must already have its canvas and position,
// because the font size is stored as a fraction of the layer's height. A missing Text or an
// unreadable Border fails; other values that can't be read leave a default. XOffset and YOffset
// are not read, since updateString works the insets out again.
IoResult<std::unique_ptr<TextImage>>
TextImage::fromXml(QWidget *parent, const pugi::xml_node &layerElement, TextLayer *layer)
{
    const pugi::xml_node text = layerElement.child("Text");
    if (!text)
        return IoStatus::failure(QStringLiteral("A text layer without its Text"));
    std::unique_ptr<TextImage> image(new TextImage(parent, layer));
    image->m_text = XmlUtils::toQString(text.text().get());
    DigitalCanvas *canvas = layer->getCanvas();
    // Despite its name, this element holds the colour picture's file. The mask's name is not
    // stored: getTextMaskFile derives it from this one.
    const QString file = XmlUtils::getNodeValue(layerElement.child("TextMaskFile"));
    if (!file.isEmpty())
        image->m_imageFile = CanvasFolder(*canvas).getFileInCanvasDir(file);
    if (const pugi::xml_node border = layerElement.child("Border")) {
        const std::optional<float> size = NumberText::toFloat(XmlUtils::getNodeValue(border));
        if (!size)
            return IoStatus::failure(NumberText::forInputString(XmlUtils::getNodeValue(border)));
        image->m_borderSize = *size;
        // Old documents stored the outline as a share of the text's smaller side.
        if (*size > 0.0f && *size < 0.05f) {
            const QRectF area = image->getArea();
            image->m_borderSize = static_cast<float>(*size * std::min(area.width(), area.height()));
        }
        image->m_borderColor = QColor(std::clamp(textAttributeInt(border, "ColorR").value_or(0), 0, 255),
                                      std::clamp(textAttributeInt(border, "ColorG").value_or(0), 0, 255),
                                      std::clamp(textAttributeInt(border, "ColorB").value_or(0), 0, 255));
        const QString percent = XmlUtils::toQString(border.attribute("BorderPercent").value());
        // When present, the share of the canvas width replaces the size read above, so the outline
        // keeps its proportion if the canvas now has another pixel width: 0.01 on a canvas 800
        // wide gives 8.
        if (canvas->getMaxDimension() > 0 && !percent.isEmpty()) {
            if (const std::optional<double> share = NumberText::toDouble(percent))
                image->m_borderSize = static_cast<float>(*share * canvas->getWidth());
        }
    }
    if (const pugi::xml_attribute font = text.attribute("Font"))
        image->m_fontFamily = XmlUtils::toQString(font.value());
    if (const pugi::xml_attribute antialias = text.attribute("Antialias"))
        image->m_antialias
            = QString::fromUtf8(antialias.value()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    image->m_style = textAttributeInt(text, "Style").value_or(image->m_style);
    // A stored 0.4 on a layer 150 pixels high gives a font size of 60.
    if (const std::optional<double> size
        = NumberText::toDouble(QString::fromUtf8(text.attribute("Size").value())))
        image->m_fontSize = static_cast<float>(*size * image->layerPixels().height());
    const std::optional<int> red = textAttributeInt(text, "ColorR");
    const std::optional<int> green = textAttributeInt(text, "ColorG");
    const std::optional<int> blue = textAttributeInt(text, "ColorB");
    // The colour is taken only when all three parts are readable; otherwise the default stays,
    // where the outline's missing parts count as 0.
    if (red && green && blue)
        image->m_color
            = QColor(std::clamp(*red, 0, 255), std::clamp(*green, 0, 255), std::clamp(*blue, 0, 255));
    image->m_alignment = textAttributeInt(text, "Alignment").value_or(image->m_alignment);
    image->updateString();
    // updateString may have resized the layer, so the height is read afterwards; later rescaling
    // starts from it.
    image->m_lastAreaHeight = image->layerPixels().height();
    image->setHoldsImage(false);
    return image;
}

// Writes what fromXml reads. The font size goes out as a fraction of the layer's height and the
// outline also as a fraction of the canvas width, so both survive a change of pixel size. A height
// or width of 0 writes 0 instead of dividing by it.
void TextImage::appendXML(pugi::xml_node layerElement, bool, bool) const
{
    const double height = layerPixels().height();
    pugi::xml_node text = XmlUtils::createNode(layerElement, QStringLiteral("Text"), m_text);
    const auto attribute = [](pugi::xml_node node, const char *name, const QString &value) {
        node.append_attribute(name) = value.toUtf8().constData();
    };
    attribute(text, "Font", m_fontFamily);
    attribute(text, "Antialias", m_antialias ? QStringLiteral("true") : QStringLiteral("false"));
    attribute(text, "Style", QString::number(m_style));
    attribute(text, "Size", DoubleFormat::toText(height > 0 ? m_fontSize / height : 0.0));
    attribute(text, "ColorR", QString::number(m_color.red()));
    attribute(text, "ColorG", QString::number(m_color.green()));
    attribute(text, "ColorB", QString::number(m_color.blue()));
    attribute(text, "Alignment", QString::number(m_alignment));
    attribute(text, "XOffset", DoubleFormat::toText(m_xOffset));
    attribute(text, "YOffset", DoubleFormat::toText(m_yOffset));
    XmlUtils::createNode(layerElement,
                         QStringLiteral("TextMaskFile"),
                         m_imageFile.isEmpty() ? QStringLiteral("")
                                               : QFileInfo(m_imageFile).absoluteFilePath());
    pugi::xml_node border
        = XmlUtils::createNode(layerElement, QStringLiteral("Border"), FloatFormat::toText(m_borderSize));
    attribute(border, "ColorR", QString::number(m_borderColor.red()));
    attribute(border, "ColorG", QString::number(m_borderColor.green()));
    attribute(border, "ColorB", QString::number(m_borderColor.blue()));
    const int width = m_layer->getCanvas()->getWidth();
    attribute(border, "BorderPercent", DoubleFormat::toText(width > 0 ? m_borderSize / width : 0.0));
}

QRectF TextImage::layerPixels() const
{
    return QRectF(m_textLayer->getLayerPosition());
}

QRectF TextImage::getArea() const
{
    return getTextShape().boundingRect();
}

QRectF TextImage::getImageLocation(bool withRotation) const
{
    const QRectF layer = layerPixels();
    const float rotation = m_textLayer->getLayerRotation();
    if (!withRotation || rotation == 0.0f)
        return layer;
    // A stroke is centred on the outline it follows, so half of it lies outside: a border of 4
    // widens the box by 2 on each side before it is turned.
    const double grow = m_borderSize / 2.0;
    return ImageUtils::getRotatedBounds(layer.adjusted(-grow, -grow, grow, grow), rotation);
}

void TextImage::setText(const QString &text)
{
    // A space stands in for an empty text so that there is still one token to lay out, which gives
    // the line a height. Only the string changes here; the layer is refitted by updateString or
    // updateLayerSize.
    m_text = text.isEmpty() ? QStringLiteral(" ") : text;
}

void TextImage::setTextOffset(double xPixels, double yPixels)
{
    const DigitalCanvas *canvas = m_layer->getCanvas();
    // The offsets are kept as fractions of the canvas, so they hold at any pixel size; painting
    // multiplies them back.
    m_xOffset = canvas->getWidth() > 0 ? xPixels / canvas->getWidth() : 0.0;
    m_yOffset = canvas->getHeight() > 0 ? yPixels / canvas->getHeight() : 0.0;
}

QFont TextImage::getFont() const
{
    // Family, size and style come from m_attributes, not from the fields they are copied from, so
    // a change to those fields shows only after rebuildAttributes. A size of 0 or less is not
    // passed on, as Qt accepts only positive point sizes.
    QFont font(m_attributes.family);
    if (m_attributes.size > 0.0f)
        font.setPointSizeF(m_attributes.size);
    font.setItalic(m_attributes.italic);
    font.setBold(m_attributes.bold);
    font.setStyleStrategy(m_antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

void TextImage::updateString()
{
    rebuildAttributes();
    updateBounds();
}

void TextImage::rebuildAttributes()
{
    m_attributes.foreground = m_color;
    m_attributes.family = m_fontFamily;
    m_attributes.size = m_fontSize;
    m_attributes.italic = m_style == ITALIC || m_style == BOLD_ITALIC;
    m_attributes.bold = m_style == BOLD || m_style == BOLD_ITALIC;
}

// The platform's line separator is a line feed: each comes back as a token of its own.
QStringList TextImage::tokens() const
{
    // Splits the text at line feeds and keeps each of them: "a", two line feeds and "b" give four
    // tokens, namely "a", a line feed, a line feed and "b".
    QStringList tokens;
    QString current;
    for (const QChar c : m_text) {
        if (c == QLatin1Char('\n')) {
            if (!current.isEmpty())
                tokens << current;
            current.clear();
            tokens << QStringLiteral("\n");
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        tokens << current;
    return tokens;
}

// Turns each line into one outline whose baseline is at y = 0, so callers place it by moving it.
// Nothing is cached: each call lays the whole text out again with the current font.
std::vector<TextImage::Line> TextImage::layoutLines() const
{
    const QStringList all = tokens();
    std::vector<Line> lines;
    const QFont font = getFont();
    for (int i = 0; i < all.size(); ++i) {
        const QString &token = all[i];
        // A laid-out line feed is an empty line; any other token's separator is passed over.
        const bool lineFeed = token == QLatin1String("\n");
        QTextLayout layout(lineFeed ? QString() : token, font, &const_cast<QImage &>(textLayoutDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        if (textLine.isValid()) {
            // With wrapping off and a width this large, a token stays on a single line however
            // long it is.
            textLine.setLineWidth(1.0e6);
            textLine.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        Line line;
        if (textLine.isValid()) {
            line.ascent = textLine.ascent();
            line.descent = textLine.descent();
            line.leading = textLine.leading();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QRawFont raw = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                // Glyph positions are measured from the top of the line; taking off the ascent
                // moves the baseline to 0.
                for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g)
                    line.outline.addPath(
                        raw.pathForGlyph(glyphs[g]).translated(positions[g] - QPointF(0, line.ascent)));
            }
            // These are the bounds of the drawn shapes, not of the advance widths, so spaces at
            // either end add no width.
            line.bounds = line.outline.boundingRect();
        }
        lines.push_back(std::move(line));
        // Skips the separator that ends this line. For "a", two line feeds and "b", the first line
        // feed is skipped after "a", the second becomes an empty line, and "b" follows: three
        // lines.
        if (!lineFeed)
            ++i;
    }
    return lines;
}

QRectF TextImage::getTextBounds() const
{
    double width = 0, height = 0;
    // The width comes from the drawn glyphs and the height from the font's line heights. The
    // border is added once to each, half a stroke for either side.
    for (const Line &line : layoutLines()) {
        height += line.height();
        width = std::max(width, line.bounds.width());
    }
    return QRectF(0, 0, width + m_borderSize, height + m_borderSize);
}

QSizeF TextImage::adjustTextOffset(const QRectF &bounds)
{
    // Sets the insets and returns the text's size with them included. On a canvas 470 high p is
    // 16; for text of 200 by 50 the side inset is 8, the top one is 16 / (4 * 200 / 50) = 1, and
    // the result is 216 by 52. Text without drawn width, such as a lone space, gets no top inset,
    // which also avoids a division by zero.
    const double p = m_layer->getCanvas()->getHeight() * 16.0 / 470.0;
    const double w = bounds.width(), h = bounds.height();
    const double x = p / 2.0;
    const double y = w > 0 && h > 0 ? p / (4.0 * w / h) : 0.0;
    setTextOffset(x, y);
    return QSizeF(w + 2 * x, h + 2 * y);
}

void TextImage::rescaleFontSize(double height)
{
    // Keeps the ratio of font size to height: size 20 at height 100 becomes 30 at height 150. With
    // no earlier height there is nothing to scale from, so the height is only recorded. The size
    // in m_attributes follows at once because layout reads that one.
    if (m_lastAreaHeight != 0.0)
        m_fontSize = static_cast<float>(m_fontSize * height / m_lastAreaHeight);
    m_lastAreaHeight = height;
    m_attributes.size = m_fontSize;
}

void TextImage::setMyFontSize(const QRectF &r)
{
    rescaleFontSize(r.height());
}

// The size drops by 1.0 while the text is larger than the rectangle, and stops before it would
// fall below 1.0: a rectangle that holds no text must not keep it looping.
void TextImage::setMyFontSizeHighPrecision(const QRectF &r)
{
    setMyFontSize(r);
    // Each pass measures the text anew, so m_attributes.size has to drop along with m_fontSize or
    // the bounds would never shrink. A size of 10.4 can go down to 1.4 and no further.
    for (QRectF bounds = getTextBounds();
         (bounds.width() > r.width() || bounds.height() > r.height()) && m_fontSize - 1.0f >= 1.0f;
         bounds = getTextBounds()) {
        m_fontSize -= 1.0f;
        m_attributes.size = m_fontSize;
    }
}

void TextImage::updateFontSize()
{
    rescaleFontSize(layerPixels().height());
}

void TextImage::updateBounds()
{
    const QSizeF inset = adjustTextOffset(getTextBounds());
    const QRectF layer = layerPixels();
    if (inset.height() <= 0 || layer.height() <= 0)
        return;
    // Small differences in proportion are left alone, so the layer isn't refitted at every paint.
    // Text of 216 by 52 has a ratio of 4.15; in a layer of 200 by 50, with ratio 4, the gap of
    // 0.15 exceeds 0.1 and the layer is refitted.
    if (std::abs(inset.width() / inset.height() - layer.width() / layer.height()) > 0.1) {
        // updateLayerSize records the exact height it asked for, so updateFontSize then scales
        // only by the difference between that height and the one the layer really has. In the
        // reverse order the font would be stretched to the old box first.
        updateLayerSize();
        updateFontSize();
    }
}

// Gives the layer the size of its text plus insets and keeps the edge or centre that the alignment
// calls for. A layer at x = 100, 200 wide, whose text needs 160, stays at 100 when left-aligned,
// moves to 120 when centred and to 140 when right-aligned.
void TextImage::updateLayerSize()
{
    const QSizeF inset = adjustTextOffset(getTextBounds());
    const double w = inset.width(), h = inset.height();
    const QRectF layer = layerPixels();
    const float rotation = m_textLayer->getLayerRotation();
    double x = layer.x(), y = layer.y();
    if (rotation == 0.0f) {
        if (m_alignment == ALIGN_CENTER)
            x += (layer.width() - w) / 2;
        else if (m_alignment == ALIGN_RIGHT)
            x += layer.width() - w;
    } else if (m_alignment == ALIGN_CENTER) {
        // Keeping the centre is enough here, because a layer turns about its centre and so the
        // turned text stays in place.
        x += (layer.width() - w) / 2;
        y += (layer.height() - h) / 2;
    } else {
        // The turned box keeps its corner on the side the text grows from.
        const double a = std::fmod(static_cast<double>(rotation), 360.0);
        // Finds the new box's centre by aligning one corner of the upright bounds before and
        // after. The quarter turn picks the corner: top left below 90 degrees, top right below
        // 180, bottom right below 270 and bottom left above that.
        const QRectF before = ImageUtils::getRotatedBounds(layer, a);
        const QRectF after = ImageUtils::getRotatedBounds(QRectF(0, 0, w, h), a);
        QPointF centre;
        if (a < 90)
            centre = QPointF(before.x() + after.width() / 2, before.y() + after.height() / 2);
        else if (a < 180)
            centre = QPointF(before.right() - after.width() / 2, before.y() + after.height() / 2);
        else if (a < 270)
            centre = QPointF(before.right() - after.width() / 2, before.bottom() - after.height() / 2);
        else
            centre = QPointF(before.x() + after.width() / 2, before.bottom() - after.height() / 2);
        const auto turn = [](const QPointF &point, const QPointF &about, double degrees) {
            QTransform t;
            t.translate(about.x(), about.y());
            t.rotate(degrees);
            t.translate(-about.x(), -about.y());
            return t.map(point);
        };
        // The inner turn gives the place where the old top left corner is seen on the canvas. The
        // outer one turns that point back about the new centre, which yields the unrotated corner
        // that the layer stores.
        const QPointF corner = turn(turn(layer.topLeft(), layer.center(), rotation), centre, -rotation);
        x = corner.x();
        y = corner.y();
    }
    m_textLayer->setLayerLocation(QRect(PageGeometry::nearest(x),
                                        PageGeometry::nearest(y),
                                        PageGeometry::nearest(w),
                                        PageGeometry::nearest(h)));
    // The unrounded height is kept as the one that the current font size fits.
    m_lastAreaHeight = h;
}

// One line is placed at the inset whatever the alignment; several lines align their glyphs, and
// right-aligned ones end the inset before the right edge.
double TextImage::lineStart(const QRectF &glyphs, double width, int inset, bool several) const
{
    // For a width of 200, an inset of 8 and glyphs 50 wide starting at x = 2, several
    // right-aligned lines start at 200 - 50 - 2 - 8 = 140, so the ink ends at 192. Centred lines
    // start at 74 and use no inset.
    double start = 0;
    if (several && m_alignment == ALIGN_CENTER)
        start = (width - (glyphs.x() + glyphs.width())) / 2;
    else if (several && m_alignment == ALIGN_RIGHT)
        start = width - glyphs.width() - glyphs.x();
    if (m_alignment == ALIGN_LEFT || !several)
        start += inset;
    else if (m_alignment == ALIGN_RIGHT)
        start -= inset;
    // Moves the glyphs in by half a stroke so that the outline's outer half has room. The limit
    // matches paintText, which strokes only borders above 0.5.
    if (m_borderSize > 0.5f)
        start += m_borderSize / 2.0;
    return start;
}

void TextImage::paintText(QPainter &g)
{
    paintText(g, layerPixels());
}

void TextImage::paintText(QPainter &g, const QRectF &r)
{
    // On screen the font follows the target's height and the layer may be refitted. While masks or
    // a template thumbnail are made this is skipped, because the target has another scale and the
    // layer must not be resized to suit it.
    if (!m_generatingMasks && !m_layer->getCanvas()->isGeneratingTemplateThumb()) {
        setMyFontSize(r);
        updateBounds();
    }
    const DigitalCanvas *canvas = m_layer->getCanvas();
    const QRectF layer = layerPixels();
    const double xScale = layer.width() > 0 ? r.width() / layer.width() : 1.0;
    const double yScale = layer.height() > 0 ? r.height() / layer.height() : 1.0;
    // The inset is first found in canvas pixels, then scaled to the target: 0.01 of a canvas 800
    // wide is 8, and a target three times the layer's width makes it 24.
    const int px = static_cast<int>(std::floor(canvas->getWidth() * m_xOffset) * xScale);
    const int py = static_cast<int>(std::floor(canvas->getHeight() * m_yOffset) * yScale);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, m_antialias);
    g.setRenderHint(QPainter::TextAntialiasing, m_antialias);
    const std::vector<Line> lines = layoutLines();
    const bool several = tokens().size() > 1;
    QPen outline(
        m_borderColor, canvas->getPixelStrokeSize(m_borderSize), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    int baseline = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const double start = lineStart(line.bounds, r.width(), px, several);
        // The first baseline lies one ascent below the top inset; each later one is lower by its
        // own line's height. Both are cut to whole pixels, and getTextShape steps from line to
        // line in the same way.
        baseline = i == 0 ? py + static_cast<int>(line.ascent) : baseline + static_cast<int>(line.height());
        const QPointF at(r.x() + start, r.y() + baseline);
        g.translate(at);
        g.fillPath(line.outline, m_attributes.foreground);
        if (m_borderSize > 0.5f)
            g.strokePath(line.outline, outline);
        g.translate(-at);
    }
    g.restore();
}

// Gives the text as one path in the layer's own coordinates, unscaled and unrotated. It uses the
// same lineStart as paintText, so a change to line placement there carries over to this shape and
// to getArea, which is its bounding box.
QPainterPath TextImage::getTextShape() const
{
    const double width = layerPixels().width();
    const int px = static_cast<int>(m_layer->getCanvas()->getWidth() * m_xOffset);
    const std::vector<Line> lines = layoutLines();
    const bool several = tokens().size() > 1;
    QPainterPath shape;
    shape.moveTo(0, 0);
    int baseline = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const double start = lineStart(line.bounds, width, px, several);
        baseline = i == 0 ? static_cast<int>(line.ascent) : baseline + static_cast<int>(line.height());
        shape.addPath(line.outline.translated(start, baseline));
    }
    return shape;
}

void TextImage::loadImage()
{
    // No picture is read for a text; only the location is refreshed, with the rotation included,
    // while holding the lock.
    QMutexLocker lock(&m_lock);
    m_imageLocation = getImageLocation(true);
}

// Tests whether the outermost rows and columns are pure white. Ink that reaches the edge suggests
// that the text was cut off there, and a single pixel that is not white is enough.
bool TextImage::checkMaskBounds(const QImage &mask)
{
    const auto white = [&mask](int x, int y) {
        const QRgb pixel = mask.pixel(x, y);
        return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
    };
    const int right = mask.width() - 1, bottom = mask.height() - 1;
    for (int x = 0; x <= right; ++x) {
        if (!white(x, 0) || !white(x, bottom))
            return false;
    }
    for (int y = 0; y <= bottom; ++y) {
        if (!white(0, y) || !white(right, y))
            return false;
    }
    return true;
}

QString TextImage::fitWarning() const
{
    QString quoted;
    int taken = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (taken >= 80)
            break;
        // The limit of 80 characters counts across all lines, so a line of 50 followed by one of
        // 40 is quoted as 50 and 30. Cutting comes before escaping, so an HTML entity is never
        // split and the markup does not count.
        const QString part = line.left(80 - taken);
        taken += static_cast<int>(part.size());
        quoted += part.toHtmlEscaped();
        if (taken == 80)
            quoted += QStringLiteral("...");
        quoted += QStringLiteral(" <p>");
    }
    return QStringLiteral("<html>We encountered a problem while saving a text layer. This was most <p>likely "
                          "caused by using a font for which ")
           + QString::fromLatin1(AppState::PROGRAM_NAME) + QStringLiteral(" was not <p>")
           + QStringLiteral("able to determine the correct dimensions. <p><p>")
           + QStringLiteral("The font that caused the problem was ") + m_fontFamily.toHtmlEscaped()
           + QStringLiteral(".<p><p>")
           + QStringLiteral("The text layer that caused the problem contains the following text: <p><p>")
           + QStringLiteral("<blockquote>") + quoted + QStringLiteral("</blockquote>")
           + QStringLiteral(" <p><p>")
           + QStringLiteral("Due to the problems with the font, some of the text may be cut off<p>in certain "
                            "locations. In order to avoid this problem, you should <p>change the font you "
                            "used for this text.<p><p>");
}

// Renders the text at print resolution twice, as a colour picture and as a mask, and saves both.
// The result is false when the ink touches the mask's edge, though both files are still written; a
// failure means that no file name could be made or a file could not be saved.
IoResult<bool> TextImage::generateTextMaskFile()
{
    // Everything the print rendering changes comes back, whatever happens.
    struct Restore
    {
        // The reference is declared first because the copies below it are initialised from it, in
        // order of declaration. The destructor also runs on the early returns and when an
        // exception leaves the method.
        TextImage &image;
        Attributes attributes = image.m_attributes;
        float fontSize = image.m_fontSize;
        double lastAreaHeight = image.m_lastAreaHeight;
        QColor borderColor = image.m_borderColor;
        float borderSize = image.m_borderSize;
        ~Restore()
        {
            image.m_attributes = attributes;
            image.m_fontSize = fontSize;
            image.m_lastAreaHeight = lastAreaHeight;
            image.m_borderColor = borderColor;
            image.m_borderSize = borderSize;
            image.m_generatingMasks = false;
        }
    } restore{*this};
    m_generatingMasks = true;

    const DigitalCanvas *canvas = m_layer->getCanvas();
    if (m_imageFile.isEmpty())
        createTextImageFile();
    if (m_imageFile.isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its text files"));
    const QRectF fractions = m_textLayer->getLayerPercentagePosition();
    const double dpi = ImageAreaShape::MASK_DPI;
    // The layer's fraction of the canvas times the canvas side in inches times the dots per inch:
    // half of an 8 inch canvas is 4 inches, so 4 * MASK_DPI pixels.
    const QRectF r(0,
                   0,
                   fractions.width() * canvas->getCanvasWidth() * dpi,
                   fractions.height() * canvas->getCanvasHeight() * dpi);
    setMyFontSizeHighPrecision(r);
    // Rounding could give 0 for a very thin layer, and an image without pixels can't be painted
    // on, so each side is at least 1.
    QImage image(std::max(1, PageGeometry::nearest(r.width())),
                 std::max(1, PageGeometry::nearest(r.height())),
                 QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    const auto render = [&] {
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setRenderHint(QPainter::TextAntialiasing, true);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        paintText(g, r);
    };
    const float rotation = m_textLayer->getLayerRotation();
    // Turns a copy and leaves the image upright, so the mask can be drawn on the same image
    // afterwards.
    const auto save = [&](const QString &file) -> IoStatus {
        const QImage turned
            = rotation != 0.0f ? ImageUtils::rotateImage(image, rotation, QColor(Qt::white)) : image;
        const ImageStatus saved = ImageUtils::saveJPEG(turned, file, 0.95f);
        return saved ? IoStatus::success() : IoStatus::failure(file, saved.errorMessage());
    };

    // The ground has the colour of the text's outer edge, so the soft edge pixels that the mask
    // lets through don't pick up a foreign colour. The test uses the border's size on screen and
    // so has to come before the scaling below.
    image.fill(m_borderSize >= 1.0f ? m_borderColor : m_color);
    // Converts the outline from canvas pixels to print pixels, so it keeps its share of the canvas
    // width.
    if (canvas->getWidth() > 0)
        m_borderSize = static_cast<float>(m_borderSize / canvas->getWidth() * canvas->getCanvasWidth() * dpi);
    render();
    IoStatus written = save(m_imageFile);
    if (!written)
        return written;

    image.fill(Qt::white);
    // In the mask white is empty and black is full text; opacity sets the grey between: 0.8 gives
    // 0.2 * 255 = 51. Outline and fill get the same grey, so they form one shape.
    const int grey = m_textLayer->getOpacity() == 1.0f
                         ? 0
                         : PageGeometry::nearest((1.0 - m_textLayer->getOpacity()) * 255.0);
    m_attributes.foreground = QColor(grey, grey, grey);
    m_borderColor = QColor(grey, grey, grey);
    render();
    // Checked before saving, since JPEG compression may alter pure white and turning the image
    // would move its edges.
    const bool fitted = checkMaskBounds(image);
    if (!fitted)
        UiUtils::showMessageLater(
            m_parent, fitWarning(), QStringLiteral("Error Saving Text Layer"), UserDialogs::WARNING_MESSAGE);
    written = save(getTextMaskFile());
    if (!written)
        return written;
    return fitted;
}

// The mask's name always follows the colour picture's, which is made first if there is none. It is
// empty when no name could be made.
QString TextImage::getTextMaskFile()
{
    if (m_imageFile.isEmpty())
        createTextImageFile();
    return m_imageFile.isEmpty() ? QString() : m_imageFile + QStringLiteral("_mask");
}

const QString &TextImage::createTextImageFile()
{
    // Replaces any earlier name, and the mask's name changes with it. The file itself is written
    // by generateTextMaskFile.
    m_imageFile = CanvasFolder(*m_layer->getCanvas()).newHighResName();
    return m_imageFile;
}

void TextImage::resetFileNames()
{
    createTextImageFile();
    if (!m_imageFrameFile.isEmpty())
        m_imageFrameFile = CanvasFolder(*m_layer->getCanvas()).newHighResName();
}

void TextImage::forgetFileNames()
{
    // Only the names are dropped, not the files on disk. The next request for a mask name makes a
    // new one.
    m_imageFile.clear();
    m_imageMaskFile.clear();
    m_imageFrameFile.clear();
}

std::unique_ptr<TextImage> TextImage::cloneTextImage(TextLayer *layer) const
{
    // This constructor gives the copy its own file names, so saving it does not overwrite the
    // original's pictures. The original's font, colours and text are then set over the defaults.
    auto copy = std::make_unique<TextImage>(m_parent, layer, false);
    copy->m_antialias = m_antialias;
    copy->m_borderColor = m_borderColor;
    copy->m_borderSize = m_borderSize;
    copy->m_color = m_color;
    copy->m_fontFamily = m_fontFamily;
    copy->m_fontSize = m_fontSize;
    copy->m_style = m_style;
    copy->setText(m_text);
    copy->m_alignment = m_alignment;
    copy->rebuildAttributes();
    const QSizeF inset = copy->adjustTextOffset(copy->getTextBounds());
    const QRectF pixels = QRectF(layer->getLayerPosition());
    if (inset.height() > 0 && pixels.height() > 0
        && std::abs(inset.width() / inset.height() - pixels.width() / pixels.height()) > 0.1) {
        // The recorded height still belongs to the constructor's default text. updateLayerSize
        // replaces it with the copied text's height, and only then does scaling the font to the
        // layer give a sensible size.
        copy->updateLayerSize();
        copy->setMyFontSize(QRectF(layer->getLayerPosition()));
    }
    copy->updateLayerSize();
    return copy;
}

void TextImage::showEditor()
{
    // The size is brought up to the layer's present height before the editor gets the text.
    // Without a designer or its container nothing is opened.
    updateFontSize();
    TemplateDesigner *designer = m_layer->getCanvas()->getTemplateDesigner();
    if (designer && designer->getContainer())
        designer->getContainer()->showTextEditor(*this);
}

void TextImage::flush()
{
    m_text.clear();
    m_fontFamily.clear();
    // The parent widget isn't owned, so the pointer is dropped and nothing is deleted.
    m_parent = nullptr;
    ImageArea::flush();
}

} // namespace orvella
