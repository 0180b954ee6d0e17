/*
 * Keeps an image's crop masks in a list, which gives their order, and in a hash, which finds one
 * by id. Adding, removing and clearing touch both together. Reading XML passes each mask through
 * add and sets elements that yield no mask aside as raw text; writing emits the masks first and
 * then that text. A quarter turn refits the masks in place.
 */
#include "image/ImageCropMasks.h"

#include "base/XmlUtils.h"
#include "image/CropSet.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace orvella {

std::shared_ptr<CropSet> ImageCropMasks::find(qint64 id) const
{
    return m_cropSetsById.value(id);
}

bool ImageCropMasks::hasParent(int parent) const
{
    return std::any_of(m_cropSets.cbegin(), m_cropSets.cend(), [parent](const auto &crop) {
        return crop->getParent() == parent;
    });
}

bool ImageCropMasks::add(const std::shared_ptr<CropSet> &crop)
{
    // Sameness is judged by pointer, so a clone counts as a new mask.
    if (!crop || m_cropSets.contains(crop))
        return false;
    m_cropSets.append(crop);
    m_cropSetsById.insert(crop->getId(), crop);
    return true;
}

void ImageCropMasks::remove(const std::shared_ptr<CropSet> &crop)
{
    // The mask must not be null, since its id is read first.
    m_cropSetsById.remove(crop->getId());
    m_cropSets.removeAll(crop);
}

void ImageCropMasks::remove(qint64 id)
{
    const std::shared_ptr<CropSet> crop = m_cropSetsById.take(id);
    if (crop)
        m_cropSets.removeAll(crop);
}

void ImageCropMasks::clear()
{
    // The kept unreadable elements stay, so a later save still writes them.
    m_cropSets.clear();
    m_cropSetsById.clear();
}

void ImageCropMasks::appendXml(pugi::xml_node root) const
{
    pugi::xml_node cropSets = root.append_child("crop-sets");
    for (const auto &crop : m_cropSets)
        crop->createCropSetNode(cropSets);
    for (const QByteArray &kept : m_unreadableCropSets) {
        // Each kept text is parsed again and copied over, because its nodes die with the fragment.
        const IoResult<std::unique_ptr<pugi::xml_document>> fragment
            = XmlUtils::parseDocument(kept, QString());
        if (fragment)
            cropSets.append_copy(fragment.value()->document_element());
    }
}

void ImageCropMasks::readXml(const pugi::xml_node &element)
{
    for (const pugi::xml_node &node : element.child("crop-sets").children("crop-set")) {
        std::shared_ptr<CropSet> crop = CropSet::createCropSetFromNode(node);
        if (crop) {
            add(crop);
            continue;
        }
        std::ostringstream kept;
        node.print(kept, "", pugi::format_raw);
        m_unreadableCropSets.append(QByteArray::fromStdString(kept.str()));
    }
}

QString ImageCropMasks::tokenLines() const
{
    QString lines;
    for (const auto &crop : m_cropSets)
        lines += crop->toSaveToken() + QLatin1Char('\n');
    return lines;
}

void ImageCropMasks::refitAfterTurn(const QSize &before, const QString &imageId)
{
    const QSizeF after(before.height(), before.width());
    for (const std::shared_ptr<CropSet> &crop : std::as_const(m_cropSets)) {
        // Ratio and size are measured against the old size before type and fit change; 4000 x 3000
        // becomes 3000 x 4000. Square masks keep their type.
        const double ratio = crop->getCropSetAspectRatio(before);
        const double size = crop->getCropSetPercentageSize(before);
        if (crop->getCropType() == CropSet::CROP_HORIZONTAL)
            crop->setCropType(CropSet::CROP_VERTICAL);
        else if (crop->getCropType() == CropSet::CROP_VERTICAL)
            crop->setCropType(CropSet::CROP_HORIZONTAL);
        CropSet::resetCropSet(ratio, size, after, *crop, false);
        crop->cropSetSaved(imageId);
    }
}

} // namespace orvella
