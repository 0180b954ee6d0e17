/*
 * Builds an OrvelLab from a parsed catalogue document. The static read creates an empty lab, and a
 * reader bound to it fills in the plain values, then the print sizes, the services and the product
 * groups. Plain values are lenient, in that a missing one leaves the lab's default. Sizes and
 * services are strict: the first that cannot be read ends the reading with its error, and the
 * half-filled lab is dropped.
 */
#include "lab/LabCatalogueReader.h"

#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

// Only a null text brings the fallback. Any other text is judged by isTrue, so a word it does not
// accept as true switches the setting off even where the default is on.
bool readBool(const pugi::xml_node &root, const char *tag, bool fallback)
{
    const QString text = XmlUtils::getNodeValue(root, QString::fromLatin1(tag));
    return text.isNull() ? fallback : NumberText::isTrue(text);
}

// The catalogue's whole numbers are plain decimal digits: blanks around them make the value
// unparsable, so it keeps its default.
constexpr NumberText::Whole kCatalogueWhole = NumberText::Whole::DigitsOnly;

// Unlike readBool, this returns the fallback for text that is present but does not parse, as well
// as for a missing element.
int readInt(const pugi::xml_node &root, const char *tag, int fallback)
{
    return NumberText::toInt(XmlUtils::getNodeValue(root, QString::fromLatin1(tag)), kCatalogueWhole)
        .value_or(fallback);
}

// Finds the elements at any depth below the root, but not the root itself. The nodes are light
// handles into the document, so they are valid only while it lives.
std::vector<pugi::xml_node> descendants(const pugi::xml_node &root, const char *tag)
{
    std::vector<pugi::xml_node> found;
    const QByteArray query = QByteArray(".//").append(tag);
    for (const pugi::xpath_node &hit : root.select_nodes(query.constData()))
        found.push_back(hit.node());
    return found;
}

// Stops at the first service that cannot be read. Those before it stay in the list and the map,
// which does no harm because read() then discards the whole lab.
IoStatus readServiceList(const std::vector<pugi::xml_node> &elements,
                         std::vector<std::shared_ptr<const Service>> &list,
                         QHash<QString, std::shared_ptr<const Service>> &byId)
{
    for (const pugi::xml_node &element : elements) {
        IoResult<std::shared_ptr<const Service>> read = Service::getService(element);
        if (!read)
            return read.status();
        const std::shared_ptr<const Service> service = std::move(read).value();
        // When two services share an id, the later one replaces the earlier in the map, while the
        // list keeps both.
        byId.insert(service->getID(), service);
        list.push_back(service);
    }
    return IoStatus::success();
}

} // namespace

// Keeps only a reference, so the lab must outlive the reader; read() sees to this by holding the
// lab in a shared pointer.
LabCatalogueReader::LabCatalogueReader(OrvelLab &lab)
    : m_lab(lab)
{}

IoResult<std::shared_ptr<OrvelLab>> LabCatalogueReader::read(const pugi::xml_document &document,
                                                             const QString &sourcePath,
                                                             const QString &sourceEntry)
{
    const pugi::xml_node root = document.document_element();
    // Created with empty texts because the name and id are known only once readValues has run.
    auto lab = std::make_shared<OrvelLab>(QString(), QString());
    lab->m_source.path = sourcePath;
    lab->m_source.entry = sourceEntry;
    LabCatalogueReader reader(*lab);
    reader.readValues(root);
    const IoStatus sizes = reader.readSizes(root);
    if (!sizes)
        return sizes;
    const IoStatus services = reader.readServices(root);
    if (!services)
        return services;
    reader.readProductGroups(root);
    return lab;
}

// The reference points into the lab and is valid only as long as the lab is.
const LabCatalogueReader::Source &LabCatalogueReader::sourceOf(const OrvelLab &lab)
{
    return lab.m_source;
}

// The id is a parameter of its own, so a size can be entered under an id other than the one it
// carries. Both maps are filled together here, which keeps a size from being found by id and
// missed by name.
void LabCatalogueReader::addToSizeMaps(OrvelLab &lab,
                                       const std::shared_ptr<ImageSize> &size,
                                       const QString &id)
{
    lab.m_sizesById.insert(id, size);
    lab.m_sizesByZeroPrecisionName.insert(size->getZeroPrecisionName(), size);
}

void LabCatalogueReader::readValues(const pugi::xml_node &root)
{
    // These two texts have no fallback: whatever the lookup returns replaces the empty text the
    // lab was created with.
    m_lab.m_labName = XmlUtils::getNodeValue(root, QStringLiteral("lab-name"));
    m_lab.m_labId = XmlUtils::getNodeValue(root, QStringLiteral("lab-id"));
    // The field's present value is passed as the fallback, here and below, so the defaults stay in
    // OrvelLab and are not repeated in this reader.
    m_lab.m_maxImagesPerOrder = readInt(root, "max-num-images-in-order", m_lab.m_maxImagesPerOrder);

    // A count whose bytes a 64-bit int cannot hold is as unparsable as a word.
    const std::optional<qint64> units = NumberText::toLong(
        XmlUtils::getNodeValue(root, QStringLiteral("max-upload-size")), kCatalogueWhole);
    // One unit is 1024000 bytes, so a value of 5 becomes 5120000. If either the parsing or the
    // multiplication yields nothing, the default limit stays.
    if (const std::optional<qint64> bytes = units ? NumberText::timesWithin(*units, 1024000) : std::nullopt)
        m_lab.m_maxUploadSize = *bytes;

    m_lab.m_allowDropShipping = readBool(root, "drop-ship", m_lab.m_allowDropShipping);
    m_lab.m_restrictToSingleRotation
        = readBool(root, "restrict-to-single-rotation", m_lab.m_restrictToSingleRotation);
    m_lab.m_showOrderIDField = readBool(root, "show-order-id-field", m_lab.m_showOrderIDField);
    m_lab.m_showImageNotes = readBool(root, "show-image-notes", m_lab.m_showImageNotes);
    m_lab.m_allowPrintLevelServices
        = readBool(root, "allow-print-level-services", m_lab.m_allowPrintLevelServices);
    // Both ids are taken as they come, without a default.
    m_lab.m_blackAndWhiteId = XmlUtils::getNodeValue(root, QStringLiteral("bw-id"));
    m_lab.m_sepiaId = XmlUtils::getNodeValue(root, QStringLiteral("sepia-id"));
    m_lab.m_bwAndSepOnCropLevel = readBool(root, "bw-croplevel", m_lab.m_bwAndSepOnCropLevel);
    m_lab.m_showTemplateDesigner = readBool(root, "show-td", m_lab.m_showTemplateDesigner);
    m_lab.m_showOrderServicesInternal
        = readBool(root, "ol-services-internal", m_lab.m_showOrderServicesInternal);
    m_lab.m_requireAccountNumber = readBool(root, "require-account-number", m_lab.m_requireAccountNumber);
    m_lab.m_requireAccountPassword
        = readBool(root, "require-account-password", m_lab.m_requireAccountPassword);
    m_lab.m_requireLabAuthorizedAccountLogin
        = readBool(root, "require-lab-authorized-account-login", m_lab.m_requireLabAuthorizedAccountLogin);
    m_lab.m_includeAlbumPreviewInOrder
        = readBool(root, "include-album-previews-in-order", m_lab.m_includeAlbumPreviewInOrder);
    m_lab.m_uploadOrderClientPort = readInt(root, "upload-order-client-port", m_lab.m_uploadOrderClientPort);
}

IoStatus LabCatalogueReader::readSizes(const pugi::xml_node &root)
{
    // Prints are collected from the whole document, wherever they are nested.
    for (const pugi::xml_node &element : descendants(root, "print")) {
        IoResult<ImageSize> read = ImageSize::fromXml(element);
        if (!read)
            return read.status();
        // One object is shared by the lists and both maps, so a change made through one of them is
        // seen through the others.
        auto size = std::make_shared<ImageSize>(std::move(read).value());
        // The standard sizes are a selection from all sizes, not a separate set: a standard size
        // goes into both lists.
        if (size->isStandardPrintSize())
            m_lab.m_standardSizes.push_back(size);
        m_lab.m_allSizes.push_back(size);
        addToSizeMaps(m_lab, size, size->getID());
    }
    return IoStatus::success();
}

IoStatus LabCatalogueReader::readServices(const pugi::xml_node &root)
{
    // Image services and order services go into separate lists and maps, so the same id may occur
    // once in each kind without a clash. Order services are not read when an image service fails.
    const IoStatus images = readServiceList(
        descendants(root, "image-service"), m_lab.m_imageServices, m_lab.m_imageServicesById);
    if (!images)
        return images;
    return readServiceList(
        descendants(root, "order-service"), m_lab.m_orderServices, m_lab.m_orderServicesById);
}

void LabCatalogueReader::readProductGroups(const pugi::xml_node &root)
{
    const std::vector<pugi::xml_node> groupLists = descendants(root, "product-groups");
    // A catalogue without this element ends up with no groups at all, not even the all-products
    // group added below.
    if (groupLists.empty())
        return;
    // Only the first product-groups element is read. Its groups are built before the question
    // below is asked, so an exclusive group in this very catalogue already counts.
    for (const pugi::xml_node &element : descendants(groupLists.front(), "product-group"))
        m_lab.m_productGroups.emplace_back(element);
    // The flag is program-wide: once any catalogue of the run has an exclusive group, no lab
    // offers the all-products group any more.
    if (!ProductGroup::areThereOneOrMoreProductExclusivities())
        m_lab.m_productGroups.push_back(ProductGroup::getAllProductsGroup());
    // The reversal also brings the all-products group, added last, to the front: groups A and B
    // followed by it end up as all-products, B, A.
    std::reverse(m_lab.m_productGroups.begin(), m_lab.m_productGroups.end());
}

} // namespace orvella
