/*
 * Builds the demo lab's two catalogue documents and its template archives on disk from constant
 * tables. The write method empties the work folder, writes both XML documents, then turns the
 * template rows into canvases, saves them as pages and zips them. The same rows feed the XML and
 * the archives, so the catalogue and the files it names stay in step. The first failure stops the
 * run and travels up as a status.
 */
#include "DemoProofCatalogue.h"

#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/ZipWriter.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <pugixml.hpp>

#include <memory>

namespace orvella {

namespace {

// Product types are single bits, so services and optionals can combine them: 1 | 2 gives 3 for
// both. A further type would have to be 4, since 3 already means both.
constexpr int kPortfolioProduct = 1;
constexpr int kIndividualProduct = 2;
// The resolution the lab renders its portfolio pages at.
constexpr int kImageQuality = 250;
// The longest side of a template's thumbnail, in pixels.
constexpr int kThumbSide = 240;

// One portfolio template: its sheet of columns x rows image areas and whether a cover goes with it.
struct DemoFolioTemplate
{
    // Goes into the catalogue's file attribute and also names the template's folders under
    // folio_catalog and pages, so it must be unique in the table and fit for a path.
    const char *file;
    int productType;
    const char *productId; // a print of the demo lab
    const char *size;
    double width;
    double height;
    int columns;
    int rows;
    bool cover;
    const char *name;
};

// Row order sets the order of the portfolio-template elements and of the archives. The print may
// be turned against the page: the first row is print 8x10 on a page 10 wide and 8 high.
const DemoFolioTemplate kDemoFolioTemplates[] = {
    {"Gallery6", kPortfolioProduct, "8x10", "10x8", 10.0, 8.0, 3, 2, true, "Gallery 6 with Cover"},
    {"Classic12", kPortfolioProduct, "8x10", "10x8", 10.0, 8.0, 4, 3, true, "Classic 12 with Cover"},
    {"Contact20", kPortfolioProduct, "8x10", "10x8", 10.0, 8.0, 5, 4, false, "Contact 20"},
    {"Single5x7", kIndividualProduct, "5x7", "5x7", 5.0, 7.0, 1, 1, false, "Single 5x7"},
    {"Single8x10", kIndividualProduct, "8x10", "8x10", 8.0, 10.0, 1, 1, false, "Single 8x10"},
};

struct DemoServiceOption
{
    const char *id;
    const char *label;
};

// A portfolio service, offered for the product types of its mask.
struct DemoFolioService
{
    int productMask;
    const char *group;
    std::vector<DemoServiceOption> options;
};

const DemoFolioService kDemoFolioServices[] = {
    {kPortfolioProduct | kIndividualProduct, "Paper", {{"30", "Lustre"}, {"31", "Glossy"}}},
    {kPortfolioProduct, "Binding", {{"60", "Spiral Bound"}, {"61", "Leatherette Cover"}}},
    {kIndividualProduct, "Mounting", {{"50", "Mount on Board"}}},
};

struct DemoProofSize
{
    double width;
    double height;
    const char *description;
    const char *id;
    const char *note; // null for none
};

const DemoProofSize kDemoProofSizes[] = {
    {3.5, 5.0, "3.5x5", "101", nullptr},
    {4.0, 6.0, "4x6", "102", "lustre paper"},
    {5.0, 7.0, "5x7", "103", nullptr},
};

const DemoServiceOption kDemoDigitalFrames[] = {{"201", "Thin Black Line"}, {"202", "Soft White Edge"}};

// A page of the inches: a full-page background of the tint and the image areas, fractions of
// the page.
IoResult<std::unique_ptr<DigitalCanvas>> demoCanvas(double width,
                                                    double height,
                                                    const QColor &tint,
                                                    const std::vector<QRectF> &areas,
                                                    const QColor &areaColor)
{
    DigitalCanvas::Result made = DigitalCanvas::getRenderingInstance(nullptr, nullptr, width, height, 100);
    if (!made)
        return made.status();
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    Layer *background = canvas->getLayers().front().get();
    background->setLayerColor(tint);
    // Takes the background out of the picture slots, so that the layers added below are the ones
    // that hold pictures.
    background->getFirstImageArea()->setHoldsImage(false);
    for (const QRectF &area : areas)
        canvas->addLayer(area, areaColor);
    return canvas;
}

// The areas of a grid, each cell keeping a tenth of its side free around its picture.
std::vector<QRectF> demoGrid(int columns, int rows)
{
    // For 3 columns and 2 rows a cell is 0.333 by 0.5, so the first area starts at (0.033, 0.05)
    // and measures 0.267 by 0.4; the next one starts at 0.367. Areas come row by row, left to
    // right. A count of zero leaves the list empty.
    std::vector<QRectF> areas;
    const double cellWidth = 1.0 / columns;
    const double cellHeight = 1.0 / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            areas.emplace_back(column * cellWidth + cellWidth * 0.1,
                               row * cellHeight + cellHeight * 0.1,
                               cellWidth * 0.8,
                               cellHeight * 0.8);
    }
    return areas;
}

// The canvas's template.xml and its thumbnail, rendered from that file as the template library
// renders its own, into the folder; then the folder as one template archive.
IoStatus writeDemoTemplate(DigitalCanvas &canvas, const QString &folder, const QString &archive)
{
    if (!QDir().mkpath(folder))
        return IoStatus::failure(folder, QStringLiteral("cannot be created"));
    const QString xml = QDir(folder).filePath(QStringLiteral("template.xml"));
    // The thumbnail step reads this file back, so it has to be on disk before that step.
    const IoStatus written = XmlDocumentWriter::write(*canvas.toXML(false, false), xml);
    // Comes before the check so that the canvas is flushed when the write failed as well.
    canvas.flush();
    if (!written)
        return written;

    const IoStatus thumbnail = DesignerTemplateLibrary::writeTemplateThumb(nullptr, nullptr, xml, kThumbSide);
    if (!thumbnail)
        return thumbnail;

    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(archive);
    if (!zip)
        return zip.status();
    // Both files sit at the top of the archive under their bare names, without the page folder's
    // path. The thumbnail is expected beside template.xml, where the step above leaves it.
    for (const QString &name : {QStringLiteral("template.xml"), QStringLiteral("thumb.jpg")}) {
        const IoStatus added = zip.value()->addFile(QDir(folder).filePath(name), name);
        if (!added)
            return added;
    }
    // Handing back the result of close lets a failure to finish the archive reach the caller.
    return zip.value()->close();
}

// For Gallery6 the entry folio_catalog/Gallery6/sheet.ovt lies at the same relative path in the
// work folder, while its loose files stay under pages/Gallery6/sheet and are not listed as
// entries. An entry is added once its archive has succeeded, and the cover is tried once the sheet
// has.
IoStatus writeDemoSheetAndCover(const DemoFolioTemplate &folio,
                                const QString &work,
                                std::vector<DemoProofCatalogue::Entry> &entries)
{
    const QString file = QString::fromLatin1(folio.file);
    const QString entryFolder = QStringLiteral("folio_catalog/") + file;
    const QString archiveFolder = QDir(work).filePath(entryFolder);
    if (!QDir().mkpath(archiveFolder))
        return IoStatus::failure(archiveFolder, QStringLiteral("cannot be created"));
    // Takes the canvas result by value, so a canvas that could not be made passes its status
    // straight through, and a good one is owned here until its archive is written.
    const auto writePart = [&](IoResult<std::unique_ptr<DigitalCanvas>> canvas, const QString &part) {
        if (!canvas)
            return canvas.status();
        const QString archive = QDir(archiveFolder).filePath(part + QStringLiteral(".ovt"));
        const QString pages = QDir(work).filePath(QStringLiteral("pages/") + file + QLatin1Char('/') + part);
        const IoStatus written = writeDemoTemplate(*canvas.value(), pages, archive);
        if (written)
            entries.emplace_back(entryFolder + QLatin1Char('/') + part + QStringLiteral(".ovt"), archive);
        return written;
    };

    IoStatus status = writePart(demoCanvas(folio.width,
                                           folio.height,
                                           QColor(238, 234, 226),
                                           demoGrid(folio.columns, folio.rows),
                                           QColor(176, 176, 176)),
                                QStringLiteral("sheet"));
    // The cover: one picture framed on a dark board.
    if (status && folio.cover)
        status = writePart(demoCanvas(folio.width,
                                      folio.height,
                                      QColor(52, 58, 70),
                                      {QRectF(0.3, 0.15, 0.4, 0.6)},
                                      QColor(200, 200, 200)),
                           QStringLiteral("cover"));
    return status;
}

// The templates, services and optionals refer to the product types by number. The document is
// moved out to the caller, as pugixml documents cannot be copied.
pugi::xml_document demoFolioCatalogDocument()
{
    pugi::xml_document document;
    pugi::xml_node portfolio = document.append_child("portfolio");
    portfolio.append_attribute("type") = "rendered";
    portfolio.append_attribute("image-quality") = kImageQuality;
    pugi::xml_node products = portfolio.append_child("product-set");
    for (const auto &[iden, name] : {std::pair{kPortfolioProduct, "Proof Portfolio"},
                                     std::pair{kIndividualProduct, "Individual Proofs"}}) {
        pugi::xml_node product = products.append_child("product-type");
        product.append_attribute("iden") = iden;
        product.append_attribute("name") = name;
    }
    pugi::xml_node templates = portfolio.append_child("portfolio-templates");
    for (const DemoFolioTemplate &folio : kDemoFolioTemplates) {
        pugi::xml_node entry = templates.append_child("portfolio-template");
        entry.append_attribute("type") = folio.productType;
        entry.append_attribute("productid") = folio.productId;
        entry.append_attribute("file") = folio.file;
        entry.append_attribute("size") = folio.size;
        // The same flag decides whether cover.ovt is written, so in a finished run a yes has an
        // archive behind it.
        entry.append_attribute("cover") = folio.cover ? "yes" : "no";
        entry.text() = folio.name;
    }
    pugi::xml_node services = portfolio.append_child("portfolio-services");
    for (const DemoFolioService &service : kDemoFolioServices) {
        pugi::xml_node entry = services.append_child("portfolio-service");
        entry.append_attribute("type") = service.productMask;
        entry.append_attribute("group") = service.group;
        // Numbering starts over for each service and follows the table: Lustre 1, Glossy 2, then
        // Spiral Bound 1 again.
        int seq = 0;
        for (const DemoServiceOption &option : service.options) {
            pugi::xml_node item = entry.append_child("service-option");
            item.append_attribute("id") = option.id;
            item.append_attribute("seq") = ++seq;
            item.text() = option.label;
        }
    }
    pugi::xml_node optionals = portfolio.append_child("portfolio-optionals");
    // Optionals carry the same kind of mask as services: borders and captions get 3, grouping gets
    // 1 and so is left to portfolios.
    optionals.append_child("proof-borders").append_attribute("type") = kPortfolioProduct | kIndividualProduct;
    optionals.append_child("proof-captions").append_attribute("type")
        = kPortfolioProduct | kIndividualProduct;
    optionals.append_child("proof-grouping").append_attribute("type") = kPortfolioProduct;
    return document;
}

// Unlike the portfolio catalogue, this one puts its values in child elements, not attributes.
// Sizes and frames follow their tables; the three ids at the end stand directly under the root.
pugi::xml_document demoProofInfoDocument()
{
    pugi::xml_document document;
    pugi::xml_node info = document.append_child("proof-info");
    // pugixml copies the text it is given, so the temporary UTF-8 bytes may go at the end of the
    // statement.
    const auto child = [](pugi::xml_node parent, const char *name, const QString &text) {
        parent.append_child(name).text() = text.toUtf8().constData();
    };
    for (const DemoProofSize &size : kDemoProofSizes) {
        pugi::xml_node entry = info.append_child("proof-size");
        child(entry, "width", DoubleFormat::toText(size.width));
        child(entry, "height", DoubleFormat::toText(size.height));
        child(entry, "description", QString::fromLatin1(size.description));
        child(entry, "id", QString::fromLatin1(size.id));
        // A size without a note gets no note element at all, not an empty one; in the present
        // table 4x6 alone has one.
        if (size.note)
            child(entry, "note", QString::fromLatin1(size.note));
    }
    for (const DemoServiceOption &frame : kDemoDigitalFrames) {
        pugi::xml_node entry = info.append_child("digital-frame");
        child(entry, "description", QString::fromLatin1(frame.label));
        child(entry, "id", QString::fromLatin1(frame.id));
    }
    child(info, "file-name", QStringLiteral("301"));
    child(info, "studio-logo-id", QStringLiteral("302"));
    child(info, "proof-watermark", QStringLiteral("303"));
    return document;
}

} // namespace

// The two XML entries come first, then for each template its sheet and any cover: 2 documents, 5
// sheets and 2 covers make 9 entries with the present table. On failure the list is dropped, but
// files already written stay in the folder.
IoResult<std::vector<DemoProofCatalogue::Entry>> DemoProofCatalogue::write(const QString &workFolder)
{
    // Deletes the whole folder, so that no file of an earlier run is left among the new ones.
    // Nothing worth keeping may lie in it; main puts its home folder beside it, not inside.
    if (QFileInfo::exists(workFolder) && !FileUtils::deleteDir(workFolder))
        return IoStatus::failure(workFolder, QStringLiteral("cannot be emptied"));
    if (!QDir().mkpath(workFolder))
        return IoStatus::failure(workFolder, QStringLiteral("cannot be created"));

    std::vector<Entry> entries;
    const auto writeCatalogue = [&](const QString &name, const pugi::xml_document &document) {
        const QString file = QDir(workFolder).filePath(name);
        const IoStatus written = XmlDocumentWriter::write(document, file);
        if (written)
            entries.emplace_back(name, file);
        return written;
    };
    IoStatus written = writeCatalogue(QStringLiteral("folio_catalog.xml"), demoFolioCatalogDocument());
    // Skipped if the first document failed, so the check below covers both and reports the first
    // failure.
    if (written)
        written = writeCatalogue(QStringLiteral("proof_info.xml"), demoProofInfoDocument());
    if (!written)
        return written;
    for (const DemoFolioTemplate &folio : kDemoFolioTemplates) {
        written = writeDemoSheetAndCover(folio, workFolder, entries);
        if (!written)
            return written;
    }
    return entries;
}

} // namespace orvella
