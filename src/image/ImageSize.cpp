/*
 * Builds a print size from XML or from given values, derives its names, order key and price text,
 * compares it with other sizes and pixel dimensions, and writes its fields under an XML parent. A
 * null description or id means none was given, and the display getters then build a name from
 * width and height. Reading ends at the first number that does not parse and returns a failure,
 * not a half-filled size. The order key also depends on the current project in AppState, so it can
 * change while the size stays the same.
 */
#include "image/ImageSize.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/XmlUtils.h"

#include <QLocale>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orvella {

namespace {

const QString kErrorOpening = QStringLiteral("There was an error opening a print size: ");

// Drops the fraction only where truncation loses nothing: 5.0 gives "5", while 3.5 truncates to 3,
// differs, and keeps its decimals. A value with no int form also goes to DoubleFormat.
QString wholeOrDecimal(double value)
{
    const std::optional<int> whole = NumberText::truncatedToInt(value);
    return whole && static_cast<double>(*whole) == value ? QString::number(*whole) : DoubleFormat::toText(value);
}

} // namespace

const ImageSize &ImageSize::COMPOSITE_DUMMY_SIZE()
{
    static const ImageSize dummy(0, 0);
    return dummy;
}

ImageSize::ImageSize(double width, double height) : m_width(width), m_height(height) {}

ImageSize::ImageSize(double width, double height, double price, const QString &description,
                     int orderMultiple, const QString &id, bool standardPrintSize,
                     const QString &productGroup)
    : m_width(width),
      m_height(height),
      m_price(price),
      m_orderMultiple(orderMultiple),
      m_description(description),
      m_id(id),
      m_productGroup(productGroup),
      m_standardPrintSize(standardPrintSize)
{
}

ImageSize::ImageSize(const QString &description, const QString &id) : m_description(description), m_id(id)
{
}

// Display texts become stored ones: a plain 5 x 7 with null description and id is copied with
// "5x7" in both, so its id no longer counts as absent in getOrderHashKey. getID is virtual and
// runs on the source, so a derived size supplies its own id.
ImageSize::ImageSize(const ImageSize &source, const ImageProject *project)
    : m_width(source.m_width),
      m_height(source.m_height),
      m_price(source.m_price),
      m_description(source.getDescription()),
      m_id(source.getID(project)),
      m_productGroup(source.m_productGroup),
      m_visible(source.m_visible),
      m_deprecated(source.m_deprecated),
      m_minResolution(source.m_minResolution)
{
}

ImageSize ImageSize::forPriceList(const ImageSize &source)
{
    return ImageSize(source, nullptr);
}

IoResult<ImageSize> ImageSize::fromXml(const pugi::xml_node &element)
{
    ImageSize size(0, 0);
    // Width and height become whole numbers in names and keys, so theirs must fit an int.
    const auto requiredDouble = [&element](const char *tag, double &target) -> QString {
        const QString text = XmlUtils::getNodeValue(element, QLatin1String(tag));
        if (text.isNull())
            return QStringLiteral("no value for %1").arg(QLatin1String(tag));
        const std::optional<double> value = std::strcmp(tag, "price") == 0 ? NumberText::toDouble(text)
                                                                           : NumberText::toDoubleWithinInt(text);
        if (!value)
            return NumberText::forInputString(text);
        target = *value;
        // A null string means success to the loop below, so a failure must return a non-null text.
        return QString();
    };
    // The order decides which fault is reported: with width and price both missing, the message
    // names width.
    for (const auto &[tag, target] : {std::pair<const char *, double *>{"width", &size.m_width},
                                      {"height", &size.m_height},
                                      {"price", &size.m_price}}) {
        const QString failure = requiredDouble(tag, *target);
        if (!failure.isNull())
            return IoStatus::failure(kErrorOpening + failure);
    }

    const QString multiple = XmlUtils::getNodeValue(element, QStringLiteral("order-multiple"));
    if (!multiple.isNull()) {
        const std::optional<int> value = NumberText::toInt(multiple, NumberText::Whole::DigitsOnly);
        if (!value)
            return IoStatus::failure(kErrorOpening + NumberText::forInputString(multiple));
        size.m_orderMultiple = *value;
    }

    const QString visible = XmlUtils::getNodeValue(element, QStringLiteral("visible"));
    if (!visible.isNull())
        size.m_visible = NumberText::isTrue(visible);
    const QString deprecated = XmlUtils::getNodeValue(element, QStringLiteral("deprecated"));
    if (!deprecated.isNull())
        size.m_deprecated = NumberText::isTrue(deprecated);

    size.m_description = XmlUtils::getNodeValue(element, QStringLiteral("description"));
    size.m_id = XmlUtils::getNodeValue(element, QStringLiteral("id"));

    // An empty text leaves the default of true here, whereas visible and deprecated are skipped
    // only when null.
    const QString standard = XmlUtils::getNodeValue(element, QStringLiteral("is-standard-print-size"));
    if (!standard.isEmpty())
        size.m_standardPrintSize = NumberText::isTrue(standard);

    // find_node walks the whole subtree, so the element may lie deeper than a direct child; the
    // first match is used.
    const pugi::xml_node minimum = element.find_node(
        [](const pugi::xml_node &node) { return std::strcmp(node.name(), "min-resolution") == 0; });
    if (minimum) {
        const QString x = XmlUtils::getNodeValue(minimum, QStringLiteral("x-pixel-min"));
        const QString y = XmlUtils::getNodeValue(minimum, QStringLiteral("y-pixel-min"));
        // With either value absent no minimum is set, and isResoluteEnough then accepts every
        // pixel size.
        if (!x.isNull() && !y.isNull()) {
            const std::optional<int> xValue = NumberText::toInt(x, NumberText::Whole::DigitsOnly);
            const std::optional<int> yValue = NumberText::toInt(y, NumberText::Whole::DigitsOnly);
            if (!xValue || !yValue)
                return IoStatus::failure(kErrorOpening + NumberText::forInputString(xValue ? y : x));
            size.m_minResolution = QSize(*xValue, *yValue);
        }
    }

    const QString group = XmlUtils::getNodeValue(element, QStringLiteral("product-group"));
    if (!group.isNull())
        size.m_productGroup = group;
    return size;
}

QString ImageSize::getZeroPrecisionName() const
{
    return wholeOrDecimal(m_width) + QLatin1Char('x') + wholeOrDecimal(m_height);
}

QString ImageSize::getDescription() const
{
    return m_description.isNull() ? getZeroPrecisionName() : m_description;
}

QString ImageSize::getID() const
{
    return m_id.isNull() ? getZeroPrecisionName() : m_id;
}

// The project is ignored here and serves overrides. The call goes to the virtual getID(), so a
// class that overrides only that one still answers here.
QString ImageSize::getID(const ImageProject *) const
{
    return getID();
}

QString ImageSize::getInverseSize(const QString &separator) const
{
    return DoubleFormat::toText(m_height) + separator + DoubleFormat::toText(m_width);
}

QString ImageSize::getOrderHashKey() const
{
    const ImageProject *project = AppState::getProject();
    // The stored id is tested, not getID, so the name fallback is not used as the key. Without an
    // id, 5 x 7 and 7 x 5 share "5.0:7.0" because the smaller side comes first.
    if (project && project->getProjectFileVersion() > 1.0 && !m_id.isNull())
        return m_id;
    return DoubleFormat::toText(std::min(m_width, m_height)) + QLatin1Char(':')
           + DoubleFormat::toText(std::max(m_width, m_height));
}

QString ImageSize::priceText(double amount)
{
    // The C library rounds the exact binary value and sends true ties to the even digit.
    char buffer[64];
    // Both 0.125 and 0.375 are exact ties: they give "0.12" and "0.38".
    std::snprintf(buffer, sizeof buffer, "%.2f", amount);
    QString text = QString::fromLatin1(buffer);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

bool ImageSize::isSizeEqual(const ImageSize &other) const
{
    return other.m_width == m_width && other.m_height == m_height;
}

bool ImageSize::equals(const ImageSize &other) const
{
    // Display texts are compared, so a 5 x 7 without a description equals one described as "5x7".
    return isSizeEqual(other) && getDescription() == other.getDescription();
}

bool ImageSize::isResoluteEnough(const QSize &pixels, int cropType) const
{
    if (!m_minResolution)
        return true;
    // With a minimum of 1500 x 2100, a crop of 2100 x 1500 pixels fails for type 2, as 2100
    // exceeds the height of 1500, but passes for other types, where each minimum meets the
    // opposite side.
    if (cropType == 2)
        return m_minResolution->width() <= pixels.width() && m_minResolution->height() <= pixels.height();
    return m_minResolution->width() <= pixels.height() && m_minResolution->height() <= pixels.width();
}

void ImageSize::toXml(pugi::xml_node parent) const
{
    XmlUtils::createNode(parent, QStringLiteral("price"), DoubleFormat::toText(m_price));
    XmlUtils::createNode(parent, QStringLiteral("width"), DoubleFormat::toText(m_width));
    XmlUtils::createNode(parent, QStringLiteral("height"), DoubleFormat::toText(m_height));
    XmlUtils::createNode(parent, QStringLiteral("description"), getDescription());
    XmlUtils::createNode(parent, QStringLiteral("x-pixel-min"),
                         m_minResolution ? QString::number(m_minResolution->width()) : QString(""));
    XmlUtils::createNode(parent, QStringLiteral("y-pixel-min"),
                         m_minResolution ? QString::number(m_minResolution->height()) : QString(""));
    // The stored id is written, without the name fallback that getDescription applied above.
    XmlUtils::createNode(parent, QStringLiteral("id"), orEmpty(m_id));
    XmlUtils::createNode(parent, QStringLiteral("is-standard-print-size"), booleanText(m_standardPrintSize));
    XmlUtils::createNode(parent, QStringLiteral("visible"), booleanText(m_visible));
    XmlUtils::createNode(parent, QStringLiteral("deprecated"), booleanText(m_deprecated));
    XmlUtils::createNode(parent, QStringLiteral("product-group"), m_productGroup);
}

} // namespace orvella
