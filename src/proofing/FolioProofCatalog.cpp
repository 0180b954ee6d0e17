/*
 * Turns the catalogue document into product types, templates and services, and unpacks template
 * archives into folders. init() runs a FolioCatalogReader over the document: attributes are
 * handled when an element starts and text when it ends, so the reader carries the current
 * template, service and option from one to the other. A template joins the list after its sheet
 * and cover archives have been checked, and their thumbnails go to the shared FolioPictures.
 * Product types must precede the templates that name them, as the lookup sees just those already
 * read. The extraction methods fetch the archive from the manager themselves.
 */
#include "proofing/FolioProofCatalog.h"

#include "base/Console.h"
#include "base/NumberText.h"
#include "base/StagedFolder.h"
#include "proofing/CatalogException.h"
#include "proofing/CatalogManager.h"
#include "proofing/DigitalException.h"
#include "proofing/FolioPictures.h"
#include "proofing/FolioTemplate.h"
#include "proofing/SystemArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace orvella {

namespace {

std::optional<int> folioCatalogNumber(const AttributeList &attributes, const char *name)
{
    return NumberText::toInt(attributes.getValue(QLatin1String(name)), NumberText::Whole::BlanksAround);
}

// The type attribute is a bit mask over product types: 6 covers types 2 and 4 (6 & 2 is not 0) but
// not 1 (6 & 1 is 0). Without a readable number the mask is 0, which matches no product type.
int folioCatalogMask(const AttributeList &attributes)
{
    return folioCatalogNumber(attributes, "type").value_or(0);
}

// Inflates the archive's entry beside the folder and puts it in the folder's place whole, so a
// kill midway leaves the earlier folder, or none, and never a half one.
bool inflateFolioTemplateWhole(const SystemArchive &archive, const QString &entry, const QString &folder)
{
    // A plain file or a link standing in the folder's place is removed first. The link is tested
    // on its own because isFile() follows it, and so misses a link to a folder or to nothing.
    if (QFileInfo(folder).isFile() || QFileInfo(folder).isSymLink()) {
        if (!CatalogManager::wipeSystemFile(folder))
            return false;
    }
    // The staged folder takes the inflated files; the destination changes at publish(), so a
    // failed inflation returns before the earlier folder is replaced.
    IoResult<StagedFolder> staged = StagedFolder::begin(folder, StagedFolder::Existing::Replaced);
    if (!staged || !archive.inflateArchive(entry, staged.value().path()))
        return false;
    const IoStatus published = staged.value().publish();
    if (!published)
        Console::errorLog(published.errorMessage());
    return published.ok();
}

} // namespace

// ---- The reader ------------------------------------------------------------------------------

FolioProofCatalog::FolioCatalogReader::FolioCatalogReader(FolioProofCatalog &catalog,
                                                          const SystemArchive *archive)
    : m_catalog(catalog)
    , m_archive(archive)
{}

void FolioProofCatalog::FolioCatalogReader::handleNodeTop(const QString &name,
                                                          const AttributeList &attributes)
{
    if (name == QLatin1String("portfolio")) {
        setFolioCatalogData(attributes);
    } else if (name == QLatin1String("product-set")) {
        // A further product-set starts the list afresh, so the last one in the document counts.
        // Templates already read keep the product type they were given.
        m_catalog.m_productTypes.clear();
    } else if (name == QLatin1String("product-type")) {
        addProductItem(attributes.getValue(QStringLiteral("iden")),
                       attributes.getValue(QStringLiteral("name")));
    } else if (name == QLatin1String("portfolio-templates")) {
        m_catalog.m_templates.clear();
        m_currentTemplate.reset();
    } else if (name == QLatin1String("portfolio-template")) {
        addTemplate(attributes);
    } else if (name == QLatin1String("portfolio-services")) {
        m_catalog.m_services.clear();
        // The pointer leads into the vector just cleared and would dangle; options met before the
        // next service are then dropped.
        m_currentService = nullptr;
    } else if (name == QLatin1String("portfolio-service")) {
        addServiceList(attributes);
    } else if (name == QLatin1String("service-option")) {
        // The option's text arrives when the element ends, without its attributes, so they wait
        // here for addServiceItem().
        m_optionId = attributes.getValue(QStringLiteral("id"));
        m_optionSeq = attributes.getValue(QStringLiteral("seq"));
    } else if (name == QLatin1String("proof-borders")) {
        enableImageBordersSupport(attributes);
    } else if (name == QLatin1String("proof-captions")) {
        enableImageCaptionsSupport(attributes);
    } else if (name == QLatin1String("proof-grouping")) {
        enableGroupCaptionsSupport(attributes);
    }
}

void FolioProofCatalog::FolioCatalogReader::handleNodeEnd(const QString &name, const QString &text)
{
    // The element's text is the template's name. The template is already in the catalogue's list,
    // and naming it through the shared pointer changes that same object. For a refused entry the
    // pointer is null and the text is dropped.
    if (name == QLatin1String("portfolio-template")) {
        if (m_currentTemplate && !text.isEmpty())
            m_currentTemplate->setName(text);
        m_currentTemplate.reset();
    } else if (name == QLatin1String("service-option")) {
        addServiceItem(text);
    }
}

// Any other type leaves the kind as it was, RENDERED unless set before. The image quality is read
// for the rendered kind and the order transform for the produced one.
void FolioProofCatalog::FolioCatalogReader::setFolioCatalogData(const AttributeList &attributes)
{
    const QString type = attributes.getValue(QStringLiteral("type"));
    if (type == QLatin1String("rendered")) {
        m_catalog.m_portfolioKind = RENDERED;
        m_catalog.m_imageQuality = folioCatalogNumber(attributes, "image-quality");
    } else if (type == QLatin1String("produced")) {
        m_catalog.m_portfolioKind = PRODUCED;
        m_catalog.m_orderTransform = attributes.getValue(QStringLiteral("order-transform"));
    }
}

void FolioProofCatalog::FolioCatalogReader::addProductItem(const QString &idenText, const QString &name)
{
    // An identifier or name that ProductType refuses with a DigitalException costs that one entry:
    // it is logged and the reading goes on.
    try {
        const ProductType type(NumberText::toInt(idenText, NumberText::Whole::BlanksAround), name);
        m_catalog.m_productTypes.push_back(type);
    } catch (const DigitalException &failure) {
        Console::errorLog(failure.getMessage());
    }
}

void FolioProofCatalog::FolioCatalogReader::addTemplate(const AttributeList &attributes)
{
    // Reset before any early return; otherwise the text of a refused entry would rename the
    // template accepted before it.
    m_currentTemplate.reset();
    // Counts every entry, refused ones too, and over the whole document, as a new
    // portfolio-templates element does not reset it. Entry 10001 is logged and left out; 10002 and
    // later are left out silently, so the log gets one line.
    if (++m_templateEntries > kMaxTemplates) {
        if (m_templateEntries == kMaxTemplates + 1)
            Console::errorLog(QStringLiteral("folio_catalog.xml (it lists more than the %1 portfolio templates "
                                             "allowed; those after are left out)")
                                  .arg(kMaxTemplates));
        return;
    }
    const std::optional<int> type = folioCatalogNumber(attributes, "type");
    const QString file = attributes.getValue(QStringLiteral("file"));
    // A missing, unreadable or unknown type does not refuse the template; it just has no product
    // type.
    auto folio = std::make_shared<FolioTemplate>(type ? m_catalog.getProductType(*type) : std::nullopt,
                                                 attributes.getValue(QStringLiteral("productid")),
                                                 file,
                                                 attributes.getValue(QStringLiteral("cover")));
    // The order of the tests matters: readSheet() and readCover() use m_archive without checking
    // it, so the null test has to come first.
    bool accepted = !file.isEmpty() && m_archive && m_archive->hasEntry(sheetEntry(file));
    if (accepted) {
        // The sheet must give both a readable template.xml and a decodable thumbnail, and the
        // template must then have a span and a size. The parsed sheet is shared by the entries
        // naming the same file, while the size text is this entry's own.
        const ArchiveRead &sheet = readSheet(file);
        accepted = sheet.sheet && sheet.sheetPicture
                   && folio->loadSheetTemplateMetadata(attributes.getValue(QStringLiteral("size")), sheet.sheet)
                   && folio->getSpan() && folio->getSize();
    }
    if (accepted) {
        const ArchiveRead &cover = readCover(file);
        // A template without a cover archive is fine, but a cover whose thumbnail does not decode
        // refuses the whole template. What counts is the archive's content, not the cover
        // attribute.
        accepted = !cover.hasCover || cover.coverPicture;
    }
    if (!accepted) {
        Console::errorLog(QStringLiteral("Folio-Template Load Failure: ") + file);
        return;
    }
    // The template holds the pictures weakly (it locks the pointer at each use), so a template
    // that outlives the catalogue gets null pictures from this source.
    folio->setPictureSource(m_catalog.m_pictures);
    m_currentTemplate = folio;
    m_catalog.m_templates.push_back(std::move(folio));
}

const FolioProofCatalog::FolioCatalogReader::ArchiveRead &
FolioProofCatalog::FolioCatalogReader::readSheet(const QString &file)
{
    // Creates an empty record at the first request for the file. References into a std::map
    // survive later insertions, so the returned one stays valid while the reader lives.
    ArchiveRead &read = m_read[file];
    if (read.sheetRead)
        return read;
    // Set before the work, so that a failure is remembered as well and a broken archive named by
    // hundreds of entries is read once.
    read.sheetRead = true;
    const QString entry = sheetEntry(file);
    // The results are used by position, in the order of the names asked for: 0 is template.xml, 1
    // is thumb.jpg. One call fetches both from the nested archive.
    const std::vector<std::optional<QByteArray>> items
        = m_archive->grabInternalArchiveItems(entry, {QStringLiteral("template.xml"), QStringLiteral("thumb.jpg")});
    if (items[0])
        read.sheet = FolioTemplate::readTemplate(*items[0]);
    // Without a readable template the entry is refused anyway, so its thumbnail is not decoded.
    if (read.sheet && items[1]) {
        const QImage picture = FolioPictures::decode(*items[1], file);
        read.sheetPicture = !picture.isNull();
        // Just the fact that the picture decoded is recorded here; the picture itself goes to the
        // bounded store and may be pushed out by later ones.
        if (read.sheetPicture)
            m_catalog.m_pictures->keep(entry, picture);
    }
    return read;
}

const FolioProofCatalog::FolioCatalogReader::ArchiveRead &
FolioProofCatalog::FolioCatalogReader::readCover(const QString &file)
{
    ArchiveRead &read = m_read[file];
    if (read.coverRead)
        return read;
    // Shares the record with readSheet() but has its own flag, as the cover is read after the
    // sheet has passed.
    read.coverRead = true;
    const QString entry = coverEntry(file);
    read.hasCover = m_archive->hasEntry(entry);
    if (read.hasCover) {
        const std::optional<QByteArray> thumb = m_archive->grabInternalArchiveItem(entry, QStringLiteral("thumb.jpg"));
        const QImage picture = thumb ? FolioPictures::decode(*thumb, file) : QImage();
        read.coverPicture = !picture.isNull();
        if (read.coverPicture)
            m_catalog.m_pictures->keep(entry, picture);
    }
    return read;
}

void FolioProofCatalog::FolioCatalogReader::addServiceList(const AttributeList &attributes)
{
    FolioServiceList service;
    service.type = folioCatalogMask(attributes);
    service.group = attributes.getValue(QStringLiteral("group"));
    m_catalog.m_services.push_back(std::move(service));
    // The push_back above may move the vector's elements, which would leave an earlier pointer
    // dangling; it is taken anew after each insertion.
    m_currentService = &m_catalog.m_services.back();
}

void FolioProofCatalog::FolioCatalogReader::addServiceItem(const QString &text)
{
    if (text.isEmpty() || !m_currentService)
        return;
    // The service's group is copied into each option, so an option can be used without its
    // service.
    m_currentService->options.push_back({m_currentService->group, text, m_optionId, m_optionSeq});
}

void FolioProofCatalog::FolioCatalogReader::enableImageBordersSupport(const AttributeList &attributes)
{
    m_catalog.m_bordersMask = folioCatalogMask(attributes);
}

void FolioProofCatalog::FolioCatalogReader::enableImageCaptionsSupport(const AttributeList &attributes)
{
    m_catalog.m_imageCaptionMask = folioCatalogMask(attributes);
}

void FolioProofCatalog::FolioCatalogReader::enableGroupCaptionsSupport(const AttributeList &attributes)
{
    m_catalog.m_groupCaptionMask = folioCatalogMask(attributes);
}

// ---- The catalogue ---------------------------------------------------------------------------

FolioProofCatalog::FolioProofCatalog(CatalogManager &manager)
    : Catalog(manager)
    , m_pictures(std::make_shared<FolioPictures>(manager))
{}

FolioProofCatalog::~FolioProofCatalog() = default;

// The reader, and with it the record of archives already read, lasts for this call. A refused
// template is logged without marking the reader as failed, so the result can be true with
// templates left out.
bool FolioProofCatalog::init(const QByteArray &document, const SystemArchive &archive)
{
    FolioCatalogReader reader(*this, &archive);
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    return reader.loadMetadata(&buffer);
}

// With duplicate identifiers the first one listed wins.
std::optional<ProductType> FolioProofCatalog::getProductType(int iden) const
{
    for (const ProductType &type : m_productTypes) {
        if (type.getIden() == iden)
            return type;
    }
    return std::nullopt;
}

QString FolioProofCatalog::sheetEntry(const QString &file)
{
    return QStringLiteral("folio_catalog/") + file + QStringLiteral("/sheet.ovt");
}

QString FolioProofCatalog::coverEntry(const QString &file)
{
    return QStringLiteral("folio_catalog/") + file + QStringLiteral("/cover.ovt");
}

QString FolioProofCatalog::copyFolioTemplateSheet(const QString &destinationFolder, const QString &file)
{
    return copyFolioTemplate(destinationFolder,
                             sheetEntry(file),
                             QStringLiteral("Folio Catalog [") + file + QStringLiteral("] inaccesible"));
}

QString FolioProofCatalog::copyFolioTemplateCover(const QString &destinationFolder, const QString &file)
{
    return copyFolioTemplate(destinationFolder,
                             coverEntry(file),
                             QStringLiteral("Catalog [") + file + QStringLiteral("] inaccesible"));
}

// Has three ways to go. Without an archive the old folder is wiped and the failure thrown; with an
// archive that lacks the entry it is wiped and the path still returned, though no template.xml is
// there, so callers must expect a missing file; otherwise the entry replaces the folder whole. If
// the wipe fails, null is returned before anything is thrown.
QString FolioProofCatalog::copyFolioTemplate(const QString &destinationFolder,
                                             const QString &entry,
                                             const QString &failure)
{
    CatalogManager &manager = getCatalogManager();
    const SystemArchive *archive = manager.systemArchive();
    if (!archive || !archive->hasEntry(entry)) {
        if (!CatalogManager::wipeSystemFile(destinationFolder))
            return QString();
        if (!archive)
            throw CatalogException(failure);
    } else if (!inflateFolioTemplateWhole(*archive, entry, destinationFolder)) {
        throw CatalogException(failure);
    }
    return QDir(destinationFolder).filePath(QStringLiteral("template.xml"));
}

QString FolioProofCatalog::loadFolioTemplate(const QString &file, const QString &folder)
{
    CatalogManager &manager = getCatalogManager();
    const SystemArchive *archive = manager.systemArchive();
    const QString templates = QDir(folder).filePath(QStringLiteral("Templates"));
    QDir().mkpath(templates);
    bool extracted = false;
    // Uses the archive without a check, so it may be called just where the archive is known to
    // exist.
    const auto extract = [&](const QString &entry, const QString &name) {
        return inflateFolioTemplateWhole(*archive, entry, QDir(templates).filePath(name));
    };
    if (archive && archive->hasEntry(sheetEntry(file)))
        extracted = extract(sheetEntry(file), QStringLiteral("sheet"));
    // A true extracted implies an archive, hence no second null test. A missing cover leaves the
    // result true; a cover that fails makes it null, with the unpacked sheet left in the folder.
    if (extracted && archive->hasEntry(coverEntry(file)))
        extracted = extract(coverEntry(file), QStringLiteral("cover"));
    // Comes after the last use of the archive pointer, on success and failure alike. An error on
    // closing is logged and does not change the result.
    const IoStatus shut = manager.closeArchive();
    if (!shut)
        Console::errorLog(shut.errorMessage());
    return extracted ? templates : QString();
}

} // namespace orvella
