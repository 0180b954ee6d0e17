/*
 * Writes the zip parts of an order: picks the folder and the names, opens a new part when the next
 * image would pass the size limit, and copies originals and the order document in. The number of
 * image lists stored in m_orderData ties this together, since it gives both the next part's name
 * and the index of the current stream in m_zipStreams. Images go in first, through
 * putImageInOrder. addOrderDataFile then adds the document and the extra files to all the parts,
 * which have to stay open until closeOutputStreams.
 */
#include "labupload/BuildOrderFile.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/ZipPartWriter.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

namespace {

// A megabyte here is 1000 times 1024 bytes. setMaxOrderSize multiplies by it and showOrderTooBig
// divides by it, so a limit comes back to the photographer in the unit it was set in.
constexpr qint64 kBytesPerMegabyte = 1024000;

// Every element of the document with the name, in document order.
std::vector<pugi::xml_node> elementsNamed(const pugi::xml_document &document, const char *name)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xpath_node &node :
         document.select_nodes(QByteArray(QByteArray("//") + name).constData()))
        found.push_back(node.node());
    return found;
}

// A new element of the node's name in its place, holding only the text.
void replaceWithText(const pugi::xml_node &node, const QString &text)
{
    // The new element is inserted before the old one is removed, because the old one marks the
    // place and supplies the name. Attributes and children of the old element are lost, and the
    // caller's handle must not be used afterwards.
    pugi::xml_node parent = node.parent();
    pugi::xml_node fresh = parent.insert_child_before(node.name(), node);
    fresh.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    parent.remove_child(node);
}

} // namespace

QString BuildOrderFile::getOrderFileDir() const
{
    return m_orderFileDir;
}

QString BuildOrderFile::getCurrentOrderFile() const
{
    return m_currentOrderFile;
}

// Finds and creates the folder the parts are written to. For an order that is not uploaded, a call
// makes a new folder, so calling it twice gives two; keep the result instead of asking again.
QString BuildOrderFile::getOrderDirectiory() const
{
    if (m_upload) {
        // order.xml in the parts holds the account password: only the photographer reads them.
        const QString folder = DataHome::getTempUploadDir();
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return folder;
    }

    // The preferred folder comes first, then the desktop the system reports, then "Desktop" in the
    // home folder.
    QString base = PreferencesFile::getPreference(QStringLiteral("order-file-dir"));
    if (base.isEmpty())
        base = FileUtils::getDesktop();
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral("Desktop"));
    if (!QFileInfo(base).isDir())
        QDir().mkpath(base);

    QString name = m_project
                       ? FileUtils::replaceSpecialCharacters(m_project->getProjectName(), QLatin1Char('_'))
                       : QString();
    if (name.isEmpty())
        name = QStringLiteral("New Order");
    QString folder = QDir(base).filePath(name);
    // Counts up until the name is free, so an earlier order is not written over: with "Portraits"
    // and "Portraits1" present, the new folder is "Portraits2".
    for (int suffix = 1; QFileInfo::exists(folder); ++suffix)
        folder = QDir(base).filePath(name + QString::number(suffix));
    QDir().mkpath(folder);
    return folder;
}

// Sets the limit in bytes that openPartWithRoomFor works with. The upload branch takes the lab's
// number as it is, while the other branch converts from megabytes: a setting of 100 becomes
// 102400000 bytes.
void BuildOrderFile::setMaxOrderSize()
{
    if (m_upload) {
        m_maxOrderSize = m_lab ? m_lab->getMaxUploadSize() : 1999999999;
        return;
    }
    // A setting of zero or less counts as not set and gives way to the default.
    const qint64 megabytes = m_orderData->getMaxOrderFileSize() > 0 ? m_orderData->getMaxOrderFileSize()
                                                                    : OrderData::DEFAULT_MAX_ORDER_FILE_SIZE;
    m_maxOrderSize = megabytes * kBytesPerMegabyte;
}

// Builds the name from the order id and the number of finished parts. For the id "A/12" the first
// part is "A12.zip" and the second "A12_Part2.zip". With no usable id they are
// "OrderFile_Part1.zip" and "OrderFile_Part2.zip".
QString BuildOrderFile::nextOrderFileName() const
{
    QString id = m_orderData->getOrderSelectionsMap().value(QStringLiteral("Order ID"));
    // These characters would break the file name or turn it into a path, so they are dropped from
    // the id.
    for (const QChar character : QStringLiteral("\\/:*?\"<>|~"))
        id.remove(character);
    const int finished = m_orderData->getNumberOfOrderFileImageLists();
    // An id that strips to nothing names no part.
    if (id.isEmpty())
        return QStringLiteral("OrderFile_Part") + QString::number(finished + 1) + QStringLiteral(".zip");
    if (finished == 0)
        return id + QStringLiteral(".zip");
    return id + QStringLiteral("_Part") + QString::number(finished + 1) + QStringLiteral(".zip");
}

// Starts the next part. If a part was open, finishCurrentPart must have run before, since the name
// depends on the number of finished lists.
bool BuildOrderFile::setupOrderFileDir()
{
    QDir().mkpath(m_orderFileDir);
    m_currentOrderFile = QDir(m_orderFileDir).filePath(nextOrderFileName());
    return addOutputStreams(m_currentOrderFile);
}

bool BuildOrderFile::addOutputStreams(const QString &orderFile)
{
    IoResult<std::unique_ptr<ZipPartWriter>> writer = ZipPartWriter::create(orderFile);
    if (writer) {
        // Streams are appended in the order the parts are opened and not removed here, which keeps
        // their positions in step with the count currentZipStream uses.
        m_zipStreams.push_back(std::move(writer).value());
        return true;
    }
    // After a cancel the failure no longer matters to the photographer, so neither the log nor a
    // message mentions it.
    if (!getOrderCanceled()) {
        Console::errorLog(QStringLiteral(" COULD NOT CREATE OUTPUT STREAMS ") + writer.errorMessage());
        UiUtils::showMessageLater(
            m_mainWindow,
            QStringLiteral(
                "<html>There was a problem creating the order file for <p>this order. It appears there "
                "is a file with the same name as the <p>order file we are trying to create. Please try "
                "to locate :<p>")
                + orderFile.toHtmlEscaped()
                + QStringLiteral(
                    "<p>delete or rename it if it exists, then try to create this order <p>again. If "
                    "this problem persists, report this bug :<p>")
                + writer.errorMessage().toHtmlEscaped(),
            QStringLiteral("Problem creating order"),
            UserDialogs::ERROR_MESSAGE);
    }
    return false;
}

ZipPartWriter *BuildOrderFile::currentZipStream() const
{
    // Two finished lists mean the third stream, index 2, is being filled. Once
    // copyHighResolutionImages has stored the last part's list, the count reaches the number of
    // streams and the result is null, so no more images can be added that way.
    const auto finished = static_cast<std::size_t>(m_orderData->getNumberOfOrderFileImageLists());
    return finished < m_zipStreams.size() ? m_zipStreams[finished].get() : nullptr;
}

// Closes the books on a part without closing its stream, because the order document still has to
// go into it. Storing the list moves the count on, and the null file name tells
// openPartWithRoomFor to start another part.
void BuildOrderFile::finishCurrentPart()
{
    m_orderData->addOrderFileImageList(m_currentOrderFileImageList);
    m_currentOrderFileImageList.clear();
    m_currentOrderFileLength = 0;
    m_currentOrderFile = QString();
}

// Makes sure a part is open that can take a file of this many bytes, and returns false if there is
// none. It has to run before the file is added to the image list or zipped, since it may switch to
// a new part.
bool BuildOrderFile::openPartWithRoomFor(qint64 length)
{
    // The size on disk replaces the running sum, since a zip entry need not take up as many bytes
    // as its source file.
    if (!m_currentOrderFile.isNull())
        m_currentOrderFileLength = QFileInfo(m_currentOrderFile).size();
    // A limit of -1 means no limit. With a limit of 102400000 bytes, a part of 90000000 and an
    // image of 20000000, the sum is 110000000 and the image goes into a new part.
    if (m_maxOrderSize != -1 && m_currentOrderFileLength + length > m_maxOrderSize) {
        // An upload is not split into parts: the photographer gets the message, and the false
        // result makes copyCheckedImage cancel the order.
        if (m_upload) {
            showOrderTooBig();
            return false;
        }
        // A file that is larger than the limit by itself cannot be helped by splitting. It is
        // still put into a new part, and the flag records that this part exceeds the limit.
        if (length > m_maxOrderSize)
            m_partLargerThanLimit = true;
        if (!m_currentOrderFile.isNull())
            finishCurrentPart();
    }
    // Covers the very first part as well as the one that follows a part finished just above.
    if (m_currentOrderFile.isNull() && !setupOrderFileDir())
        return false;
    m_currentOrderFileLength += length;
    return true;
}

bool BuildOrderFile::putImageInOrder(const std::shared_ptr<ImageData> &image)
{
    if (!openPartWithRoomFor(QFileInfo(image->getOriginalFile()).size()))
        return false;
    // Added only after the room check, which may have stored and cleared the list; an earlier key
    // would be counted with the previous part.
    m_currentOrderFileImageList.append(orderImageKey(*image));
    return copyAndZipImage(image);
}

bool BuildOrderFile::putCompositeImageInOrder(const QString &file)
{
    return openPartWithRoomFor(QFileInfo(file).size()) && copyAndZipImage(file);
}

// Hands back the stream it was given; the image has no influence here.
ZipPartWriter *BuildOrderFile::zipStreamFor(ZipPartWriter *stream, const std::shared_ptr<ImageData> &)
{
    return stream;
}

namespace {

// Copies one file into a part and reports a failure to the log and the photographer. A null stream
// is turned into a failure of the same kind, so callers need not test for it.
bool copyIntoPart(ZipPartWriter *stream,
                  const QString &entryName,
                  const QString &source,
                  const std::atomic<bool> &cancelled)
{
    // A cancel stops the copy of a large original between its blocks.
    const IoStatus copied = stream ? stream->addFile(entryName, source, &cancelled)
                                   : IoStatus::failure(source, QStringLiteral("no order file"));
    if (copied)
        return true;
    // A write that fails because the build was cancelled meanwhile is not news to anyone.
    if (!cancelled.load()) {
        Console::errorLog(QStringLiteral("Could not copy into the order file: ") + copied.errorMessage());
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral("<html>There was a problem copying the high resolution image :<p>") + source.toHtmlEscaped()
                + QStringLiteral(
                    "<p>Please make sure this image exists and try to create the order again. <p>If "
                    "this problem persists, please report the following error to Orvella: <p>")
                + copied.errorMessage().toHtmlEscaped(),
            QStringLiteral("Error copying high-res image"),
            UserDialogs::ERROR_MESSAGE);
    }
    return false;
}

} // namespace

// The entry is named after the image, not its file. replaceIdsWithNames writes that same name into
// the order document, which is how an entry and its mention there belong together.
bool BuildOrderFile::copyAndZipImage(const std::shared_ptr<ImageData> &image)
{
    if (copyIntoPart(
            zipStreamFor(currentZipStream(), image), image->getName(), image->getOriginalFile(), m_cancelled))
        return true;
    // One failed original ends the build, because the loops over the images stop at this flag.
    m_cancelled = true;
    return false;
}

// For files that are not project images: the entry takes the bare file name, without the folder.
bool BuildOrderFile::copyAndZipImage(const QString &file)
{
    if (copyIntoPart(currentZipStream(), QFileInfo(file).fileName(), file, m_cancelled))
        return true;
    m_cancelled = true;
    return false;
}

// Adds the file to each part opened so far, so it belongs after the last image and before
// closeOutputStreams. It does not return false; a failed copy throws and leaves the remaining
// parts without the file.
bool BuildOrderFile::copyAndZipFileToAllOrders(const QString &file)
{
    for (const std::unique_ptr<ZipPartWriter> &stream : m_zipStreams) {
        const IoStatus copied = stream->addFile(QFileInfo(file).fileName(), file);
        if (!copied)
            throw std::runtime_error(
                QString(QStringLiteral("Error Compressing Order File : /n/n") + copied.errorMessage())
                    .toStdString());
    }
    return true;
}

void BuildOrderFile::closeOutputStreams()
{
    for (const std::unique_ptr<ZipPartWriter> &stream : m_zipStreams) {
        const IoStatus closed = stream->close();
        // A failed close is logged and the loop goes on, so the other parts are still closed.
        if (!closed)
            Console::errorLog(QStringLiteral(" COULD NO CLOSE THE ZIP OUTPUT STREAM ")
                              + closed.errorMessage());
    }
}

void BuildOrderFile::showOrderTooBig()
{
    // Shown in whole megabytes, rounded down: the fallback of 1999999999 bytes reads as 1953.
    const QString limit
        = QString::number((m_lab ? m_lab->getMaxUploadSize() : m_maxOrderSize) / kBytesPerMegabyte);
    const QString text
        = QStringLiteral("<html>You lab has placed a maximum upload restriction of ") + limit
          + QStringLiteral("MB on <p>all Internet orders. The order you are creating is bigger <p>than ")
          + limit
          + QStringLiteral(
              "MB. If you wish to continue submitting this order <p>through the internet you will need "
              "to seperate this order <p>into multiple orders. To do this we recommend :<ol><li>Go "
              "through your current order and write down image names, sizes<p>and quantities, and then "
              "set the quantity to 0 in the current <p>order until you believe that you have gotten "
              "the order down to <p>under ")
          + limit
          + QStringLiteral(
              "MB.</li><li>Create a separate order by pressing the \"Add Order\" button <p>at the top of "
              "the Invoicing panel.</li><li>Create Lab Order for each order, and select the upload "
              "option <p>for submitting the order to the lab.</li></ol>Sorry for any inconvenience.");
    const QString title = QStringLiteral("Order too big");
    // Waiting keeps the build from going on before the message has been read. If waiting is not
    // possible, the message is queued for later.
    if (!UiUtils::showMessageAndWait(m_mainWindow, text, title, UserDialogs::WARNING_MESSAGE)) {
        Console::errorLog(QStringLiteral("COULD NOT WAIT TO SHOW THE ORDER TOO BIG MESSAGE"));
        UiUtils::showMessageLater(m_mainWindow, text, title, UserDialogs::WARNING_MESSAGE);
    }
}

// ---- The order document --------------------------------------------------------------------------

void BuildOrderFile::replaceIdsWithNames(pugi::xml_document &document)
{
    // Needs m_project. An id the project does not know gives an empty name, so the id itself does
    // not stay in the document.
    const auto nameOf = [this](const pugi::xml_node &idNode) {
        const std::shared_ptr<ImageData> image = m_project->getImageData(XmlUtils::getNodeValue(idNode));
        return image ? image->getName() : QString("");
    };
    // The nodes are gathered into a vector before the loop starts, so removing and inserting
    // elements does not disturb the walk.
    for (const pugi::xml_node &info : elementsNamed(document, "image-info")) {
        const pugi::xml_node name = info.child("name");
        if (name && !XmlUtils::getNodeValue(name).isEmpty())
            replaceWithText(name, nameOf(name));
    }
    const std::vector<pugi::xml_node> templateNames = elementsNamed(document, "TemplateImageName");
    std::size_t replaced = 0;
    // Areas and template names are matched by position, counting only the areas that hold an
    // image. With areas of id 7, none and id 9, the first template name gets the name of 7 and the
    // second that of 9.
    for (const pugi::xml_node &area : elementsNamed(document, "ImageArea")) {
        const pugi::xml_node image = area.child("Image");
        if (!image || XmlUtils::getNodeValue(image).isEmpty())
            continue;
        const QString name = nameOf(image);
        replaceWithText(image, name);
        // There may be fewer template names than filled areas; the surplus areas still get their
        // own name replaced.
        if (replaced < templateNames.size())
            replaceWithText(templateNames[replaced], name);
        ++replaced;
    }
}

void BuildOrderFile::zipOrderDocument(const pugi::xml_document &document)
{
    const QString orderXml = QDir(m_orderFileDir).filePath(QStringLiteral("order.xml"));
    // It holds the account password: only its owner reads it while it waits for the parts.
    const IoStatus written = XmlDocumentWriter::writePrivate(document, orderXml);
    if (!written) {
        QFile::remove(orderXml);
        throw std::runtime_error(written.errorMessage().toStdString());
    }
    // The plain file has to go when a copy throws too, and the exception is passed on unchanged so
    // the build still fails.
    try {
        copyAndZipFileToAllOrders(orderXml);
    } catch (...) {
        QFile::remove(orderXml);
        throw;
    }
    QFile::remove(orderXml);
}

// Finishes the order after the images are in: the document first, then the drop-ship invoice, then
// the folder of extra files. The order, the project and the order data must be set, and the parts
// still open. It returns true or throws.
bool BuildOrderFile::addOrderDataFile()
{
    std::unique_ptr<pugi::xml_document> document
        = m_order->getLabOrderXml(*m_project, *m_orderData, QStringLiteral("standard"));
    if (!document || !document->document_element())
        throw std::runtime_error("There was an error creating the order XML file. Please report the error : "
                                 "no document");
    // Ids become names and the albums are added before zipping, as later changes would not reach
    // the parts. addAlbumData also writes the page previews into the folder that is packed further
    // down.
    replaceIdsWithNames(*document);
    addAlbumData(*document);
    zipOrderDocument(*document);

    const QString dropShipFile = m_orderData->getDropShipInvoice();
    // The invoice goes in only if drop shipping is on and the chosen file still exists.
    if (m_orderData->getDropShip() && !dropShipFile.isEmpty() && QFileInfo::exists(dropShipFile))
        copyAndZipFileToAllOrders(dropShipFile);

    const QString details = QDir(m_orderFileDir).filePath(QStringLiteral("AdditionalOrderDetails"));
    // Created if missing, so the test for content below has a folder to look at even when no
    // previews were made.
    QDir().mkpath(details);
    // Hidden and system entries count as content too; with none of any kind, no archive is added
    // to the parts.
    if (!QDir(details).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString archive = details + QStringLiteral(".zip");
        const IoStatus zipped = FileUtils::zipDirectory(details, archive);
        if (!zipped)
            throw std::runtime_error(zipped.errorMessage().toStdString());
        // The archive lies beside the folder, not inside it, so it does not become part of itself.
        // Both are deleted once the parts have it.
        copyAndZipFileToAllOrders(archive);
        FileUtils::deleteDir(details);
        QFile::remove(archive);
    }
    // Also removes the folder when it was empty and the block above was skipped.
    FileUtils::deleteDir(details);
    return true;
}

} // namespace orvella
