/*
 * Keeps the size and tint of an image's border and moves them to and from a "line-style" element.
 * loadMetadata applies the start tag's attributes itself and leaves the rest of the element to a
 * nested reader, which returns to its parent at the end tag. Both routes end in applyAttributes
 * and the setters, whose changed flags decide what saveMetadata writes.
 */
#include "proofing/LineStyle.h"

#include "proofing/StyleTint.h"
#include "base/metadata/MetadataWriter.h"
#include "base/FloatFormat.h"

namespace orvella {

namespace {

const QString kLineSize = QStringLiteral("line-size");
const QString kLineTint = QStringLiteral("line-tint");

} // namespace

LineStyle::LineStyleReader::LineStyleReader(LineStyle &style, MetadataReader *parent)
    : MetadataReader(parent)
    , m_style(style)
{}

void LineStyle::LineStyleReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    if (name == QLatin1String(LINE_STYLE))
        m_style.applyAttributes(attributes, this);
}

void LineStyle::LineStyleReader::handleNodeEnd(const QString &name, const QString &text)
{
    if (name == QLatin1String(LINE_STYLE))
        loadMetadataParent(name, text);
}

void LineStyle::setLineSize(float size)
{
    // A value equal to the current one does not count as a change, so reading 1 into a fresh style
    // leaves it unmodified and unsaved.
    if (size == m_lineSize)
        return;
    m_lineSize = size;
    m_sizeChanged = true;
}

void LineStyle::setLineTint(const QColor &tint)
{
    if (!tint.isValid() || tint.rgba() == m_lineTint.rgba())
        return;
    m_lineTint = tint;
    m_tintChanged = true;
}

void LineStyle::setLineTint(int rgb)
{
    setLineTint(StyleTint::opaque(rgb));
}

bool LineStyle::setViewColor(const QColor &view)
{
    if (!view.isValid() || view.rgba() == m_viewTint.rgba())
        return true;
    m_viewTint = view;
    // A chosen tint stays, whatever the view is. The replacement below leaves m_tintChanged false,
    // so it is not saved and the next view may change it again.
    if (m_tintChanged || StyleTint::standsOut(m_lineTint, m_viewTint))
        return true;
    m_lineTint = StyleTint::contrasting(m_lineTint);
    return false;
}

void LineStyle::saveMetadata(MetadataWriter &writer) const
{
    if (!isModified())
        return;
    AttributeList attributes;
    if (m_sizeChanged)
        attributes.addAttribute(kLineSize, FloatFormat::toText(m_lineSize));
    // The tint goes out as a signed number that applyAttributes can read with toInt: opaque white,
    // 0xffffffff, is written as -1.
    if (m_tintChanged)
        attributes.addAttribute(kLineTint, QString::number(qint32(m_lineTint.rgba())));
    writer.renderElement(QLatin1String(LINE_STYLE), attributes);
}

void LineStyle::loadMetadata(const QString &name, const AttributeList &attributes, MetadataReader *parent)
{
    MetadataReader *reader = parent;
    // Without a parent the attributes are still applied, but a bad number is passed over silently.
    if (parent)
        reader = parent->adoptNestedReader(std::make_unique<LineStyleReader>(*this, parent));
    if (name == QLatin1String(LINE_STYLE))
        applyAttributes(attributes, reader);
}

void LineStyle::applyAttributes(const AttributeList &attributes, MetadataReader *reader)
{
    const QString size = attributes.getValue(kLineSize);
    if (!size.isNull()) {
        bool ok = false;
        const float value = size.trimmed().toFloat(&ok);
        if (ok)
            setLineSize(value);
        else if (reader)
            reader->failLoad(QStringLiteral("line-size is not a number: ") + size);
    }
    const QString tint = attributes.getValue(kLineTint);
    if (!tint.isNull()) {
        bool ok = false;
        const int value = tint.toInt(&ok, 10);
        if (ok)
            setLineTint(value);
        else if (reader)
            reader->failLoad(QStringLiteral("line-tint is not a whole number: ") + tint);
    }
}

} // namespace orvella
