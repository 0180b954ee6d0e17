/*
 * Keeps a proof portfolio: its image groups, composite pages, orders and the canvases taken from
 * its design, and reads and writes it as digital-layout.xml. Opening runs the XML through
 * FolioLayoutReader, which fills the layout element by element and hands the design element on to
 * ProofDesign; saving writes the same elements and copies the design's canvases beside the file.
 * Groups feed a count of component proofs, and the number of composite images follows from that
 * count with the design's span and cover, so it is worked out again once a template is loaded. A
 * missing group or unreadable order goes into a load code instead of ending the reading.
 */
#include "proofing/ProofLayout.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/SaveFileLeftovers.h"
#include "base/StagedFolder.h"
#include "base/metadata/MetadataWriter.h"
#include "base/settings/PreferencesFile.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/PortfolioCrop.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/SystemOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvella {

namespace {

const QString kDigitalLayout = QStringLiteral("digital-layout");
const QString kLayoutFile = QStringLiteral("digital-layout.xml");

// A preference that is not set comes back as an empty string, not a null one, so the studio fields
// filled from it start non-null.
QString preferenceText(const QString &key)
{
    const QString value = PreferencesFile::getPreference(key);
    return value.isNull() ? QStringLiteral("") : value;
}

// A missing value leaves the field as it is.
void setPresent(QString &field, const QString &value)
{
    // Null and empty differ here: passing "" does clear the field, while QString() keeps the old
    // text.
    if (!value.isNull())
        field = value;
}

// The project's group of that name, or null.
std::shared_ptr<ImageGroup> projectGroup(ImageProject *project, const QString &name)
{
    const ImageGroup *named = project ? project->getGroupObjectByName(name) : nullptr;
    if (!named)
        return nullptr;
    // The lookup by name gives a plain pointer. The loop finds the shared pointer holding that
    // same object, so the layout can share ownership of the group rather than keep a bare address.
    for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
        if (group.get() == named)
            return group;
    }
    return nullptr;
}

// Writes the picture as JPEG of quality 0.95 to the path; it becomes the thumbnail, which is
// cleared when the writing fails.
bool writeCanvasPict(const QString &path, const QImage &picture, QImage &thumbnail)
{
    // Cleared before the first check, so that each failing exit leaves a null thumbnail and not
    // the earlier picture.
    thumbnail = QImage();
    // Without its folder the thumbnail would land in the working folder.
    if (!QFileInfo(path).isAbsolute())
        return false;
    const ImageStatus saved = ImageUtils::saveJPEG(picture, path, 0.95f);
    if (!saved) {
        Console::errorLog(QStringLiteral("FolioLayout: ") + saved.errorMessage());
        return false;
    }
    thumbnail = picture;
    return true;
}

} // namespace

// ---- Reader ------------------------------------------------------------------------------------

ProofLayout::FolioLayoutReader::FolioLayoutReader(ProofLayout &layout, ImageProject *project)
    : m_layout(layout)
    , m_project(project)
{}

// Elements are told apart by name alone, not by their parent. The list elements clear what the
// layout held, so they must come before their items, as writeMetadata puts them.
void ProofLayout::FolioLayoutReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    if (name == kDigitalLayout)
        loadLayoutItem(attributes);
    else if (name == QLatin1String("digital-design"))
        loadDesignItem(name, attributes);
    else if (name == QLatin1String("group-list"))
        loadLayoutGroupList();
    else if (name == QLatin1String("group"))
        loadLayoutGroupItem(attributes);
    else if (name == QLatin1String("order-list"))
        loadLayoutOrderList();
    else if (name == QLatin1String("order"))
        loadLayoutOrderItem(attributes);
}

void ProofLayout::FolioLayoutReader::handleNodeEnd(const QString &name, const QString &text)
{
    // The result text is complete only when the element closes. Blank text is ignored, and
    // m_currentOrder is null after an order that was refused, so that its text is dropped.
    if (name == QLatin1String("order") && !text.trimmed().isEmpty() && m_currentOrder)
        m_currentOrder->setOrderResult(decode(text));
}

void ProofLayout::FolioLayoutReader::loadLayoutItem(const AttributeList &attributes)
{
    const QString name = decode(attributes.getValue(QStringLiteral("name")));
    // The name is checked before it is stored because PortfolioWorkFolder later finds the canvases
    // folder by it. A refused name leaves both the layout's name and its identifier as they were.
    if (!PortfolioWorkFolder::isValidName(name)) {
        failLoad(QStringLiteral("FolioLayout: the portfolio name is not a valid name: ") + name);
        return;
    }
    m_layout.setLayoutName(name);
    m_layout.setLayoutIden(attributes.getValue(QStringLiteral("iden")));
}

// The reader passes itself as the parent: openDesign nests its own reader under it for the
// children of the element, and the events come back here when the element closes. Without a
// ProofDesign the element is skipped.
void ProofLayout::FolioLayoutReader::loadDesignItem(const QString &name, const AttributeList &attributes)
{
    if (ProofDesign *design = m_layout.folioDesign())
        design->openDesign(name, attributes, this);
}

void ProofLayout::FolioLayoutReader::loadLayoutGroupList()
{
    // The loop runs over a copy of the list, since rmvLayoutGroup takes groups out of the layout's
    // own list and would upset an iteration over it.
    for (const std::shared_ptr<ImageGroup> &group : std::vector(m_layout.getGroups()))
        m_layout.rmvLayoutGroup(group);
    // Set to zero outright, so that the new list starts from nothing even if a group changed its
    // size after it was added.
    m_layout.m_componentProofCnt = 0;
}

void ProofLayout::FolioLayoutReader::loadLayoutGroupItem(const AttributeList &attributes)
{
    const QString name = decode(attributes.getValue(QStringLiteral("name")));
    const std::shared_ptr<ImageGroup> group = projectGroup(m_project, name);
    if (!group) {
        // The group was deleted from the project: the portfolio goes on without it, and the
        // later groups and orders are kept.
        setLayoutLoadGroupFailCode();
        if (!m_groupWarned)
            Console::errorLog(QStringLiteral("FolioLayout: the project has no group ") + name
                              + QStringLiteral("; the portfolio is read without it"));
        m_groupWarned = true;
        return;
    }
    // A missing group does not stop the later ones, but after an unreadable order no further group
    // is added.
    if (m_layout.m_loadCode != LOAD_ORDER_UNREAD)
        m_layout.addLayoutGroup(group);
}

void ProofLayout::FolioLayoutReader::loadLayoutOrderList()
{
    // Orders held before are dropped here, so reading a list replaces the summary and does not add
    // to it.
    m_layout.clearOrderSummary();
}

void ProofLayout::FolioLayoutReader::loadLayoutOrderItem(const AttributeList &attributes)
{
    const QString iden = attributes.getValue(QStringLiteral("iden"));
    if (iden.isNull()) {
        m_currentOrder.reset();
        setLayoutLoadOrderFailCode();
        return;
    }
    // After one unreadable order the rest are passed over. Of three orders where the second has no
    // identifier, the first stays listed, the second sets the code and the third is skipped; the
    // reset keeps its text off the first.
    if (m_layout.m_loadCode == LOAD_ORDER_UNREAD) {
        m_currentOrder.reset();
        return;
    }
    const std::optional<qint64> time = SystemOrder::parseOrderIden(iden);
    if (!time) {
        // Its text must not land on the order read before it.
        Console::errorLog(QStringLiteral("FolioLayout: the order identifier is not a number: ") + iden);
        m_currentOrder.reset();
        setLayoutLoadOrderFailCode();
        return;
    }
    // The parsed time is the order's identity, which writeMetadata writes back as "iden". The
    // result stays unset until handleNodeEnd sees the text of the element.
    m_currentOrder = std::make_shared<SystemOrder>(m_layout.getOrderType(), *time, 0, QString());
    m_currentOrder->setOrderFileCount(1);
    // Read orders are listed without changing the order count.
    const int count = m_layout.getOrderCount();
    m_layout.addOrderSummaryItem(m_currentOrder);
    m_layout.setOrderCount(count);
}

void ProofLayout::FolioLayoutReader::setLayoutLoadGroupFailCode()
{
    // Only a passed load is downgraded, so a missing group cannot hide LOAD_ORDER_UNREAD, which
    // also governs whether later items are read.
    if (m_layout.m_loadCode == LOAD_PASSED)
        m_layout.m_loadCode = LOAD_GROUP_MISSING;
}

void ProofLayout::FolioLayoutReader::setLayoutLoadOrderFailCode()
{
    // Replaces whichever code was there, LOAD_GROUP_MISSING included: the unreadable order ranks
    // higher.
    m_layout.m_loadCode = LOAD_ORDER_UNREAD;
}

// ---- Portfolio ---------------------------------------------------------------------------------

ProofLayout::ProofLayout(ImageProject *project, std::shared_ptr<ProofDesign> design, const QString &name)
    : DigitalLayout(name)
    , m_project(project)
    , m_groups(project)
{
    setDesign(std::move(design));
    construct(project);
}

ProofLayout::~ProofLayout() = default;

void ProofLayout::construct(ImageProject *project)
{
    m_project = project;
    setOrderQuantity(1);
    setOrderType(QStringLiteral("proof"));
    // The upload limit matters only for orders that are sent, and it is taken only when a lab is
    // set; otherwise the part size is left alone.
    if (getOrderMethod() == ORDER_METHOD_SEND) {
        if (const std::shared_ptr<OrvelLab> lab = AppState::getLab())
            setMaxOrderPartSize(lab->getMaxUploadSize());
    }
    // The contact details start from the user's preferences and can be replaced for this portfolio
    // through the setters below. The order number and the notes have no preference and start
    // empty.
    m_studioContactName = preferenceText(QStringLiteral("studio-contact-name"));
    m_studioAccountIden = preferenceText(QStringLiteral("account-number"));
    m_studioContactPhone = preferenceText(QStringLiteral("phone-number"));
    m_studioContactEmail = preferenceText(QStringLiteral("email-address"));
    m_studioOrderNumber = QStringLiteral("");
    m_notesToLab = QStringLiteral("");
}

IoStatus ProofLayout::openLayout(ImageProject *project, const QString &portfolioFolder, const QString &canvasFolder)
{
    // Tested before the clean-up, so a folder without a layout file is left untouched.
    QFile file(QDir(portfolioFolder).filePath(kLayoutFile));
    if (!file.exists())
        return IoStatus::failure(portfolioFolder, QStringLiteral("has no ") + kLayoutFile);
    // What a kill left of an earlier save's canvas copies and of its layout file.
    StagedFolder::removeLeftovers(portfolioFolder);
    SaveFileLeftovers::removeIn(portfolioFolder, {kLayoutFile});
    m_project = project;
    ProofDesign *design = folioDesign();
    if (design) {
        // The design needs its folders before the reading starts: its element is read in the same
        // pass, and its canvases are copied from a base folder into working folders on the way.
        design->setDesignPath(portfolioFolder);
        design->setLayoutPath(portfolioFolder);
        design->setCanvasPath(canvasFolder);
    }
    FolioLayoutReader reader(*this, project);
    if (!file.open(QIODevice::ReadOnly) || !reader.loadMetadata(&file))
        return IoStatus::failure(file.fileName(), QStringLiteral("cannot be read"));
    setLayoutPath(portfolioFolder);
    setCanvasPath(canvasFolder);
    // The groups precede the design in the file, so while they were added there may have been no
    // template and the image count came out as 0. With the template read, the count and the crop
    // set can be worked out.
    if (design && design->isTemplateLoaded()) {
        updateImageCnt();
        updateCropSet();
    }
    return IoStatus::success();
}

bool ProofLayout::saveLayout(const QString &folder)
{
    // mkdir makes one level only, so the parent folder must already exist.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return false;
    MetadataWriter writer(QDir(folder).filePath(kLayoutFile));
    writer.renderDocumentTop();
    writeMetadata(writer);
    writer.renderDocumentEnd();
    // Closing the writer tells whether the file was written. On failure the canvases are not
    // touched, so the earlier copies stay as they were.
    const IoStatus written = writer.close();
    if (!written) {
        Console::errorLog(QStringLiteral("FolioLayout::saveLayout: ") + written.errorMessage());
        return false;
    }
    const ProofDesign *design = folioDesign();
    if (!design)
        return true;
    bool copied = true;
    // A portfolio saved again gets each copy beside the earlier one, swapped with it whole: a
    // kill midway leaves the earlier copy and never a half one.
    const auto copyCanvas = [&](const QString &source, const char *suffix) {
        // The identifier and suffix make the child names that the design's "path" attributes give,
        // such as "d1.sheet" for the identifier d1. Changing one without the other would leave the
        // canvas unfound on opening.
        const QString target = QDir(folder).filePath(design->getDesignIden() + QLatin1String(suffix));
        // The staged copy is to replace a folder, so a plain file or link under that name is
        // removed first. The wipe stands before the && so that it runs even when an earlier copy
        // failed.
        if (QFileInfo(target).isFile() || QFileInfo(target).isSymLink())
            copied = CatalogManager::wipeSystemFile(target) && copied;
        IoResult<StagedFolder> staged = StagedFolder::begin(target, StagedFolder::Existing::Replaced);
        // Nothing is published unless the whole source was copied, so a failed copy does not take
        // the place of the earlier canvas. The && also keeps staged.value() from being asked for
        // when staging did not begin.
        const bool whole = staged && ProofDesign::copy(source, staged.value().path());
        const IoStatus published = whole ? staged.value().publish() : staged.status();
        if (whole && !published)
            Console::errorLog(QStringLiteral("FolioLayout::saveLayout: ") + published.errorMessage());
        copied = whole && published.ok() && copied;
    };
    if (design->hasCover())
        copyCanvas(design->getCoverCanvasFolder(), ".cover");
    if (!design->getSheetCanvasFolder().isNull())
        copyCanvas(design->getSheetCanvasFolder(), ".sheet");
    // False here means that a canvas was not copied; the layout file has been written all the
    // same.
    return copied;
}

// The counterpart of FolioLayoutReader: names and order results are encoded here and decoded
// there, while identifiers pass as they are. Empty lists are left out altogether, and groups stand
// before orders because an unreadable order stops the adding of groups.
void ProofLayout::writeMetadata(MetadataWriter &writer) const
{
    AttributeList layout;
    layout.addAttribute(QStringLiteral("name"), MetadataWriter::encode(getLayoutName()));
    layout.addAttribute(QStringLiteral("iden"), getLayoutIden());
    writer.renderElementTop(kDigitalLayout, layout);
    if (!getGroups().empty()) {
        writer.renderElementTop(QStringLiteral("group-list"));
        for (const std::shared_ptr<ImageGroup> &group : getGroups()) {
            AttributeList attributes;
            attributes.addAttribute(QStringLiteral("name"), MetadataWriter::encode(group->getGroupName()));
            writer.renderElement(QStringLiteral("group"), attributes);
        }
        writer.renderElementEnd(QStringLiteral("group-list"));
    }
    if (!getOrderSummary().empty()) {
        writer.renderElementTop(QStringLiteral("order-list"));
        for (const std::shared_ptr<SystemOrder> &order : getOrderSummary()) {
            AttributeList attributes;
            attributes.addAttribute(QStringLiteral("iden"), order->getOrderTimeXVal());
            // An order without a result is written without text, which the reader takes as no
            // result.
            if (order->getOrderResult().isEmpty())
                writer.renderElement(QStringLiteral("order"), attributes);
            else
                writer.renderElement(
                    QStringLiteral("order"), MetadataWriter::encode(order->getOrderResult()), attributes);
        }
        writer.renderElementEnd(QStringLiteral("order-list"));
    }
    if (const ProofDesign *design = folioDesign())
        design->saveMetadata(writer);
    writer.renderElementEnd(kDigitalLayout);
}

// The three steps depend on each other: the template is loaded into the design's working folders
// first, and loadDesign() then copies from those into the layout's own canvases. The first failure
// ends the chain.
bool ProofLayout::loadDesign(const FolioTemplate &folio)
{
    ProofDesign *design = folioDesign();
    return design && design->loadTemplate(folio) && loadDesign();
}

bool ProofLayout::loadDesign()
{
    Console::log(QStringLiteral("FolioLayout.loadDesign()"));
    ProofDesign *design = folioDesign();
    if (!design || !design->isTemplateLoaded() || getCanvasPath().isNull())
        return false;
    const QDir canvases(getCanvasPath());
    m_sheetThumbnail = QImage();
    // The "layout." prefix keeps these copies apart from the design's own "design." canvases. For
    // the identifier p1 the folders are "layout.p1.sheet" and "layout.p1.cover".
    m_sheetCanvasFolder = canvases.filePath(QStringLiteral("layout.") + getLayoutIden() + QStringLiteral(".sheet"));
    const bool sheetCopied = design->copySheetDesignToCanvas(m_sheetCanvasFolder);
    m_sheetThumbnail = sheetCopied ? loadCanvasPict(getSheetCanvasPictPath()) : QImage();
    // The copied sheet must also hold a readable thumb.jpg; a canvas without one counts as not
    // loaded, and the cover is then not tried.
    bool success = sheetCopied && !m_sheetThumbnail.isNull();
    if (success && design->hasCover()) {
        m_coverCanvasFolder
            = canvases.filePath(QStringLiteral("layout.") + getLayoutIden() + QStringLiteral(".cover"));
        const bool coverCopied = design->copyCoverDesignToCanvas(m_coverCanvasFolder);
        m_coverThumbnail = coverCopied ? loadCanvasPict(getCoverCanvasPictPath()) : QImage();
        success = coverCopied && !m_coverThumbnail.isNull();
    } else {
        // Reached for a design without a cover and after a failed sheet. Both clear what an
        // earlier design left, so that its cover is not shown with the new sheet.
        m_coverThumbnail = QImage();
        m_coverCanvasFolder = QString();
    }
    if (success) {
        updateImageCnt();
        updateCropSet();
    }
    return success;
}

void ProofLayout::addLayoutGroup(const std::shared_ptr<ImageGroup> &group)
{
    if (!group)
        return;
    m_groups.addGroup(group);
    // The proof count must change before updateImageCnt, which works from it, and the tree is told
    // last, when the numbers agree.
    m_componentProofCnt += int(group->getImageDataList().size());
    updateImageCnt();
    fireTreeStructureChanged();
}

void ProofLayout::rmvLayoutGroup(const std::shared_ptr<ImageGroup> &group)
{
    // A group that was not in the layout returns here, so its images are not taken off the count.
    if (!group || !m_groups.rmvGroup(group))
        return;
    m_componentProofCnt -= int(group->getImageDataList().size());
    updateImageCnt();
    fireTreeStructureChanged();
}

// A group qualifies when it has at least one image and none of them is a composite; null entries
// in the list are passed over.
bool ProofLayout::groupIsValid(const ImageGroup &group)
{
    const ImageGroup::ImageList images = group.getImageDataList();
    return !images.empty()
           && std::none_of(images.begin(), images.end(), [](const ImageGroup::ImagePtr &image) {
                  return image && image->isCompositeImage();
              });
}

// The list keeps the order in which images were first added, and the index maps an identifier to
// its position there. Adding a known identifier replaces the image in place. Positions hold only
// while nothing is taken out of the list without mending the index.
void ProofLayout::addComponentImage(const QString &iden, const std::shared_ptr<ImageData> &image)
{
    const auto found = m_componentIndex.constFind(iden);
    if (found != m_componentIndex.constEnd()) {
        m_componentImages[*found].second = image;
        return;
    }
    // The size is read before the append, so it is the position the new entry is about to take.
    m_componentIndex.insert(iden, m_componentImages.size());
    m_componentImages.emplace_back(iden, image);
}

// Works like addComponentImage: a known name keeps its place and gets the new value and rotation.
// The name is also what dropLayout looks for in the canvases folder.
void ProofLayout::addCompositeImage(const QString &name, const CompositeValue &composite, bool rotate)
{
    const auto found = m_compositeIndex.constFind(name);
    if (found != m_compositeIndex.constEnd()) {
        m_composites[*found].value = composite;
        m_composites[*found].rotate = rotate;
        return;
    }
    m_compositeIndex.insert(name, m_composites.size());
    m_composites.push_back(CompositeEntry{name, composite, rotate});
}

// An unknown name gives no value, which callers can tell from a known composite that is not
// rotated.
std::optional<bool> ProofLayout::getCompositeRotate(const QString &name) const
{
    const auto found = m_compositeIndex.constFind(name);
    if (found == m_compositeIndex.constEnd())
        return std::nullopt;
    return m_composites[*found].rotate;
}

QStringList ProofLayout::getImageList() const
{
    QStringList idens;
    idens.reserve(10);
    for (const CompositeEntry &entry : m_composites) {
        // A composite value can hold something other than an image. Such entries and null images
        // are left out, so the list can be shorter than the composites and positions do not match.
        if (const auto *image = std::get_if<std::shared_ptr<ImageData>>(&entry.value); image && *image)
            idens.append((*image)->getID());
    }
    return idens;
}

bool ProofLayout::isLayoutValid() const
{
    const ProofDesign *design = folioDesign();
    return design && design->isTemplateLoaded() && getGroupSetCnt() > 0;
}

void ProofLayout::updateImageCnt()
{
    const ProofDesign *design = folioDesign();
    const int span = design ? design->designProduct().getProductSpan().span() : 0;
    // A span of 0 must stop here, as it is the divisor below.
    if (!design || !design->isTemplateLoaded() || span == 0) {
        m_compositeImageCnt = 0;
        return;
    }
    // Proofs are divided over the pages and a part-filled page counts as a whole one. With 25
    // proofs and a span of 9 that is 2 + 1 = 3 pages, and a cover makes 4 images; 27 proofs also
    // give 3 pages. No proofs with a cover give 1.
    const int pages = m_componentProofCnt / span + (m_componentProofCnt % span > 0 ? 1 : 0);
    m_compositeImageCnt = pages + (design->hasCover() ? 1 : 0);
}

void ProofLayout::updateCropSet()
{
    const ProofDesign *design = folioDesign();
    // The crop follows the product's size times 95, so an 8 by 10 product asks for 760 by 950.
    // Without a design there is no crop set.
    m_cropSet
        = design ? PortfolioCrop::forProduct(design->getOriginalWdt(), design->getOriginalHgt()) : nullptr;
}

std::shared_ptr<ImageSize> ProofLayout::getFolioProduct() const
{
    const ProofDesign *design = folioDesign();
    return design ? design->getProduct() : nullptr;
}

// The cast gives null both when no design is set and when it is another kind of DigitalDesign,
// hence the tests in the callers. The pointer is borrowed from the layout's design and must not
// outlive it.
ProofDesign *ProofLayout::folioDesign() const
{
    return dynamic_cast<ProofDesign *>(getDesign().get());
}

QString ProofLayout::getLayoutFile(const QString &canvasName) const
{
    const QString folder = PortfolioWorkFolder::canvasesOf(m_project, getLayoutName());
    // The canvas name becomes part of a path, so it is checked before use. A null string stands
    // for each failure: no canvases folder, a refused name or no template.xml.
    if (folder.isNull() || !PathContainment::isSafeName(canvasName))
        return QString();
    const QString file = QDir(folder).filePath(canvasName + QStringLiteral("/template.xml"));
    return QFileInfo(file).isFile() ? file : QString();
}

bool ProofLayout::dropLayout()
{
    const QString folder = PortfolioWorkFolder::canvasesOf(m_project, getLayoutName());
    // With no canvases folder there is nothing to delete, which counts as success.
    if (folder.isNull())
        return true;
    bool wiped = true;
    for (const CompositeEntry &entry : m_composites) {
        if (!PathContainment::isSafeName(entry.name))
            continue;
        // The wipe comes before the && so that one failure does not keep the remaining composites
        // from being deleted. The entries themselves stay in the list.
        wiped = CatalogManager::wipeSystemFile(QDir(folder).filePath(entry.name)) && wiped;
    }
    return wiped;
}

QString ProofLayout::getSheetCanvasPictPath() const
{
    // Without a canvas folder this is a bare relative name, which writeCanvasPict refuses because
    // it is not absolute.
    return m_sheetCanvasFolder.isNull() ? QStringLiteral("thumb.jpg")
                                        : QDir(m_sheetCanvasFolder).filePath(QStringLiteral("thumb.jpg"));
}

QString ProofLayout::getCoverCanvasPictPath() const
{
    return m_coverCanvasFolder.isNull() ? QStringLiteral("thumb.jpg")
                                        : QDir(m_coverCanvasFolder).filePath(QStringLiteral("thumb.jpg"));
}

bool ProofLayout::setSheetCanvasPict(const QImage &picture)
{
    return writeCanvasPict(getSheetCanvasPictPath(), picture, m_sheetThumbnail);
}

bool ProofLayout::setCoverCanvasPict(const QImage &picture)
{
    return writeCanvasPict(getCoverCanvasPictPath(), picture, m_coverThumbnail);
}

// As in the setters that follow, null means "not given" and keeps the current text.
void ProofLayout::setStudioAccountIden(const QString &value)
{
    setPresent(m_studioAccountIden, value);
}

void ProofLayout::setStudioOrderNumber(const QString &value)
{
    setPresent(m_studioOrderNumber, value);
}

void ProofLayout::setStudioContactName(const QString &value)
{
    setPresent(m_studioContactName, value);
}

void ProofLayout::setStudioContactPhone(const QString &value)
{
    setPresent(m_studioContactPhone, value);
}

void ProofLayout::setStudioContactEmail(const QString &value)
{
    setPresent(m_studioContactEmail, value);
}

void ProofLayout::setNotesToLab(const QString &value)
{
    setPresent(m_notesToLab, value);
}

// Failures are logged and come back as a null image, which loadDesign takes as a canvas that did
// not load.
QImage ProofLayout::loadCanvasPict(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        Console::errorLog(QStringLiteral("FolioLayout: cannot open ") + file);
        return QImage();
    }
    ImageResult<QImage> picture = ImageUtils::getJpeg(&input);
    if (!picture) {
        Console::errorLog(QStringLiteral("FolioLayout: ") + picture.errorMessage());
        return QImage();
    }
    return std::move(picture).value();
}

} // namespace orvella
