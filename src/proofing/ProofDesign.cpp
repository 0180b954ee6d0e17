/*
 * Copies a portfolio template's sheet and optional cover into working folders, keeps the product
 * data that goes with them, and saves and reads the result as digital-design.xml with the folders
 * beside it. A design is filled either by loadTemplate from the catalogue or by ProofDesignReader
 * from a saved file; both need the canvas path beforehand, because the working folders lie in it.
 * A canvas folder field names the place for a copy, while the matching template folder field is
 * set only once a template.xml is there. The create, get and edit methods open canvases from those
 * folders.
 */
#include "proofing/ProofDesign.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/metadata/MetadataWriter.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "image/ImageSize.h"
#include "proofing/CatalogException.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioTemplate.h"
#include "proofing/SystemCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvella {

namespace {

const QString kDigitalDesign = QStringLiteral("digital-design");
const QString kTemplateFile = QStringLiteral("template.xml");
const QString kThumbFile = QStringLiteral("thumb.jpg");

// The reader takes just the exact text "true" as true, so these words are part of the file format.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Empty text for an absent attribute, as the format reads it.
QString plainValue(const AttributeList &attributes, const QString &name)
{
    const QString value = attributes.getValue(name);
    return value.isNull() ? QStringLiteral("") : value;
}

bool hasTemplateXml(const QString &folder)
{
    // QDir takes a null path for the current directory, so without the null test a template.xml
    // lying there would count as the design's.
    return !folder.isNull() && QFileInfo(QDir(folder).filePath(kTemplateFile)).isFile();
}

QImage folderThumb(const QString &folder)
{
    const QString file = QDir(folder).filePath(kThumbFile);
    QImage picture;
    // A missing thumbnail gives a null picture without a message; only a file that is there and
    // does not load as JPEG is reported.
    if (QFileInfo(file).isFile() && !picture.load(file, "JPEG"))
        Console::errorLog(QStringLiteral("FolioDesign: cannot read ") + file);
    return picture;
}

// The design's working folders in its canvas path: "design.<iden>.sheet", ".cover", ".copy".
QString workingFolder(const ProofDesign &design, const char *suffix)
{
    // The null folder tells callers that the design has no place for copies yet; loadCanvasItem
    // then refuses to copy.
    if (design.getCanvasPath().isNull())
        return QString();
    return QDir(design.getCanvasPath())
        .filePath(QStringLiteral("design.") + design.getDesignIden() + QLatin1String(suffix));
}

// The plain child name of a design or portfolio folder: "<iden>.sheet", "<iden>.cover".
QString childFolderName(const ProofDesign &design, const char *suffix)
{
    return design.getDesignIden() + QLatin1String(suffix);
}

// Every service list of the catalogue that the design has no choice for gets its first item.
void fillUnchosenServices(const FolioProofCatalog *catalog, ProofDesign &design)
{
    if (!catalog)
        return;
    for (const FolioProofCatalog::FolioServiceList &service : catalog->getServices()) {
        const bool chosen
            = std::any_of(design.getServices().begin(),
                          design.getServices().end(),
                          [&service](const auto &entry) { return entry.first == service.group; });
        // An empty list is skipped, since front() needs at least one item.
        if (!chosen && !service.options.empty())
            design.setServiceItem(service.group, service.options.front());
    }
}

// The folder's template.xml as a canvas; null, the failure logged, when it cannot be opened.
std::unique_ptr<DigitalCanvas>
openTemplate(const QString &folder, TemplateDesigner *designer, ImageProject *project)
{
    DigitalCanvas::Result opened
        = DigitalCanvas::open(designer, project, QDir(folder).filePath(kTemplateFile));
    if (!opened) {
        Console::errorLog(QStringLiteral("FolioDesign: ") + opened.errorMessage());
        return nullptr;
    }
    return std::move(opened).value();
}

// Sizes an opened canvas to the product: pixel size x 100, rounded, keeping the unscaled size.
void sizeToProduct(DigitalCanvas &canvas, double width, double height)
{
    canvas.setCanvasWidth(width);
    canvas.setCanvasHeight(height);
    // A product 8 wide and 10.5 high becomes a canvas of 800 by 1050 pixels.
    canvas.setSize(QSize(PageGeometry::nearest(width * 100.0), PageGeometry::nearest(height * 100.0)));
}

// A canvas copied from the source folder into parent folder + name, its first layer over the
// whole page and its text cleared; null without a source or when the copy cannot be opened.
std::unique_ptr<DigitalCanvas> createCanvas(const QString &source,
                                            const ProductSize &size,
                                            bool rotate,
                                            TemplateDesigner *designer,
                                            ImageProject *project,
                                            const QString &parentFolder,
                                            const QString &name,
                                            const QString &iden)
{
    // The name is checked before it becomes a path, because the folder at that path is wiped next.
    if (source.isNull() || !PathContainment::isSafeName(name))
        return nullptr;
    const QString target = QDir(parentFolder).filePath(name);
    // Copying waits for a successful wipe, so files of an earlier canvas of that name do not mix
    // with the new ones.
    if (!CatalogManager::wipeSystemFile(target) || !ProofDesign::copy(source, target))
        return nullptr;
    std::unique_ptr<DigitalCanvas> canvas = openTemplate(target, designer, project);
    if (!canvas)
        return nullptr;
    // A template without layers is accepted as it is; front() must not be called on it.
    if (!canvas->getLayers().empty()) {
        canvas->getLayers().front()->setLayerPercentageLocation(QRectF(0, 0, 1, 1));
        canvas->getLayers().front()->setRoundedLocation(QRectF(0, 0, 1, 1));
    }
    double width = size.getWidth();
    double height = size.getHeight();
    // Only the local measures are swapped: an 8 by 10 size gives a canvas of 1000 by 800, and the
    // design's product size stays unchanged.
    if (rotate)
        std::swap(width, height);
    sizeToProduct(*canvas, width, height);
    canvas->setDescription(name);
    canvas->setCanvasId(iden);
    return canvas;
}

// The folder's template.xml opened where it is, named "design." + the design's name + suffix.
std::unique_ptr<DigitalCanvas> openInPlace(const ProofDesign &design,
                                           const QString &folder,
                                           const char *suffix,
                                           TemplateDesigner *designer,
                                           ImageProject *project)
{
    // Works on the given folder itself instead of a copy, so it must already hold a template.xml;
    // a null folder gives null.
    if (!hasTemplateXml(folder))
        return nullptr;
    std::unique_ptr<DigitalCanvas> canvas = openTemplate(folder, designer, project);
    if (!canvas)
        return nullptr;
    sizeToProduct(*canvas, design.getTemplateWdt(), design.getTemplateHgt());
    canvas->setDescription(QStringLiteral("design.") + design.getDesignName() + QLatin1String(suffix));
    // The identifier, unlike the name, also forms the working folder's name, so for the sheet both
    // agree: design 7 gives "design.7.sheet".
    canvas->setCanvasId(QStringLiteral("design.") + design.getDesignIden() + QLatin1String(suffix));
    return canvas;
}

} // namespace

// Keeps a reference to the design, which must outlive the reader.
ProofDesign::ProofDesignReader::ProofDesignReader(ProofDesign &design, MetadataReader *parent)
    : MetadataReader(parent)
    , m_design(design)
{}

// Takes the elements in document order. The top element must come first, because it sets the
// identifier that the cover and sheet need for their working folders.
void ProofDesign::ProofDesignReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    setLoadStatus(0);
    if (name == kDigitalDesign) {
        const QString iden = plainValue(attributes, QStringLiteral("iden"));
        // The identifier names the design's folders.
        if (!iden.isEmpty() && !PathContainment::isSafeName(iden)) {
            failLoad(QStringLiteral("FolioDesign: refused the identifier ") + iden);
            return;
        }
        m_design.setDesignName(plainValue(attributes, QStringLiteral("name")));
        m_design.setDesignIden(iden);
        DesignImageOptions &options = m_design.m_options;
        options.setImageBorders(attributes.getValue(QStringLiteral("image-borders"))
                                == QLatin1String("true"));
        options.setImageCaption(attributes.getValue(QStringLiteral("image-caption"))
                                == QLatin1String("true"));
        options.setGroupCaption(attributes.getValue(QStringLiteral("group-caption"))
                                == QLatin1String("true"));
        m_design.setCropSet(attributeValue(attributes, QStringLiteral("image-cropset"), 0));
        // Stays false until the end tag, so a parse that breaks off leaves the design marked as
        // not loaded.
        m_design.m_templateLoaded = false;
    } else if (name == QLatin1String(LineStyle::LINE_STYLE)) {
        // Passing this reader lets the style nest its own and fail this load on a bad number.
        m_design.m_lineStyle.loadMetadata(name, attributes, this);
    } else if (name == QLatin1String(TextStyle::TEXT_STYLE)) {
        m_design.m_textStyle.loadMetadata(name, attributes, this);
    } else if (name == QLatin1String("template")) {
        loadTemplateItem(attributes);
    } else if (name == QLatin1String("cover")) {
        m_design.m_coverCanvasFolder = workingFolder(m_design, ".cover");
        m_design.m_copyFolder = workingFolder(m_design, ".copy");
        // The cover is looked for under the layout path, the sheet under the design path;
        // openDesignFolder sets both to one folder.
        m_design.m_coverTemplateFolder = loadCanvasItem(
            m_design.getLayoutPath(), plainValue(attributes, QStringLiteral("path")), m_design.m_coverCanvasFolder);
        if (!m_design.m_coverTemplateFolder.isNull())
            m_design.m_coverPicture = folderThumb(m_design.m_coverTemplateFolder);
    } else if (name == QLatin1String("sheet")) {
        m_design.m_sheetCanvasFolder = workingFolder(m_design, ".sheet");
        m_design.m_sheetTemplateFolder = loadCanvasItem(
            m_design.getDesignPath(), plainValue(attributes, QStringLiteral("path")), m_design.m_sheetCanvasFolder);
        if (!m_design.m_sheetTemplateFolder.isNull())
            m_design.m_sheetPicture = folderThumb(m_design.m_sheetTemplateFolder);
    } else if (name == QLatin1String("service") && m_design.m_folioCatalog) {
        // A choice counts only when the catalogue offers that item in that list, and the item is
        // taken from the catalogue. A list left without a choice gets its first item at the end
        // tag.
        const QString list = attributes.getValue(QStringLiteral("name"));
        const QString iden = attributes.getValue(QStringLiteral("iden"));
        for (const FolioProofCatalog::FolioServiceList &service : m_design.m_folioCatalog->getServices()) {
            if (service.group != list)
                continue;
            for (const FolioProofCatalog::ServiceItem &item : service.options) {
                if (item.id == iden) {
                    m_design.setServiceItem(list, item);
                    break;
                }
            }
        }
    }
}

void ProofDesign::ProofDesignReader::handleNodeEnd(const QString &name, const QString &text)
{
    if (name != kDigitalDesign)
        return;
    // Done last, when the file's own choices are in place and can be told from the gaps.
    fillUnchosenServices(m_design.m_folioCatalog, m_design);
    // A design is usable only once its template part was read and its sheet is there.
    m_design.m_templateLoaded = getLoadStatus() == 0 && !m_design.m_sheetTemplateFolder.isNull();
    loadMetadataParent(name, text);
}

void ProofDesign::ProofDesignReader::loadTemplateItem(const AttributeList &attributes)
{
    const QString iden = plainValue(attributes, QStringLiteral("iden"));
    const QString templateName = plainValue(attributes, QStringLiteral("name"));
    const QString path = plainValue(attributes, QStringLiteral("path"));
    const QString size = plainValue(attributes, QStringLiteral("size"));
    // Every number is read before a setter is called, so one bad value leaves the design's product
    // data as it was.
    bool spanOk = false;
    bool typeOk = false;
    bool tintOk = false;
    bool widthOk = false;
    bool heightOk = false;
    const int span = attributes.getValue(QStringLiteral("span")).toInt(&spanOk, 10);
    const int type = attributes.getValue(QStringLiteral("type")).toInt(&typeOk, 10);
    const int tint = attributes.getValue(QStringLiteral("tint")).toInt(&tintOk, 10);
    const double width = attributeValue(attributes, QStringLiteral("width"), 0.0, &widthOk);
    const double height = attributeValue(attributes, QStringLiteral("height"), 0.0, &heightOk);
    if (!spanOk || !typeOk || !tintOk || !widthOk || !heightOk) {
        Console::errorLog(QStringLiteral("FolioDesign: the template element has a value that is not a number"));
        return;
    }
    m_design.m_product.setTemplateName(templateName);
    m_design.setProductType(type);
    m_design.m_product.setTemplatePath(path);
    m_design.setProductSpan(span);
    m_design.setProductSize(size, width, height);
    // The attribute may carry a signed number; the alpha byte is forced on, so -1 gives opaque
    // white and 255 opaque blue.
    m_design.setProductTint(QColor::fromRgb(QRgb(tint) | 0xff000000u));
    m_design.setProductIden(iden);
}

QString ProofDesign::ProofDesignReader::loadCanvasItem(const QString &base, const QString &path, const QString &working)
{
    // The name is checked first, because the steps below wipe the working folder and copy from
    // this path.
    if (!PathContainment::isSafeName(path)) {
        Console::errorLog(QStringLiteral("FolioDesign: refused the canvas path ") + path);
        return QString();
    }
    // The tests run left to right, so nothing is wiped when the base folder is unknown.
    if (base.isNull() || working.isNull() || !CatalogManager::wipeSystemFile(working))
        return QString();
    if (!ProofDesign::copy(QDir(base).filePath(path), working))
        return QString();
    // A copy without a template.xml counts as failed, although its files stay in the working
    // folder.
    return hasTemplateXml(working) ? working : QString();
}

// Both catalogues stay null without a system catalogue; loadTemplate then refuses and the product
// type stays none.
ProofDesign::ProofDesign(const QString &name, const SystemCatalog *catalog)
    : DigitalDesign(name)
    , m_folioCatalog(catalog ? catalog->getFolioCatalog() : nullptr)
    , m_proofCatalog(catalog ? catalog->getProofCatalog() : nullptr)
{}

ProofDesign::~ProofDesign() = default;

std::optional<int> ProofDesign::getTemplteDPI() const
{
    return m_folioCatalog ? m_folioCatalog->getImageQuality() : std::nullopt;
}

// Brings a catalogue template into the design: copies its folders, resolves the product, and only
// then takes over the type, name, span, size and tint. Each part must succeed, so a template whose
// thumbnail is null fails even when its files were copied.
bool ProofDesign::loadTemplate(const FolioTemplate &folio)
{
    if (!m_folioCatalog || getCanvasPath().isNull())
        return false;
    bool success = false;
    const auto clearCover = [this] {
        m_copyFolder = QString();
        m_coverTemplateFolder = QString();
        m_coverPicture = QImage();
        m_coverCanvasFolder = QString();
    };
    try {
        m_sheetCanvasFolder = workingFolder(*this, ".sheet");
        const QString sheet = m_folioCatalog->copyFolioTemplateSheet(m_sheetCanvasFolder, folio.getFile());
        m_sheetTemplateFolder = !sheet.isNull() && hasTemplateXml(m_sheetCanvasFolder) ? m_sheetCanvasFolder : QString();
        m_sheetPicture = folio.getSheetPicture();
        success = !m_sheetTemplateFolder.isNull() && !m_sheetPicture.isNull();
        if (folio.hasCover()) {
            m_coverCanvasFolder = workingFolder(*this, ".cover");
            m_copyFolder = workingFolder(*this, ".copy");
            const QString cover = m_folioCatalog->copyFolioTemplateCover(m_coverCanvasFolder, folio.getFile());
            m_coverTemplateFolder
                = !cover.isNull() && hasTemplateXml(m_coverCanvasFolder) ? m_coverCanvasFolder : QString();
            m_coverPicture = folio.getCoverPicture();
            success = success && !m_coverTemplateFolder.isNull() && !m_coverPicture.isNull();
        } else {
            // A template without a cover clears what an earlier one left in the cover fields.
            clearCover();
        }
        // Resolved before the test, since a product the proof catalogue cannot supply makes the
        // whole load fail.
        setProductIden(folio.getProductId());
        success = success && m_product.getProduct() != nullptr;
        if (success) {
            // Choices made for another product type do not carry over. Types compare by identifier
            // alone, and a design that had no type yet keeps its services, options and styles.
            if (getProductType() && getProductType() != folio.getProductType()) {
                m_services.clear();
                m_options.clearDecorations();
                m_lineStyle = LineStyle();
                m_textStyle = TextStyle();
            }
            m_product.setProductType(folio.getProductType());
            m_product.setTemplateName(folio.getName());
            m_product.setTemplatePath(folio.getFile());
            if (folio.getSpan())
                m_product.setProductSpan(*folio.getSpan());
            if (folio.getSize())
                m_product.setProductSize(*folio.getSize());
            // Comes after the styles were reset, so that the fresh ones also get the view colour;
            // white stands for a template without a tint.
            setProductTint(folio.getTint().value_or(QColor(Qt::white)));
        }
    } catch (const CatalogException &failure) {
        // A catalogue failure can strike after some fields were set, so the folders, the pictures
        // and the product are cleared together.
        Console::errorLog(QStringLiteral("FolioDesign::loadTemplate: ") + failure.getMessage());
        m_product.clearProduct();
        m_sheetTemplateFolder = QString();
        m_sheetCanvasFolder = QString();
        clearCover();
        m_sheetPicture = QImage();
        success = false;
    }
    m_templateLoaded = success;
    return success;
}

void ProofDesign::setProductIden(const QString &iden)
{
    m_product.resolveProduct(iden, m_proofCatalog);
}

void ProofDesign::setProductSize(const QString &tag, double width, double height)
{
    m_product.setProductSize(ProductSize(tag, width, height));
}

void ProofDesign::setProductType(int value)
{
    // Without a folio catalogue the type becomes none, which saveMetadata writes as 0.
    m_product.setProductType(m_folioCatalog ? m_folioCatalog->getProductType(value) : std::nullopt);
}

void ProofDesign::setProductTint(const QColor &tint)
{
    m_product.setProductTint(tint);
    // The line style may then replace an unchosen tint that is too close: a black line on a black
    // product turns white.
    m_lineStyle.setViewColor(tint);
    m_textStyle.setViewTint(tint);
}

void ProofDesign::setServiceItem(const QString &serviceList, const FolioProofCatalog::ServiceItem &item)
{
    // Replaces the entry in place, so a list has at most one choice and saved services keep the
    // order in which they were first set.
    for (auto &entry : m_services) {
        if (entry.first == serviceList) {
            entry.second = item;
            return;
        }
    }
    m_services.emplace_back(serviceList, item);
}

// Writes the elements in the order the reader needs: the top element with the identifier, then the
// template with cover and sheet inside, then styles and services.
void ProofDesign::saveMetadata(MetadataWriter &writer) const
{
    AttributeList design;
    design.addAttribute(QStringLiteral("name"), getDesignName());
    design.addAttribute(QStringLiteral("iden"), getDesignIden());
    design.addAttribute(QStringLiteral("image-borders"), boolText(m_options.getImageBorders()));
    design.addAttribute(QStringLiteral("image-caption"), boolText(m_options.getImageCaption()));
    design.addAttribute(QStringLiteral("group-caption"), boolText(m_options.getGroupCaption()));
    design.addAttribute(QStringLiteral("image-cropset"), QString::number(m_options.getCropSet()));
    writer.renderElementTop(kDigitalDesign, design);

    AttributeList folio;
    folio.addAttribute(QStringLiteral("type"),
                       QString::number(getProductType() ? getProductType()->getIden() : 0));
    folio.addAttribute(QStringLiteral("iden"), m_product.getProductIden());
    folio.addAttribute(QStringLiteral("name"), m_product.getTemplateName());
    folio.addAttribute(QStringLiteral("path"), m_product.getTemplatePath());
    folio.addAttribute(QStringLiteral("size"), getProductSizeXTag());
    folio.addAttribute(QStringLiteral("span"), m_product.getProductSpan().toString());
    // Written as a signed number for loadTemplateItem, which reads it with toInt; an unsigned
    // 0xffffffff would not fit.
    folio.addAttribute(QStringLiteral("tint"), QString::number(qint32(m_product.getProductTint().rgba())));
    folio.addAttribute(QStringLiteral("width"), DoubleFormat::toText(getTemplateWdt()));
    folio.addAttribute(QStringLiteral("height"), DoubleFormat::toText(getTemplateHgt()));
    writer.renderElementTop(QStringLiteral("template"), folio);
    if (hasCover()) {
        AttributeList cover;
        // Only the folder name is written, matching the folder saveDesign copies next to the file:
        // design 7 gives "7.cover".
        cover.addAttribute(QStringLiteral("path"), childFolderName(*this, ".cover"));
        writer.renderElement(QStringLiteral("cover"), cover);
    }
    if (!m_sheetTemplateFolder.isNull()) {
        AttributeList sheet;
        sheet.addAttribute(QStringLiteral("path"), childFolderName(*this, ".sheet"));
        writer.renderElement(QStringLiteral("sheet"), sheet);
    }
    writer.renderElementEnd(QStringLiteral("template"));
    if (m_options.getImageBorders())
        m_lineStyle.saveMetadata(writer);
    if (m_options.getImageCaption())
        m_textStyle.saveMetadata(writer);
    // The reader finds a service by name and iden; the text is written but not read back.
    for (const auto &[list, item] : m_services) {
        AttributeList service;
        service.addAttribute(QStringLiteral("name"), list);
        service.addAttribute(QStringLiteral("text"), item.text);
        service.addAttribute(QStringLiteral("iden"), item.id);
        writer.renderElement(QStringLiteral("service"), service);
    }
    writer.renderElementEnd(kDigitalDesign);
}

// Writes the file first and copies the folders after it; a failed write returns before anything is
// copied, while a failed copy leaves the file in place.
bool ProofDesign::saveDesign(const QString &folder)
{
    MetadataWriter writer(QDir(folder).filePath(QStringLiteral("digital-design.xml")));
    writer.renderDocumentTop();
    saveMetadata(writer);
    writer.renderDocumentEnd();
    const IoStatus written = writer.close();
    if (!written) {
        Console::errorLog(QStringLiteral("FolioDesign::saveDesign: ") + written.errorMessage());
        return false;
    }
    bool copied = true;
    if (!m_sheetCanvasFolder.isNull() && QFileInfo(m_sheetCanvasFolder).isDir())
        copied = copy(m_sheetCanvasFolder, QDir(folder).filePath(childFolderName(*this, ".sheet")));
    // The copy stands left of the && so that it runs even when the sheet's copy failed.
    if (!m_coverTemplateFolder.isNull())
        copied
            = copy(m_coverTemplateFolder, QDir(folder).filePath(childFolderName(*this, ".cover"))) && copied;
    return copied;
}

// Nests a reader under the parent and replays the start tag the parent has already consumed. True
// says that reading has begun; whether the design loaded shows in m_templateLoaded after the end
// tag.
bool ProofDesign::openDesign(const QString &name, const AttributeList &attributes, MetadataReader *parent)
{
    if (!parent)
        return false;
    MetadataReader *reader = parent->adoptNestedReader(std::make_unique<ProofDesignReader>(*this, parent));
    reader->loadMetadata(name, attributes);
    return true;
}

bool ProofDesign::openDesignFolder(const QString &folder)
{
    // The top of a design folder's file: hands its one element to the design.
    class DesignFileReader : public MetadataReader
    {
    public:
        explicit DesignFileReader(ProofDesign &design)
            : m_design(design)
        {}
        void handleNodeTop(const QString &name, const AttributeList &attributes) override
        {
            if (name == kDigitalDesign)
                m_design.openDesign(name, attributes, this);
        }
        void handleNodeEnd(const QString &, const QString &) override {}

    private:
        ProofDesign &m_design;
    };

    QFile file(QDir(folder).filePath(QStringLiteral("digital-design.xml")));
    if (!file.open(QIODevice::ReadOnly)) {
        Console::errorLog(QStringLiteral("FolioDesign: cannot read ") + file.fileName());
        return false;
    }
    // Both paths must be set before the parse, because cover and sheet are copied during it, from
    // these folders into the canvas path. Without a canvas path the sheet stays null and the
    // answer is false.
    setDesignPath(folder);
    setLayoutPath(folder);
    DesignFileReader reader(*this);
    // A file can parse well and still lack a usable sheet, so both results count.
    return reader.loadMetadata(&file) && m_templateLoaded;
}

// Handles a folder or a single file and logs a failure itself, so callers only pass the answer on.
bool ProofDesign::copy(const QString &source, const QString &destination)
{
    const QFileInfo info(source);
    if (!info.exists()) {
        Console::errorLog(QStringLiteral("FolioDesign::copy: source does not exist"));
        return false;
    }
    const IoStatus copied
        = info.isDir() ? FileUtils::copyDirectory(source, destination) : FileUtils::copyFile(source, destination);
    if (!copied)
        Console::errorLog(QStringLiteral("FolioDesign::copy: ") + copied.errorMessage());
    return copied.ok();
}

std::unique_ptr<DigitalCanvas> ProofDesign::createCoverCanvas(TemplateDesigner *designer,
                                                              ImageProject *project,
                                                              const QString &parentFolder,
                                                              const QString &name,
                                                              const QString &iden)
{
    return createCanvas(
        m_coverCanvasFolder, m_product.getProductSize(), false, designer, project, parentFolder, name, iden);
}

std::unique_ptr<DigitalCanvas> ProofDesign::createSheetCanvas(bool rotate,
                                                              TemplateDesigner *designer,
                                                              ImageProject *project,
                                                              const QString &parentFolder,
                                                              const QString &name,
                                                              const QString &iden)
{
    return createCanvas(
        m_sheetCanvasFolder, m_product.getProductSize(), rotate, designer, project, parentFolder, name, iden);
}

std::unique_ptr<DigitalCanvas> ProofDesign::getCoverCanvas(ImageProject *project, TemplateDesigner *designer)
{
    return hasCover() ? openInPlace(*this, m_coverTemplateFolder, ".cover", designer, project) : nullptr;
}

std::unique_ptr<DigitalCanvas> ProofDesign::getSheetCanvas(ImageProject *project, TemplateDesigner *designer)
{
    return openInPlace(*this, m_sheetTemplateFolder, ".sheet", designer, project);
}

// Starts an edit that can be undone: the cover is copied to the copy folder and opened there under
// the cover's usual name and identifier. saveCopyOfCoverCanvas puts the copy back;
// wipeCopyOfCoverCanvas discards it.
std::unique_ptr<DigitalCanvas> ProofDesign::editCopyOfCoverCanvas(TemplateDesigner *designer, ImageProject *project)
{
    if (!hasCover() || m_copyFolder.isNull() || !CatalogManager::wipeSystemFile(m_copyFolder)
        || !copy(m_coverCanvasFolder, m_copyFolder))
        return nullptr;
    return openInPlace(*this, m_copyFolder, ".cover", designer, project);
}

bool ProofDesign::saveCopyOfCoverCanvas()
{
    // The copy must hold a template.xml before the base cover is wiped, otherwise the cover would
    // be lost with nothing to replace it.
    if (!hasTemplateXml(m_copyFolder) || m_coverCanvasFolder.isNull())
        return false;
    return CatalogManager::wipeSystemFile(m_coverCanvasFolder) && copy(m_copyFolder, m_coverCanvasFolder);
}

bool ProofDesign::copyCoverDesignToCanvas(const QString &destination) const
{
    // The destination is wiped before the copy, so it must be a folder of its own and not one with
    // other content.
    if (m_coverCanvasFolder.isNull() || !CatalogManager::wipeSystemFile(destination))
        return false;
    return copy(m_coverCanvasFolder, destination) && hasTemplateXml(destination);
}

bool ProofDesign::copySheetDesignToCanvas(const QString &destination) const
{
    if (m_sheetCanvasFolder.isNull() || !CatalogManager::wipeSystemFile(destination))
        return false;
    return copy(m_sheetCanvasFolder, destination) && hasTemplateXml(destination);
}

bool ProofDesign::wipeCopyOfCoverCanvas()
{
    // A folder that was never set counts as wiped.
    return m_copyFolder.isNull() || CatalogManager::wipeSystemFile(m_copyFolder);
}

bool ProofDesign::wipeBaseCoverCanvas()
{
    return m_coverCanvasFolder.isNull() || CatalogManager::wipeSystemFile(m_coverCanvasFolder);
}

bool ProofDesign::wipeGeneratedDesign()
{
    // Three separate calls, joined only at the end, so that each folder is tried even when another
    // cannot be wiped.
    const bool sheet = m_sheetCanvasFolder.isNull() || CatalogManager::wipeSystemFile(m_sheetCanvasFolder);
    const bool cover = wipeBaseCoverCanvas();
    const bool copyWiped = wipeCopyOfCoverCanvas();
    return sheet && cover && copyWiped;
}

bool ProofDesign::dropDesign()
{
    m_sheetPicture = QImage();
    m_coverPicture = QImage();
    return wipeGeneratedDesign();
}

} // namespace orvella
