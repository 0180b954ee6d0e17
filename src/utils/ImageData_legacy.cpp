/*
 * Builds image records from legacy data, either from a name alone or from an XML element. Both
 * ways construct the record first, set its id and then let the record's own loaders fill in the
 * rest. Only the element way can report a failure, which comes from a malformed size text; the
 * half-built record is then freed with its unique pointer.
 */
#include "utils/ImageData.h"

#include "utils/XmlUtils.h"

#include <QRegularExpression>

#include <pugixml.hpp>

namespace orvella {

namespace {

// "width height" as two whole numbers; none for empty text; a failure for anything else.
IoResult<std::optional<QSize>> parseLegacySize(const QString &text)
{
    // Missing text is no error: the caller gets a success that holds no size.
    if (text.isEmpty())
        return std::optional<QSize>();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    bool okWidth = false;
    bool okHeight = false;
    // Anything but two parts leaves both flags false and so fails. "1600 1200" gives 1600 by 1200,
    // while "1600", "1600x1200" and text of blanks alone are failures.
    const int width = parts.size() == 2 ? parts[0].toInt(&okWidth) : 0;
    const int height = parts.size() == 2 ? parts[1].toInt(&okHeight) : 0;
    if (!okWidth || !okHeight)
        return IoStatus::failure(QStringLiteral("For input string: \"%1\"").arg(text));
    return std::optional<QSize>(QSize(width, height));
}

} // namespace

std::unique_ptr<ImageData> ImageData::fromLegacyProxiesByName(const QString &projectFolder, const QString &name,
                                                              qint64 importTimeStamp, ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
    // There is no element to give an id, so the name serves as one.
    record->m_imageId = name;
    record->loadHighResSize();
    record->loadCropSets();
    record->updateEvents();
    return record;
}

IoResult<std::unique_ptr<ImageData>> ImageData::fromLegacyElement(const QString &projectFolder, const QString &name,
                                                                  qint64 importTimeStamp, const QString &imageId,
                                                                  const pugi::xml_node &element,
                                                                  ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
    record->m_imageId = imageId;
    // Both sizes are parsed before the crop sets, Exif data and events are loaded, so a bad size
    // ends the work early.
    IoResult<std::optional<QSize>> size = parseLegacySize(XmlUtils::getNodeValue(element, QStringLiteral("size")));
    if (!size)
        return size.status();
    record->m_highResSize = size.value();
    IoResult<std::optional<QSize>> original
        = parseLegacySize(XmlUtils::getNodeValue(element, QStringLiteral("orig-size")));
    if (!original)
        return original.status();
    record->m_originalSize = original.value();
    record->loadCropSets(element);
    record->loadExifData(element);
    record->getEvents(element);
    return record;
}

} // namespace orvella
