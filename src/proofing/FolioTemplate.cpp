/*
 * Reads a template's XML into its dimensions, span and tint, and gives the template its pictures
 * and its sort order. ImageProductReader follows the document and passes each Layer element to a
 * FolioLayerReader, which fills a layer the parent owns and then returns control for the parent to
 * evaluate it. The parsed reader is shared as const, so several templates can use one parse.
 * Pictures come from the template's own snapshot if it has one, otherwise from the catalogue's
 * FolioPictures.
 */
#include "proofing/FolioTemplate.h"

#include "base/Console.h"
#include "base/NumberText.h"
#include "proofing/FolioPictures.h"
#include "proofing/FolioProofCatalog.h"

#include <QBuffer>

#include <algorithm>

namespace orvella {

namespace {

// Reads the children of one Layer element into its item, then hands the stream back at the
// layer's end. A value that is not a number stays 0 and marks only this reader as failed.
class FolioLayerReader : public MetadataReader
{
public:
    // The layer belongs to the parent, which drops it when the layer ends, so this reader must not
    // touch it after handing back.
    FolioLayerReader(MetadataReader *parent, FolioTemplate::LayerItem &layer)
        : MetadataReader(parent)
        , m_layer(layer)
    {}

    void handleNodeTop(const QString &name, const AttributeList &) override
    {
        if (m_state == 0) {
            static const QStringList children = {QStringLiteral("Width"),
                                                 QStringLiteral("Height"),
                                                 QStringLiteral("ColorR"),
                                                 QStringLiteral("ColorG"),
                                                 QStringLiteral("ColorB"),
                                                 QStringLiteral("ImageArea")};
            // indexOf() gives -1 for an unknown name, so the state stays 0 and the element is
            // passed over; ColorG, at index 3, gives state 4.
            m_state = int(children.indexOf(name)) + 1;
        }
    }

    void handleNodeEnd(const QString &name, const QString &text) override
    {
        // In states 1 to 5 the next element end returns the state to 0, storing the value if the
        // name matches. State 6 lasts until ImageArea itself ends, as HoldsImage is nested inside
        // it.
        switch (m_state) {
        case 0:
            if (name == QLatin1String("Layer"))
                loadMetadataParent(name, text);
            return;
        case 1:
            if (name == QLatin1String("Width"))
                m_layer.width = number(text);
            break;
        case 2:
            if (name == QLatin1String("Height"))
                m_layer.height = number(text);
            break;
        case 3:
            if (name == QLatin1String("ColorR"))
                m_layer.red = component(text);
            break;
        case 4:
            if (name == QLatin1String("ColorG"))
                m_layer.green = component(text);
            break;
        case 5:
            if (name == QLatin1String("ColorB"))
                m_layer.blue = component(text);
            break;
        case 6:
            if (name == QLatin1String("HoldsImage"))
                m_layer.holdsImage = text == QLatin1String("true");
            if (name != QLatin1String("ImageArea"))
                return;
            break;
        default:
            return;
        }
        m_state = 0;
    }

private:
    // Reports the bad value through the load status and still returns 0, so the rest of the layer
    // is read. A width or height of 0 later makes the parent pass over the layer.
    double number(const QString &text)
    {
        const std::optional<double> value = NumberText::toDouble(text);
        if (!value)
            setLoadStatus(-1);
        return value.value_or(0.0);
    }

    int component(const QString &text)
    {
        const std::optional<int> value = NumberText::toInt(text, NumberText::Whole::BlanksAround);
        if (!value)
            setLoadStatus(-1);
        return value.value_or(0);
    }

    FolioTemplate::LayerItem &m_layer;
    int m_state = 0; // 0 none, 1 Width, 2 Height, 3 to 5 ColorR/G/B, 6 ImageArea
};

} // namespace

void FolioTemplate::ImageProductReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    // The nesting flag stays 1 until the layer has been evaluated, so a Layer start arriving
    // meanwhile cannot replace the one being filled.
    if (name == QLatin1String("Layer") && m_nesting == 0) {
        m_nesting = 1;
        loadLayerItem(name, attributes);
    }
}

void FolioTemplate::ImageProductReader::loadLayerItem(const QString &name, const AttributeList &attributes)
{
    // A fresh item for each layer, so values missing from this one are not inherited from the
    // last.
    m_layer = std::make_unique<LayerItem>();
    adoptNestedReader(std::make_unique<FolioLayerReader>(this, *m_layer))->loadMetadata(name, attributes);
}

void FolioTemplate::ImageProductReader::handleNodeEnd(const QString &name, const QString &text)
{
    // The template's dimensions are taken outside layers only; text that is not a number gives 0.
    if (m_nesting == 0) {
        if (name == QLatin1String("TemplateWidth"))
            m_templateWidth = NumberText::toDouble(text).value_or(0.0);
        else if (name == QLatin1String("TemplateHeight"))
            m_templateHeight = NumberText::toDouble(text).value_or(0.0);
        return;
    }
    if (name != QLatin1String("Layer") || !m_layer)
        return;
    const LayerItem &layer = *m_layer;
    // A layer without extent counts for nothing. Of the rest, each one holding an image adds 1 to
    // the span, and one measuring exactly 1 by 1 sets the tint, a later one replacing an earlier.
    if (layer.width != 0.0 && layer.height != 0.0) {
        if (layer.holdsImage)
            ++m_span;
        if (layer.width == 1.0 && layer.height == 1.0)
            m_tint = QColor(std::clamp(layer.red, 0, 255),
                                    std::clamp(layer.green, 0, 255),
                                    std::clamp(layer.blue, 0, 255));
    }
    // Done for passed-over layers too; with the flag left at 1 no further layer or template
    // dimension would be read.
    m_layer.reset();
    m_nesting = 0;
}

FolioTemplate::FolioTemplate(const std::optional<ProductType> &productType,
                             const QString &productId,
                             const QString &file,
                             const QString &coverText)
    : m_productId(productId)
    , m_file(file)
    , m_productType(productType)
    , m_hasCover(coverText == QLatin1String("yes"))
{}

FolioTemplate::~FolioTemplate() = default;

std::shared_ptr<const FolioTemplate::ImageProductReader> FolioTemplate::readTemplate(const QByteArray &templateXml)
{
    auto reader = std::make_shared<ImageProductReader>();
    QBuffer buffer;
    buffer.setData(templateXml);
    buffer.open(QIODevice::ReadOnly);
    // A document that fails to load is dropped whole, so callers never see dimensions or a span
    // from a partial read.
    if (!reader->loadMetadata(&buffer))
        return nullptr;
    return reader;
}

bool FolioTemplate::loadSheetTemplateMetadata(const QString &sizeText, const QByteArray &templateXml)
{
    return loadSheetTemplateMetadata(sizeText, readTemplate(templateXml));
}

bool FolioTemplate::loadSheetTemplateMetadata(const QString &sizeText,
                                              std::shared_ptr<const ImageProductReader> reader)
{
    m_sheetReader = std::move(reader);
    if (!m_sheetReader) {
        // Clears what an earlier load left, so span and size cannot describe a sheet that is no
        // longer held. The tint is not cleared.
        m_span.reset();
        m_size.reset();
        return false;
    }
    if (m_sheetReader->getTint())
        m_tint = m_sheetReader->getTint();
    m_span = ProductSpan(m_sheetReader->getSpan());
    m_size = ProductSize(sizeText, m_sheetReader->getTemplateWidth(), m_sheetReader->getTemplateHeight());
    return true;
}

bool FolioTemplate::loadCoverTemplateMetadata(const QByteArray &templateXml)
{
    // A cover's tint replaces the sheet's when loaded after it; a cover without one leaves the
    // tint alone. Span and size come from the sheet and do not change here.
    m_coverReader = readTemplate(templateXml);
    if (m_coverReader && m_coverReader->getTint())
        m_tint = m_coverReader->getTint();
    return m_coverReader != nullptr;
}

bool FolioTemplate::loadSheetTemplateSnapshot(const QByteArray &jpeg)
{
    m_sheetPicture = FolioPictures::decode(jpeg, m_file);
    return !m_sheetPicture.isNull();
}

bool FolioTemplate::loadCoverTemplateSnapshot(const QByteArray &jpeg)
{
    m_coverPicture = FolioPictures::decode(jpeg, m_file);
    return !m_coverPicture.isNull();
}

QImage FolioTemplate::getSheetPicture() const
{
    if (!m_sheetPicture.isNull())
        return m_sheetPicture;
    // The lock keeps the source alive during the call; once the catalogue's pictures are gone it
    // yields null and so does this method.
    const std::shared_ptr<FolioPictures> pictures = m_pictures.lock();
    return pictures ? pictures->picture(FolioProofCatalog::sheetEntry(m_file)) : QImage();
}

QImage FolioTemplate::getCoverPicture() const
{
    if (!m_coverPicture.isNull())
        return m_coverPicture;
    const std::shared_ptr<FolioPictures> pictures = m_pictures.lock();
    return pictures ? pictures->picture(FolioProofCatalog::coverEntry(m_file)) : QImage();
}

// File, product id and product type play no part: two templates with the same size, span and name
// are equal.
bool FolioTemplate::equals(const FolioTemplate &other) const
{
    return m_size == other.m_size && m_span == other.m_span && m_name == other.m_name;
}

// Orders by size, then span, then name. A template lacking a size or span sorts before one that
// has it, and a null other sorts before any template.
int FolioTemplate::compareTo(const FolioTemplate *other) const
{
    if (!other)
        return 1;
    if (m_size != other->m_size) {
        if (!m_size || !other->m_size)
            return m_size ? 1 : -1;
        return m_size->compareTo(*other->m_size);
    }
    if (m_span != other->m_span) {
        if (!m_span || !other->m_span)
            return m_span ? 1 : -1;
        return m_span->compareTo(&*other->m_span);
    }
    // QString::compare() promises just the sign, so the result is brought to -1, 0 or 1.
    const int byName = QString::compare(m_name, other->m_name);
    return byName < 0 ? -1 : (byName > 0 ? 1 : 0);
}

QString FolioTemplate::toString() const
{
    // The name is empty when the catalogue entry had no text, so the file stands in for it.
    return m_name.isEmpty() ? m_file : m_name;
}

} // namespace orvella
