/*
 * Builds one lab order on disk: a private folder of numbered zip parts holding the layout's image
 * and composite files, with an order.xml added to each part at sealing. The measuring pass comes
 * first, because its ratios decide which images are shrunk while copying. Copying looks the entry
 * name up in m_storedFiles, opens a further part when the size limit would be reached, and adds to
 * the newest part. Parts stay open until sealing, since order.xml states the final part count.
 * Results are handed to the listener's continueProcessing, whose answer decides whether the next
 * step runs. Wiping closes and deletes what was made.
 */
#include "proofing/FolioOrder.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/TaskbarListener.h"
#include "base/ZipPartWriter.h"
#include "base/metadata/MetadataWriter.h"
#include "base/settings/DataHome.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "templates/CompositeUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

namespace {

// Read, write and enter for the owner and nothing for group or others, because order.xml lies in
// this folder as a plain file for a moment before it is zipped.
constexpr QFileDevice::Permissions kOwnerOnlyFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// One side of a size as text; width picks which. An unknown size becomes "0", so the size elements
// in order.xml hold a number even for an image that was never measured.
QString sizeText(const std::optional<QSize> &size, bool width)
{
    if (!size)
        return QStringLiteral("0");
    return QString::number(width ? size->width() : size->height());
}

// The identifiers of the images the template document places, in document order, each once.
QStringList placedImages(const pugi::xml_node &document)
{
    QStringList idens;
    // An XPath that begins with // searches from the root of the whole document, whichever node is
    // passed in, so a caller may hand over the document or its template element.
    for (const pugi::xpath_node &hit : document.select_nodes("//ImageArea/Image")) {
        const QString iden = QString::fromUtf8(hit.node().text().get()).trimmed();
        // An image placed in two areas of the same page is listed once. The list is made anew for
        // each document, so an image used on two pages turns up for both.
        if (!iden.isEmpty() && !idens.contains(iden))
            idens.append(iden);
    }
    return idens;
}

// Accepts either the document or the DigitalTemplate element itself, so callers need not know
// which they hold. When neither matches, the result is pugixml's null node, which reads as empty
// text and has no children.
pugi::xml_node templateElement(const pugi::xml_node &document)
{
    if (QLatin1String(document.name()) == QLatin1String("DigitalTemplate"))
        return document;
    return document.child("DigitalTemplate");
}

} // namespace

// Touches no disk: the folder is made by the first getOrderPath call and the first part by
// loadOrderArchive, so an order that is never filled leaves nothing behind.
FolioOrder::FolioOrder(qint64 orderNumber, const QString &layoutName, int orderMethod, StudioProject *project)
    : SystemOrder(QStringLiteral("proof"), orderNumber, layoutName)
    , m_project(project)
    , m_lab(AppState::getLab())
    , m_orderMethod(orderMethod)
{}

// Only closes the parts; the files stay on disk, and wipeOrderArchive is what deletes them. Parts
// that were sealed get a second close here, so ZipPartWriter::close has to tolerate being
// repeated.
FolioOrder::~FolioOrder()
{
    for (const std::unique_ptr<ZipPartWriter> &part : m_partZips)
        part->close();
}

// ---- Order folder and parts -----------------------------------------------------------------------

QString FolioOrder::getOrderPath(const ProofLayout &)
{
    // Reusing the first answer keeps all parts in one folder; a fresh search would find that
    // folder taken and move on to the next number.
    if (!m_orderFolder.isNull())
        return m_orderFolder;
    // The layout's name becomes a folder and file names: it must be a plain name.
    if (!PathContainment::isSafeName(getOrderName())) {
        Console::errorLog(QStringLiteral(" NOT A NAME FOR AN ORDER FOLDER "));
        return QString();
    }
    const QString desktop = QDir::home().filePath(QStringLiteral("Desktop"));
    QString base;
    // An order that is not sent stays where the user can find it: the preferred folder if it still
    // exists as a directory, otherwise the Desktop. An order to be sent goes to the temporary
    // upload folder, with the Desktop as fallback.
    if (m_orderMethod != DigitalLayout::ORDER_METHOD_SEND) {
        const QString chosen = PreferencesFile::getPreference(QStringLiteral("order-file-dir"));
        base = !chosen.isEmpty() && QFileInfo(chosen).isDir() ? chosen : desktop;
    } else {
        base = DataHome::getTempUploadDir();
        if (base.isNull())
            base = desktop;
    }
    // For the name Album and order number 3 the candidates are Album30, Album31, Album32 and so
    // on. The first one not on disk wins, so parts of an earlier order are not mixed with these.
    const QString stem = getOrderName() + QString::number(getOrderNumber());
    QString folder;
    for (int k = 0;; ++k) {
        folder = QDir(base).filePath(stem + QString::number(k));
        // QFileInfo::exists follows links and reports false for a link whose target is gone, so
        // links are tested separately and such a name is passed over too.
        if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
            break;
    }
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerOnlyFolder)) {
        Console::errorLog(QStringLiteral(" COULD NOT MAKE THE ORDER FOLDER ") + folder);
        return QString();
    }
    // Set only after the folder exists with its permissions, so a failure leaves the member null
    // and a later call tries again.
    m_orderFolder = folder;
    return m_orderFolder;
}

// Opens a new part and makes it the current one, leaving the earlier parts open because sealing
// still has to add order.xml to them.
bool FolioOrder::loadOrderArchive(ProofLayout &layout)
{
    const QString folder = getOrderPath(layout);
    if (folder.isNull())
        return false;
    // Part numbers in file names count from 0: with no part open the file is Album_Part0.zip, and
    // with two open the next is Album_Part2.zip.
    const qint64 index = qint64(m_partZips.size());
    const QString file = QDir(folder).filePath(getOrderName() + QStringLiteral("_Part")
                                               + QString::number(index) + QStringLiteral(".zip"));
    IoResult<std::unique_ptr<ZipPartWriter>> part = ZipPartWriter::create(file);
    if (!part) {
        Console::errorLog(QStringLiteral(" COULD NOT OPEN ORDER PART ") + part.errorMessage());
        return false;
    }
    // The index, the file list and the writers change together, and only once the zip is open. The
    // other methods rely on the last file and the last writer being the same part.
    m_partIndex = index;
    m_partFiles.append(file);
    m_partZips.push_back(std::move(part).value());
    return true;
}

// Makes sure a part is open that can take the file, and must run before the copy, which writes to
// the last part without looking at sizes.
bool FolioOrder::makeRoomFor(ProofLayout &layout, const QString &file)
{
    if (m_partZips.empty())
        return loadOrderArchive(layout);
    // Reaching the limit already counts as full: with a limit of 100 MB, a part of 60 MB and a
    // file of 40 MB give 100, so a new part is opened, while a file of 39 MB still goes into the
    // current one. The file counts at its full length, before any compression. A file that is over
    // the limit by itself is not refused or split; it gets a fresh part.
    if (QFileInfo(file).size() + orderArchiveSize() >= layout.getMaxOrderPartSize())
        return loadOrderArchive(layout);
    return true;
}

// Asks the file system for the length at each call, so the figure is what has reached the disk for
// the newest part, not a running sum of the files added.
qint64 FolioOrder::orderArchiveSize() const
{
    return m_partFiles.isEmpty() ? 0 : QFileInfo(m_partFiles.constLast()).size();
}

QString FolioOrder::getCurrentPart() const
{
    return m_partFiles.isEmpty() ? QString() : m_partFiles.constLast();
}

bool FolioOrder::copyFileIntoOrderFile(TaskbarListener &listener,
                                       const QString &file,
                                       const QString &entryName)
{
    // A name stored before counts as success, so a mask or image shared by several composites is
    // written once and does not stop the order.
    if (m_storedFiles.contains(entryName))
        return true;
    if (m_partZips.empty() || !listener.continueProcessing())
        return false;
    const IoStatus added = m_partZips.back()->addFile(entryName, file);
    if (!added) {
        Console::errorLog(QStringLiteral(" COULD NOT STORE IN ORDER PART ") + added.errorMessage());
        return false;
    }
    // Recorded only after the zip took the file, so a failed name is not mistaken for a stored
    // one. The part number is 1-based: index 0 is kept as 1.
    m_storedFiles.insert(entryName, m_partIndex + 1);
    return true;
}

// ---- Images and composites --------------------------------------------------------------------------

bool FolioOrder::populateMaximumImageLayerSizesMap(TaskbarListener &listener,
                                                   ProofLayout &layout,
                                                   ProofDesign &)
{
    ImageProject *project = m_project ? m_project->getImageProject() : nullptr;
    for (const ProofLayout::CompositeEntry &entry : layout.getKeyImageIterator()) {
        if (!listener.continueProcessing())
            return false;
        // Entries that are plain images have no template to measure, so they get no ratio here.
        const auto *document = std::get_if<std::shared_ptr<const pugi::xml_document>>(&entry.value);
        if (!document || !*document)
            continue;
        const pugi::xml_node root = templateElement(**document);
        DigitalCanvas::Result canvas = DigitalCanvas::fromElement(nullptr, project, root);
        // An unreadable composite is logged and skipped without ending the order; images used only
        // there stay unmeasured.
        if (!canvas) {
            Console::errorLog(QStringLiteral(" COULD NOT READ COMPOSITE ") + entry.name);
            continue;
        }
        // The page at the generator's 100 pixels an inch, which its areas' pixels are measured in.
        DigitalCanvas &page = *canvas.value();
        // A page 8.5 by 11 inches becomes 850 by 1100 pixels, with fractions rounded down. The
        // size has to be set before the areas are read, as their pixels are compared with the
        // image's pixels below.
        page.setSize(QSize(int(std::floor(page.getCanvasWidth() * 100.0)),
                           int(std::floor(page.getCanvasHeight() * 100.0))));
        for (const std::unique_ptr<Layer> &layer : page.getLayers()) {
            const ImageArea *area = layer->getFirstImageArea();
            if (!area || !area->getImageData())
                continue;
            const ImageData &image = *area->getImageData();
            const std::optional<QSize> full = image.getHighResSize();
            // An empty size would put a zero or negative divisor into the ratio.
            if (!full || full->isEmpty())
                continue;
            listener.updateProgressText(image.getName());
            const QRectF rect = area->getArea();
            // The longer side of the area decides which dimension is compared. An area of 800 by
            // 600 over an image of 4000 by 3000 gives 800 / 4000 = 0.2.
            const bool wide = rect.width() >= rect.height();
            const double ratio
                = wide ? rect.width() / double(full->width()) : rect.height() / double(full->height());
            const QString iden = image.getID();
            // The largest need wins: an image needed at 0.2 on one page and 0.5 on another keeps
            // 0.5, so the reduced file still serves the bigger print.
            m_imageScale.insert(iden, std::max(ratio, m_imageScale.value(iden, 0.0)));
        }
    }
    return listener.continueProcessing();
}

std::optional<double> FolioOrder::getImageScale(const QString &imageIden) const
{
    const auto found = m_imageScale.constFind(imageIden);
    if (found == m_imageScale.constEnd())
        return std::nullopt;
    return *found;
}

// Only a measured ratio below 1 asks for a reduction. At 1 or more the image has no pixels to
// spare, and an unmeasured image counts as 1 and is left as it is.
bool FolioOrder::isImageToBeReduced(const ImageData &image) const
{
    return getImageScale(image.getID()).value_or(1.0) < 1.0;
}

// Runs the image through locating, fetching, rotating and reducing, each step working on the file
// the previous one left as the image's original. The image object is changed only for the
// duration, apart from a located file, and the working copies are deleted at the end.
bool FolioOrder::copyComponentToOrder(TaskbarListener &listener,
                                      ProofLayout &layout,
                                      const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return listener.continueProcessing();
    listener.updateProgressText(image->getName());
    // Tested before any preparation, so an image placed on many pages is fetched, rotated and
    // reduced only once.
    if (m_storedFiles.contains(image->getName()))
        return listener.continueProcessing();
    const QString ownFile = image->getOriginalFile();
    // Lets the fetch and the reduction ask during their work whether the user has stopped the
    // order.
    const DigitalProject::TaskListener goOn = [&listener] {
        return listener.continueProcessing();
    };
    QStringList temporary;
    if (m_project && m_project->isImageToBeLocated(*image))
        listener.continueProcessing(m_project->locateImage(image));
    // Taken after locating but before the working copies replace it, so this is the path that can
    // be restored at the end.
    const QString locatedFile = image->getOriginalFile();
    if (m_project && listener.continueProcessing() && m_project->isImageToBeRemoted(*image)) {
        const QString remoted = m_project->remoteImage(*image, goOn);
        if (listener.continueProcessing(!remoted.isNull())) {
            image->setOriginalImage(remoted);
            temporary.append(remoted);
        }
    }
    if (m_project && listener.continueProcessing() && m_project->isImageToBeRotated(*image)) {
        const QString rotated = m_project->rotateImage(image);
        if (listener.continueProcessing(!rotated.isNull())) {
            image->setOriginalImage(rotated);
            temporary.append(rotated);
        }
    }
    if (m_project && listener.continueProcessing() && isImageToBeReduced(*image)) {
        // The optional holds a value here, because isImageToBeReduced is false for an image
        // without a ratio.
        const QString reduced = m_project->reduceImage(*image, *getImageScale(image->getID()), goOn);
        if (listener.continueProcessing(!reduced.isNull())) {
            image->setOriginalImage(reduced);
            temporary.append(reduced);
        }
    }
    if (listener.continueProcessing()) {
        const QString file = image->getOriginalFile();
        // The order within the && matters: room is made first, then the copy goes to whichever
        // part is last. If no part could be opened the copy is not tried.
        listener.continueProcessing(makeRoomFor(layout, file)
                                    && copyFileIntoOrderFile(listener, file, image->getName()));
    }
    // Reached on failure and on a stop as well, as no step above returns early once the first copy
    // exists. Only files made here are in the list, never the user's original.
    for (const QString &file : temporary)
        QFile::remove(file);
    // A located original stays the image's; every other stand-in is given back.
    image->setOriginalImage(locatedFile.isEmpty() ? ownFile : locatedFile);
    return listener.continueProcessing();
}

// Returns nothing; the outcome reaches the caller through the listener, with the message for the
// user in m_failure.
void FolioOrder::copyCompositeToOrder(TaskbarListener &listener,
                                      ProofLayout &layout,
                                      const QString &compositeName,
                                      const pugi::xml_node &document)
{
    if (!document || m_storedFiles.contains(compositeName))
        return;
    // Entered before the files are copied, so a composite met again is skipped. The entry also
    // lets writeMetadata find the page by name, although no zip entry of that name is written
    // here.
    m_storedFiles.insert(compositeName, m_partIndex + 1);
    ImageProject *project = m_project ? m_project->getImageProject() : nullptr;
    const QString templateFile = layout.getLayoutFile(compositeName);
    if (!project || templateFile.isNull()) {
        m_failure
            = QStringLiteral("Base data for composite ") + compositeName + QStringLiteral(" is missing.");
        Console::errorLog(QStringLiteral(" MISSING: ") + compositeName + QStringLiteral(" is missing."));
        listener.continueProcessing(false);
        return;
    }
    // The template file's folder is handed over along with the page's template element to work out
    // which files the composite needs.
    const IoResult<std::vector<CompositeUtils::CompositeItem>> items
        = CompositeUtils::getCompositeFiles(*project,
                                            templateElement(document),
                                            QFileInfo(templateFile).absolutePath(),
                                            compositeName,
                                            compositeName);
    if (!items) {
        m_failure
            = QStringLiteral("Mask file for composite ") + compositeName + QStringLiteral(" is missing.");
        Console::errorLog(QStringLiteral(" MISSING: ") + items.errorMessage()
                          + QStringLiteral(" is missing."));
        listener.continueProcessing(false);
        return;
    }
    for (const CompositeUtils::CompositeItem &item : items.value()) {
        // Asked again for each item, because a failed copy below is reported to the listener and
        // not returned.
        if (!listener.continueProcessing())
            return;
        // An image area's item: a page's background and emptied areas hold no image.
        if (item.file.isNull()) {
            // The return value can be dropped, as copyComponentToOrder has already told the
            // listener about a failure. Composite images are passed over and not stored as
            // components.
            if (item.image && !item.image->isCompositeImage())
                copyComponentToOrder(listener, layout, item.image);
            continue;
        }
        // Stored under the bare file name without its folder, which is also the name that the
        // duplicate check uses.
        const QString name = QFileInfo(item.file).fileName();
        listener.updateProgressText(name);
        listener.continueProcessing(makeRoomFor(layout, item.file)
                                    && copyFileIntoOrderFile(listener, item.file, name));
    }
}

// ---- Sealing and wiping -----------------------------------------------------------------------------

bool FolioOrder::sealOrderArchive(TaskbarListener &listener, ProofLayout &layout, ProofDesign &design)
{
    for (std::size_t index = 0; index < m_partZips.size() && listener.continueProcessing(); ++index) {
        ZipPartWriter &part = *m_partZips[index];
        listener.continueProcessing(makeOrderArchive(part, layout, design));
        setOrderFileCount(getOrderFileCount() + 1);
        // The part is closed even when its order.xml could not be stored; the loop condition then
        // ends the run before the next part.
        const IoStatus closed = part.close();
        if (!closed) {
            listener.stopProgressBar();
            Console::errorLog(QStringLiteral(" COULD NOT CLOSE DATA OUTPUT STREAM: ")
                              + closed.errorMessage());
            listener.continueProcessing(false);
        }
    }
    // The result text is set whether or not sealing went well, so a caller has to go by the return
    // value. It is the folder's path for an order kept as files, and a sentence naming the lab for
    // one that is sent.
    if (m_orderMethod != DigitalLayout::ORDER_METHOD_SEND)
        setOrderResult(m_orderFolder);
    else
        setOrderResult(QStringLiteral("Order posted to ") + (m_lab ? m_lab->getLabName() : QString()));
    return listener.continueProcessing();
}

// Undoes the order on disk. m_failure is left alone, so the message can still be read after
// wiping.
void FolioOrder::wipeOrderArchive()
{
    for (const std::unique_ptr<ZipPartWriter> &part : m_partZips)
        part->close();
    // The writers are let go before their files are removed, since Windows refuses to delete a
    // file that is still open.
    m_partZips.clear();
    for (const QString &file : m_partFiles)
        QFile::remove(file);
    m_partFiles.clear();
    // Forgotten together with the parts, otherwise a later copy would take these names as stored
    // although their zips are gone.
    m_storedFiles.clear();
    m_partIndex = -1;
    // A folder path that has become a link is not handed to deleteFile, so the deletion stays
    // within what the order made.
    if (!m_orderFolder.isNull() && !QFileInfo(m_orderFolder).isSymLink())
        FileUtils::deleteFile(m_orderFolder);
}

// Composes the document in memory, writes it to a private file and adds that file to the part. It
// runs once per part, reusing the same path each time.
bool FolioOrder::makeOrderArchive(ZipPartWriter &part, ProofLayout &layout, ProofDesign &design)
{
    // The document holds the lab password: it lives in the owner's order folder only while it is
    // stored, and nothing of it is logged.
    const QString file = QDir(m_orderFolder).filePath(QStringLiteral("order.xml"));
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        MetadataWriter writer(&out);
        writer.renderDocumentTop();
        writeMetadata(layout, design, writer);
        writer.renderDocumentEnd();
        // The writer is closed first so that the buffer holds the complete document when it is
        // written out; if closing fails, no file is made.
        if (!writer.close() || !FileUtils::writePrivateFile(file, out.data())) {
            Console::errorLog(QStringLiteral(" COULD NOT WRITE THE ORDER DOCUMENT "));
            return false;
        }
    }
    const IoStatus added = part.addFile(QStringLiteral("order.xml"), file);
    // Removed whether or not the zip took it, before the result is looked at.
    QFile::remove(file);
    if (!added)
        Console::errorLog(QStringLiteral(" COULD NOT STORE THE ORDER DOCUMENT ") + added.errorMessage());
    return bool(added);
}

// ---- order.xml --------------------------------------------------------------------------------------

void FolioOrder::writeMetadata(ProofLayout &layout, ProofDesign &design, MetadataWriter &writer)
{
    const auto leaf = [&writer](const QString &name, const QString &text) {
        writer.renderElement(name, text.isNull() ? QStringLiteral("") : text, AttributeList());
    };
    ImageProject *project = m_project ? m_project->getImageProject() : nullptr;
    const std::shared_ptr<ImageSize> product = design.getProduct();
    const int quantity = layout.getOrderQuantity();
    const int compositeCount = layout.getCompositeImageCnt();

    writer.renderElementTop(QStringLiteral("orvella-order"));
    leaf(QStringLiteral("order-file-version"), QStringLiteral("2.4"));
    leaf(QStringLiteral("ov-version"), QString::fromLatin1(DataHome::ORVELLA_BUILD));
    leaf(QStringLiteral("order-number"), QString::number(getOrderNumber()));
    leaf(QStringLiteral("order-name"), MetadataWriter::encode(getOrderName()));
    leaf(QStringLiteral("order-time-stamp"), getOrderTimeXVal());
    leaf(QStringLiteral("order-type"), getOrderType());
    leaf(QStringLiteral("order-id"), QStringLiteral(""));
    // Right only once all copying is done: a last index of 2 means 3 parts.
    leaf(QStringLiteral("number-order-files"), QString::number(m_partIndex + 1));
    leaf(QStringLiteral("studio-name"), MetadataWriter::encode(StudioPreferences::getUserStudioName()));
    leaf(QStringLiteral("account-number"), layout.getStudioAccountIden());
    const std::shared_ptr<OrvelLab> lab = project ? project->getLab() : nullptr;
    leaf(QStringLiteral("account-password"),
         lab ? PhotographerLabPrefs::getPhotographerLabPW(*lab) : QString());
    leaf(QStringLiteral("studio-contact-name"), layout.getStudioContactName());
    leaf(QStringLiteral("email-address"), layout.getStudioContactEmail());
    leaf(QStringLiteral("phone-number"), layout.getStudioContactPhone());
    leaf(QStringLiteral("notes"), layout.getNotesToLab());
    leaf(QStringLiteral("uid"), PhotographerAccount::getPhotographerID());
    leaf(QStringLiteral("working-with-low-res"),
         StudioPreferences::getWorkingWithLowRes() ? QStringLiteral("true") : QStringLiteral("false"));
    // Drop shipping is on when the studio gave an address to ship to.
    if (!layout.getShipToName().isEmpty() || !layout.getShipToAddress1().isEmpty()) {
        writer.renderElementTop(QStringLiteral("drop-ship"));
        leaf(QStringLiteral("drop-ship-name"), layout.getShipToName());
        leaf(QStringLiteral("drop-ship-address-1"), layout.getShipToAddress1());
        leaf(QStringLiteral("drop-ship-address-2"), layout.getShipToAddress2());
        leaf(QStringLiteral("drop-ship-city"), layout.getShipToCity());
        leaf(QStringLiteral("drop-ship-state"), layout.getShipToState());
        leaf(QStringLiteral("drop-ship-zip"), layout.getShipToZip());
        leaf(QStringLiteral("drop-ship-service"), QStringLiteral(""));
        leaf(QStringLiteral("drop-ship-file"), QStringLiteral(""));
        writer.renderElementEnd(QStringLiteral("drop-ship"));
    }
    leaf(QStringLiteral("project-name"),
         MetadataWriter::encode(m_project ? m_project->getProjectName() : QString()));
    const ProjectPreferences *preferences = project ? project->getProjectPreferences() : nullptr;
    leaf(QStringLiteral("job-type"), preferences ? preferences->getJobType() : QString());
    // Widened to 64 bits before multiplying, so a large quantity cannot overflow an int. 40 pages
    // ordered 3 times give 120.
    leaf(QStringLiteral("total-images"), QString::number(qint64(compositeCount) * quantity));
    writer.renderElementTop(QStringLiteral("size-totals"));
    leaf(QStringLiteral("size"), product ? product->toString() : QString());
    leaf(QStringLiteral("qty"), QString::number(qint64(compositeCount) * quantity));
    writer.renderElementEnd(QStringLiteral("size-totals"));

    // Writes two parallel lists from the same crops, tied together by crop-set-id. The size in the
    // second list is the design's, not the crop's, and the quantity is repeated for each crop.
    // Without crops both lists are written empty.
    const auto imageSizes = [&](const QList<std::shared_ptr<CropSet>> &crops, int qty) {
        writer.renderElementTop(QStringLiteral("crop-set-list"));
        for (const std::shared_ptr<CropSet> &crop : crops) {
            writer.renderElementTop(QStringLiteral("crop-set"));
            leaf(QStringLiteral("crop-set-id"), QString::number(crop->getId()));
            leaf(QStringLiteral("crop-set-type"), QString::number(crop->getCropType()));
            leaf(QStringLiteral("crop-set-x0"), DoubleFormat::toText(crop->getX()));
            leaf(QStringLiteral("crop-set-y0"), DoubleFormat::toText(crop->getY()));
            leaf(QStringLiteral("crop-set-width"), DoubleFormat::toText(crop->getWidth()));
            leaf(QStringLiteral("crop-set-height"), DoubleFormat::toText(crop->getHeight()));
            leaf(QStringLiteral("crop-set-rotation"), DoubleFormat::toText(crop->getCropSetRotation()));
            leaf(QStringLiteral("crop-set-parent"), QString::number(crop->getParent()));
            leaf(QStringLiteral("order-number"), QString::number(crop->getOrderNumber()));
            leaf(QStringLiteral("crop-set-image-size-id"), crop->getImageSizeID());
            writer.renderElementEnd(QStringLiteral("crop-set"));
        }
        writer.renderElementEnd(QStringLiteral("crop-set-list"));
        writer.renderElementTop(QStringLiteral("image-sizes"));
        for (const std::shared_ptr<CropSet> &crop : crops) {
            AttributeList attributes;
            attributes.addAttribute(QStringLiteral("crop-set-id"), QString::number(crop->getId()));
            writer.renderElementTop(QStringLiteral("image-size"), attributes);
            leaf(QStringLiteral("size-id"), product ? product->getID() : QString());
            leaf(QStringLiteral("width"), DoubleFormat::toText(design.getTemplateWdt()));
            leaf(QStringLiteral("height"), DoubleFormat::toText(design.getTemplateHgt()));
            leaf(QStringLiteral("qty"), QString::number(qty));
            writer.renderElementEnd(QStringLiteral("image-size"));
        }
        writer.renderElementEnd(QStringLiteral("image-sizes"));
    };
    // The element is left out altogether for a name that was not stored in the order.
    const auto inOrder = [&](const QString &key) {
        if (m_storedFiles.contains(key))
            leaf(QStringLiteral("in-order"), QString::number(getOrderFileCount()));
    };
    const auto plainImageInfo = [&](const ImageData &image, int qty) {
        writer.renderElementTop(QStringLiteral("image-info"));
        leaf(QStringLiteral("name"), image.getName());
        leaf(QStringLiteral("original-size-width"), sizeText(image.getHighResOriginalSize(), true));
        leaf(QStringLiteral("original-size-height"), sizeText(image.getHighResOriginalSize(), false));
        leaf(QStringLiteral("rotated-size-width"), sizeText(image.getHighResSize(), true));
        leaf(QStringLiteral("rotated-size-height"), sizeText(image.getHighResSize(), false));
        inOrder(image.getName());
        imageSizes(image.getCropSets(), qty);
        writer.renderElementTop(QStringLiteral("events"));
        for (const QString &event : image.getEvents())
            leaf(QStringLiteral("event"), event);
        writer.renderElementEnd(QStringLiteral("events"));
        writer.renderElementEnd(QStringLiteral("image-info"));
    };

    // The entries of the order are the layout's pages; the images placed on them are described
    // inside their page's entry, so that none is counted as a print of its own.
    for (const ProofLayout::CompositeEntry &entry : layout.getKeyImageIterator()) {
        // A plain image entry is a print of its own and carries the full order quantity.
        if (const auto *image = std::get_if<std::shared_ptr<ImageData>>(&entry.value)) {
            if (*image && !(*image)->isCompositeImage())
                plainImageInfo(**image, quantity);
            continue;
        }
        const auto *document = std::get_if<std::shared_ptr<const pugi::xml_document>>(&entry.value);
        if (!document || !*document)
            continue;
        const pugi::xml_node root = templateElement(**document);
        // These entries come just before the page's own and carry quantity 0. For 3 copies of a
        // page with two images, the images are listed with 0 each and the page with 3. Identifiers
        // the project does not know are skipped.
        for (const QString &iden : placedImages(root)) {
            const std::shared_ptr<ImageData> image
                = m_project ? m_project->getImageDataByIden(iden) : nullptr;
            if (image && !image->isCompositeImage())
                plainImageInfo(*image, 0);
        }
        // A turned page swaps its sides: a design of 1000 by 800 is written as 800 by 1000, in the
        // original and the rotated fields alike.
        const bool rotated = entry.rotate;
        const QString width = QString::number(qint64(design.getOriginalWdt()));
        const QString height = QString::number(qint64(design.getOriginalHgt()));
        writer.renderElementTop(QStringLiteral("image-info"));
        // A page's document holds its name as the Description element, as every canvas writes it.
        leaf(QStringLiteral("name"),
             QString::fromUtf8(root.child("Description").text().get()) + QStringLiteral(".comp"));
        leaf(QStringLiteral("original-size-width"), rotated ? height : width);
        leaf(QStringLiteral("original-size-height"), rotated ? width : height);
        leaf(QStringLiteral("rotated-size-width"), rotated ? height : width);
        leaf(QStringLiteral("rotated-size-height"), rotated ? width : height);
        // Matches only if copyCompositeToOrder was run under this same name, which is where a
        // page's name is recorded.
        inOrder(entry.name);
        const std::shared_ptr<CropSet> crop = layout.getCropSet();
        // A layout without a crop set gives an empty list, so the page then has no image-size
        // element and its quantity is not written there.
        imageSizes(crop ? QList<std::shared_ptr<CropSet>>{crop} : QList<std::shared_ptr<CropSet>>{},
                   quantity);
        // The page's whole template goes into the entry, so the placement of its images travels
        // with the order.
        writer.renderNode(root);
        writer.renderElementEnd(QStringLiteral("image-info"));
    }

    // Without services the element is omitted, not written empty. The map's key is not used; only
    // the chosen service's id and text are written.
    if (!design.getServices().empty()) {
        writer.renderElementTop(QStringLiteral("lab-order-services"));
        for (const auto &[list, service] : design.getServices()) {
            writer.renderElementTop(QStringLiteral("order-service"));
            leaf(QStringLiteral("id"), service.id);
            leaf(QStringLiteral("description"), service.text);
            leaf(QStringLiteral("order-level-only"), QStringLiteral("true"));
            leaf(QStringLiteral("order-service-sizes"), QStringLiteral(""));
            writer.renderElementEnd(QStringLiteral("order-service"));
        }
        writer.renderElementEnd(QStringLiteral("lab-order-services"));
    }
    writer.renderElementEnd(QStringLiteral("orvella-order"));
}

} // namespace orvella
