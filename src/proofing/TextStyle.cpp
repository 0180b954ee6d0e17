/*
 * Keeps a caption's font attributes, the QFont derived from them and one changed flag per saved
 * attribute in step. The setters ignore unusable or equal values, and otherwise store the value,
 * rebuild the font and raise the flag. Saving writes only flagged attributes, and loading goes
 * through the same setters, so a loaded value that differs from the current one is flagged and
 * will be written again. TextStyleReader takes over the events of a nested element and returns
 * them to its parent at the end tag.
 */
#include "proofing/TextStyle.h"

#include "proofing/StyleTint.h"
#include "base/metadata/MetadataWriter.h"
#include "base/FloatFormat.h"

namespace orvella {

namespace {

const QString kFontName = QStringLiteral("font-name");
const QString kFontSize = QStringLiteral("font-size");
const QString kFontFace = QStringLiteral("font-face");
const QString kFontTint = QStringLiteral("font-tint");

// Bits of the face number, which may be combined: face 3 is bold and italic, face 0 is plain.
constexpr int kBold = 1;
constexpr int kItalic = 2;

} // namespace

TextStyle::TextStyleReader::TextStyleReader(TextStyle &style, MetadataReader *parent)
    : MetadataReader(parent)
    , m_style(style)
{}

void TextStyle::TextStyleReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    if (name == QLatin1String(TEXT_STYLE))
        m_style.applyAttributes(attributes, this);
}

void TextStyle::TextStyleReader::handleNodeEnd(const QString &name, const QString &text)
{
    if (name == QLatin1String(TEXT_STYLE))
        loadMetadataParent(name, text);
}

TextStyle::TextStyle()
    : TextStyle(QStringLiteral("Arial"), 0, MIN_FONT_SIZE, QColor(Qt::black), QColor(Qt::white))
{}

TextStyle::TextStyle(
    const QString &fontName, int fontFace, float fontSize, const QColor &fontTint, const QColor &viewTint)
    : m_fontName(fontName)
    , m_fontFace(fontFace)
    , m_fontSize(fontSize)
    , m_fontTint(fontTint)
    , m_viewTint(viewTint)
    , m_bold((fontFace & kBold) != 0)
    , m_italic((fontFace & kItalic) != 0)
{
    // The constructor stores its values without the range checks of the setters and leaves the
    // changed flags false, so a style left as constructed saves nothing.
    rebuildFont();
}

void TextStyle::setFontName(const QString &name)
{
    if (name.isNull() || name == m_fontName)
        return;
    m_fontName = name;
    rebuildFont();
    m_nameChanged = true;
}

void TextStyle::setFontSize(float size)
{
    // Written so that NaN is refused as well.
    if (size == m_fontSize || !(size >= MIN_FONT_SIZE && size <= MAX_FONT_SIZE))
        return;
    m_fontSize = size;
    rebuildFont();
    m_sizeChanged = true;
}

void TextStyle::setFontFace(int face)
{
    if (face == m_fontFace)
        return;
    m_fontFace = face;
    m_bold = (face & kBold) != 0;
    m_italic = (face & kItalic) != 0;
    rebuildFont();
    m_faceChanged = true;
}

void TextStyle::setFontTint(const QColor &tint)
{
    // The comparison includes alpha, so the same colour with another opacity counts as a new tint.
    if (!tint.isValid() || tint.rgba() == m_fontTint.rgba())
        return;
    m_fontTint = tint;
    rebuildFont();
    m_tintChanged = true;
}

void TextStyle::setFontTint(int rgb)
{
    setFontTint(StyleTint::opaque(rgb));
}

bool TextStyle::setViewTint(const QColor &view)
{
    if (!view.isValid() || view.rgba() == m_viewTint.rgba())
        return true;
    m_viewTint = view;
    // The new view colour is already stored at this point, whatever happens to the tint. A tint
    // set through setFontTint is kept even if it is hard to see.
    if (m_tintChanged || StyleTint::standsOut(m_fontTint, m_viewTint))
        return true;
    // The replacement does not raise m_tintChanged: it is not saved, and a later change of view
    // may replace it again.
    m_fontTint = StyleTint::contrasting(m_fontTint);
    rebuildFont();
    return false;
}

void TextStyle::addBoldFontFace()
{
    if (m_bold)
        return;
    // Adding is as good as setting the bit only because m_bold mirrors it and was just found
    // false: face 2 becomes 3. Changing the face without the flag would let this sum spill into
    // the next bit.
    m_fontFace += kBold;
    m_bold = true;
    rebuildFont();
}

void TextStyle::addItlcFontFace()
{
    if (m_italic)
        return;
    m_fontFace += kItalic;
    m_italic = true;
    rebuildFont();
}

void TextStyle::rmvBoldFontFace()
{
    if (!m_bold)
        return;
    m_fontFace -= kBold;
    m_bold = false;
    rebuildFont();
}

void TextStyle::rmvItlcFontFace()
{
    if (!m_italic)
        return;
    m_fontFace -= kItalic;
    m_italic = false;
    rebuildFont();
}

void TextStyle::saveMetadata(MetadataWriter &writer) const
{
    if (!isModified())
        return;
    AttributeList attributes;
    if (m_nameChanged)
        attributes.addAttribute(kFontName, m_fontName);
    if (m_sizeChanged)
        attributes.addAttribute(kFontSize, FloatFormat::toText(m_fontSize));
    if (m_faceChanged)
        attributes.addAttribute(kFontFace, QString::number(m_fontFace));
    // Written as a signed decimal that toInt can read back: opaque black, 0xFF000000, becomes
    // -16777216.
    if (m_tintChanged)
        attributes.addAttribute(kFontTint, QString::number(qint32(m_fontTint.rgba())));
    writer.renderElement(QLatin1String(TEXT_STYLE), attributes);
}

void TextStyle::loadMetadata(const QString &name, const AttributeList &attributes, MetadataReader *parent)
{
    MetadataReader *reader = parent;
    if (parent)
        reader = parent->adoptNestedReader(std::make_unique<TextStyleReader>(*this, parent));
    // The caller has already consumed this start tag, so the nested reader will not see it and its
    // attributes are applied here. Without a parent the reader is null, and a malformed number is
    // skipped without a report.
    if (name == QLatin1String(TEXT_STYLE))
        applyAttributes(attributes, reader);
}

void TextStyle::applyAttributes(const AttributeList &attributes, MetadataReader *reader)
{
    const QString name = attributes.getValue(kFontName);
    if (!name.isNull())
        setFontName(name);

    const QString size = attributes.getValue(kFontSize);
    if (!size.isNull()) {
        bool ok = false;
        const float value = size.trimmed().toFloat(&ok);
        // Only text that is no number fails the load. A number out of range, such as 100, parses
        // well and is then ignored by setFontSize, which leaves the old size.
        if (ok)
            setFontSize(value);
        else if (reader)
            reader->failLoad(QStringLiteral("font-size is not a number: ") + size);
    }

    const QString face = attributes.getValue(kFontFace);
    if (!face.isNull()) {
        bool ok = false;
        const int value = face.toInt(&ok, 10);
        if (ok)
            setFontFace(value);
        else if (reader)
            reader->failLoad(QStringLiteral("font-face is not a whole number: ") + face);
    }

    const QString tint = attributes.getValue(kFontTint);
    if (!tint.isNull()) {
        bool ok = false;
        const int value = tint.toInt(&ok, 10);
        if (ok)
            setFontTint(value);
        else if (reader)
            reader->failLoad(QStringLiteral("font-tint is not a whole number: ") + tint);
    }
}

void TextStyle::rebuildFont()
{
    QFont font(m_fontName);
    // QFont accepts only point sizes above zero, and the constructor does not check the size it is
    // given; for others the font keeps its default size.
    if (m_fontSize > 0)
        font.setPointSizeF(double(m_fontSize));
    font.setBold(m_bold);
    font.setItalic(m_italic);
    m_textFont = font;
}

} // namespace orvella
