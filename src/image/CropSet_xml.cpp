/*
 * Converts crop masks to and from two XML forms and a one-line text form. The XML forms share one
 * writer and one reader and differ just in the table of element names handed to them. Reading has
 * two stages: the text is first gathered unparsed into a Values, from an element or from a line's
 * tokens, and fromValues then parses it, checks its range and builds the crop. A rule added in
 * fromValues therefore holds for the XML forms and the text line alike.
 */
#include "image/CropSet.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>
#include <optional>
#include <tuple>

namespace orvella {

namespace {

// The element names of one written form, in the order they are written.
struct FieldNames
{
    const char *root;
    const char *id, *x, *y, *width, *height, *rotation, *type, *parent, *orderNumber, *imageSizeId;
};

// The strings fill FieldNames by position, root first. They share one type, so a swapped pair
// still compiles and puts a value under the wrong element name.
constexpr FieldNames kCropSetNames{"crop-set",        "crop-set-id",     "crop-set-x0",
                                   "crop-set-y0",     "crop-set-width",  "crop-set-height",
                                   "crop-set-rotation", "crop-set-type", "crop-set-parent",
                                   "order-number",    "crop-set-image-size-id"};
constexpr FieldNames kTemplateNames{"TemplateCropSet", "TemplateCropSetID", "TemplateCropX",
                                    "TemplateCropY",   "TemplateCropW",     "TemplateCropH",
                                    "TemplateCropRotation", "TemplateCropType", "TemplateCropParent",
                                    "TemplateCropOrderNum", "TemplateCropImageSizeID"};

// Numbers as the other programs that read these files write them: whole numbers are digits with
// an optional sign; doubles may carry surrounding blanks.
constexpr NumberText::Whole kWhole = NumberText::Whole::DigitsOnly;

// No crop of this program lies farther from its image than this, in image widths and heights, nor
// turns more than a whole turn (the stored rotation is degrees / 100). A record beyond them comes
// from elsewhere and is refused, so a crop's pixel sizes stay near its image's.
constexpr double kFarthestCropFraction = 10;
constexpr double kFarthestCropRotation = 3.6;

// The ten values in their written order; the image-size id is null when absent.
struct Values
{
    QString id, x, y, width, height, rotation, type, parent, orderNumber, imageSizeId;
};

// Turns gathered text into a crop, or into a failure that names the first bad field in the order
// of the checks below. Nothing is built until the nine numbers have parsed and the five doubles
// are within bounds.
IoResult<std::shared_ptr<CropSet>> fromValues(const Values &v)
{
    const std::optional<qint64> id = NumberText::toLong(v.id, kWhole);
    const std::optional<double> x = NumberText::toDouble(v.x);
    const std::optional<double> y = NumberText::toDouble(v.y);
    const std::optional<double> width = NumberText::toDouble(v.width);
    const std::optional<double> height = NumberText::toDouble(v.height);
    const std::optional<double> rotation = NumberText::toDouble(v.rotation);
    const std::optional<int> type = NumberText::toInt(v.type, kWhole);
    const std::optional<int> parent = NumberText::toInt(v.parent, kWhole);
    const std::optional<int> orderNumber = NumberText::toInt(v.orderNumber, kWhole);
    // Each parse result is paired with its source text, so that the failure can quote what was
    // read.
    const std::pair<bool, const QString *> checks[] = {
        {id.has_value(), &v.id},         {x.has_value(), &v.x},           {y.has_value(), &v.y},
        {width.has_value(), &v.width},   {height.has_value(), &v.height}, {rotation.has_value(), &v.rotation},
        {type.has_value(), &v.type},     {parent.has_value(), &v.parent}, {orderNumber.has_value(), &v.orderNumber},
    };
    for (const auto &[ok, text] : checks) {
        // Null text means that the field was absent; other text that did not parse is quoted in
        // the message.
        if (!ok)
            return IoStatus::failure(text->isNull() ? QStringLiteral("no value") : NumberText::forInputString(*text));
    }
    // Reading the optionals here relies on the loop above having returned for a field without a
    // value, so the two steps cannot change places.
    const std::tuple<double, double, const QString *> bounded[] = {
        {*x, kFarthestCropFraction, &v.x},
        {*y, kFarthestCropFraction, &v.y},
        {*width, kFarthestCropFraction, &v.width},
        {*height, kFarthestCropFraction, &v.height},
        {*rotation, kFarthestCropRotation, &v.rotation},
    };
    for (const auto &[value, farthest, text] : bounded) {
        // The sign is ignored and the limit itself is allowed: an x of -10 passes, 10.5 is
        // refused.
        if (std::fabs(value) > farthest)
            return IoStatus::failure(QStringLiteral("crop value out of range: \"%1\"").arg(*text));
    }
    // Type and parent, both int, stand before the rotation here, unlike in Values, so check the
    // order when changing either.
    auto crop = std::make_shared<CropSet>(*id, std::make_shared<QRectF>(*x, *y, *width, *height), *type,
                                          *parent, *rotation, *orderNumber);
    // The image-size id is plain text and has no check above: a record without one still gives a
    // crop.
    crop->setImageSizeID(v.imageSizeId);
    return crop;
}

Values readValues(const pugi::xml_node &element, const FieldNames &names)
{
    const auto value = [&element](const char *tag) { return XmlUtils::getNodeValue(element, QLatin1String(tag)); };
    // The list fills Values by position, so it must follow the declaration there, with rotation
    // ahead of type. The members are all QString, and the compiler would not notice a swap.
    return {value(names.id),       value(names.x),    value(names.y),      value(names.width),
            value(names.height),   value(names.rotation), value(names.type), value(names.parent),
            value(names.orderNumber), value(names.imageSizeId)};
}

// Appends the root element to the parent and returns it. A crop without a location leaves that
// element there with no fields in it.
pugi::xml_node writeValues(const CropSet &crop, pugi::xml_node parent, const FieldNames &names)
{
    pugi::xml_node element = parent.append_child(names.root);
    if (!crop.getCropSetLocation())
        return element;
    const auto put = [&element](const char *tag, const QString &text) {
        XmlUtils::createNode(element, QLatin1String(tag), text);
    };
    put(names.id, QString::number(crop.getId()));
    put(names.x, DoubleFormat::toText(crop.getX()));
    put(names.y, DoubleFormat::toText(crop.getY()));
    put(names.width, DoubleFormat::toText(crop.getWidth()));
    put(names.height, DoubleFormat::toText(crop.getHeight()));
    put(names.rotation, DoubleFormat::toText(crop.getCropSetRotation()));
    put(names.type, QString::number(crop.getCropType()));
    put(names.parent, QString::number(crop.getParent()));
    put(names.orderNumber, QString::number(crop.getOrderNumber()));
    put(names.imageSizeId, crop.getImageSizeID());
    return element;
}

} // namespace

pugi::xml_node CropSet::createCropSetNode(pugi::xml_node parent) const
{
    return writeValues(*this, parent, kCropSetNames);
}

// For callers that need just a crop or null: the reason for a failure is dropped and a fixed line
// logged. openCropSetNode hands the reason on.
std::shared_ptr<CropSet> CropSet::createCropSetFromNode(const pugi::xml_node &element)
{
    IoResult<std::shared_ptr<CropSet>> crop = openCropSetNode(element);
    if (!crop) {
        Console::log(QStringLiteral("CANNOT READ CROPSET FROM IMAGEDATA XML FILE! BAD cSET VALUE!"));
        return nullptr;
    }
    return std::move(crop).value();
}

IoResult<std::shared_ptr<CropSet>> CropSet::openCropSetNode(const pugi::xml_node &element)
{
    return fromValues(readValues(element, kCropSetNames));
}

pugi::xml_node CropSet::createTemplateCropSetNode(pugi::xml_node parent) const
{
    return writeValues(*this, parent, kTemplateNames);
}

IoResult<std::shared_ptr<CropSet>> CropSet::openTemplateCropSetNode(const pugi::xml_node &element)
{
    return fromValues(readValues(element, kTemplateNames));
}

// The fields are joined by single blanks in an order of their own: rotation follows type and
// parent, while the XML forms write it before them. createCropSetFromTokenString takes them by
// position, so both must change together.
QString CropSet::toSaveToken() const
{
    return QStringList{QString::number(getId()),
                       DoubleFormat::toText(getX()),
                       DoubleFormat::toText(getY()),
                       DoubleFormat::toText(getWidth()),
                       DoubleFormat::toText(getHeight()),
                       QString::number(m_cropType),
                       QString::number(m_parent),
                       DoubleFormat::toText(m_rotation),
                       QString::number(m_orderNumber),
                       getImageSizeID()}
        .join(QLatin1Char(' '));
}

// Splits at runs of blanks, so leading or doubled blanks shift no field; tokens after the tenth
// are ignored. For example "7 0.1 0.2 0.5 0.5 1 0 0.9 3" gives id 7, x 0.1, y 0.2, width and
// height 0.5, type 1, parent 0, rotation 0.9 and order number 3, and the image-size id, having no
// token left, becomes "-1".
IoResult<std::shared_ptr<CropSet>> CropSet::createCropSetFromTokenString(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    QStringList tokens = line.split(blanks, Qt::SkipEmptyParts);
    Values v;
    // Each call removes the token it returns, so the order of these lines is the file format.
    v.id = getNextToken(tokens);
    v.x = getNextToken(tokens);
    v.y = getNextToken(tokens);
    v.width = getNextToken(tokens);
    v.height = getNextToken(tokens);
    v.type = getNextToken(tokens);
    v.parent = getNextToken(tokens);
    v.rotation = getNextToken(tokens);
    v.orderNumber = getNextToken(tokens);
    v.imageSizeId = getNextToken(tokens);
    return fromValues(v);
}

// Shortens the caller's list by one. An exhausted list yields "-1", never null, so a short line
// does not meet the "no value" failure in fromValues.
QString CropSet::getNextToken(QStringList &tokens)
{
    return tokens.isEmpty() ? QStringLiteral("-1") : tokens.takeFirst();
}

} // namespace orvella
