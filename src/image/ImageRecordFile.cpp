/*
 * Turns one image record into XML and back, and reads and writes the small text files that older
 * projects keep beside it. Saving takes two steps: a snapshot copies the record's state to bytes
 * under the record's lock, then the write puts those bytes on disk under a separate file lock.
 * Serial numbers kept with the record, not with this short-lived object, let separate instances
 * agree on which state is newest. Loading goes the other way: static functions create a blank or
 * named record, fill it from an element or from legacy files, and hand it to the caller, or return
 * the failure when a part does not parse.
 */
#include "image/ImageRecordFile.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageEvents.h"
#include "image/ImageFileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <pugixml.hpp>

namespace orvella {

// Binds to the write order that the record owns, so the record must already have one and must
// outlive this object. Two instances over the same record share its counters and file lock.
ImageRecordFile::ImageRecordFile(ImageData &record)
    : m_record(record)
    , m_order(*record.m_writeOrder)
{}

// Takes no lock itself: snapshot calls it with the record's lock held, and another caller must
// likewise keep the record from changing meanwhile. The trash flag comes from the caller and is
// not read from the record.
void ImageRecordFile::toXml(pugi::xml_node root, bool trash) const
{
    const ImageData &record = m_record;
    XmlUtils::createNode(root, QStringLiteral("trash"), booleanText(trash));
    XmlUtils::createNode(root, QStringLiteral("image-name"), orEmpty(record.m_name));
    XmlUtils::createNode(root, QStringLiteral("image-id"), record.getID());
    XmlUtils::createNode(root, QStringLiteral("image-original-file"), record.m_originalFile);
    XmlUtils::createNode(root, QStringLiteral("image-import-id"), QString::number(record.m_importTimeStamp));
    XmlUtils::createNode(root, QStringLiteral("size"), sizeText(record.m_highResSize));
    XmlUtils::createNode(root, QStringLiteral("orig-size"), sizeText(record.m_originalSize));
    record.saveCropSets(root);
    record.saveEvents(root);
    pugi::xml_node exif = root.append_child("exif-data");
    // Each entry becomes one element, with the key in its type attribute and the value as its
    // text.
    for (auto entry = record.m_exif.cbegin(); entry != record.m_exif.cend(); ++entry) {
        pugi::xml_node element = XmlUtils::createNode(exif, QStringLiteral("exif"), orEmpty(entry.value()));
        element.append_attribute("type").set_value(entry.key().toUtf8().constData());
    }
}

ImageRecordFile::Snapshot ImageRecordFile::snapshot(bool trash)
{
    Snapshot snapshot;
    snapshot.file = ImageFileNames(m_record).dataFile();
    // A null file leaves the bytes empty and the serial 0, and uses up no serial number; write
    // recognises the null name and refuses the snapshot.
    if (snapshot.file.isNull())
        return snapshot;
    QMutexLocker lock(&m_record.getLock());
    pugi::xml_document document;
    toXml(document.append_child("image-data"), trash);
    snapshot.bytes = XmlDocumentWriter::toBytes(document);
    // Drawn under the same lock that covered the copying, so a greater serial always means a state
    // taken later. Drawn after the lock was released, two threads could number their states in the
    // wrong order.
    snapshot.serial = ++m_order.recordSerial;
    return snapshot;
}

IoStatus ImageRecordFile::write(const Snapshot &snapshot, bool durableNow)
{
    if (snapshot.file.isNull()) {
        Console::log(QStringLiteral(" NOT SAVING AN IMAGE RECORD WHOSE ID IS NOT SAFE: ") + m_record.getID());
        return IoStatus::failure(m_record.getID(), QStringLiteral("the image id is no file name"));
    }
    // Held across the comparison, the write and the update of the written serial. If snapshots 5
    // and 6 are taken and 6 is written first, 5 then finds 5 < 6 and is dropped with success, as
    // the newer state already stands in the file.
    QMutexLocker fileLock(&m_order.fileLock);
    // A later state of the record is on disk already.
    if (snapshot.serial < m_order.writtenSerial)
        return IoStatus::success();
    // The whole record replaces the file, so the minimal first form is never needed here.
    const IoStatus written = durableNow ? FileUtils::writeFile(snapshot.file, snapshot.bytes)
                                        : FileUtils::writeFileUnsynced(snapshot.file, snapshot.bytes);
    if (!written) {
        Console::log(QStringLiteral(" COULD NOT SAVE THE IMAGE DATA ") + written.errorMessage());
        return written;
    }
    // Advanced only after a successful write, so a failed snapshot can be tried again and an older
    // one still pending is not dropped on its account.
    m_order.writtenSerial = snapshot.serial;
    return written;
}

// ---- Reading ---------------------------------------------------------------------------------------

IoResult<std::unique_ptr<ImageData>>
ImageRecordFile::fromXml(const QString &projectFolder, const pugi::xml_node &element, ImageProject *project)
{
    // The name and id start empty and the import time at -1 as placeholders; the element is read
    // into the record afterwards.
    auto record = std::make_unique<ImageData>(projectFolder, QString(), QString(""), -1, project);
    if (element.child("TemplateImageName")) {
        const IoStatus read = record->openTemplateImageData(element);
        if (!read)
            return read;
        return record;
    }
    const IoStatus read = record->openProjectImageData(element);
    if (!read)
        return read;
    return record;
}

std::unique_ptr<ImageData> ImageRecordFile::fromLegacyProxiesByName(const QString &projectFolder,
                                                                    const QString &name,
                                                                    qint64 importTimeStamp,
                                                                    ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
    record->m_imageId = name;
    record->loadHighResSize();
    record->loadCropSets();
    record->updateEvents();
    return record;
}

IoResult<std::unique_ptr<ImageData>> ImageRecordFile::fromLegacyElement(const QString &projectFolder,
                                                                        const QString &name,
                                                                        qint64 importTimeStamp,
                                                                        const QString &imageId,
                                                                        const pugi::xml_node &element,
                                                                        ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
    record->m_imageId = imageId;
    // The sizes come first because they alone can fail here; on failure the half-filled record is
    // destroyed with its pointer.
    const IoStatus sizes = ImageRecordFile(*record).loadElementSizes(element);
    if (!sizes)
        return sizes;
    record->loadCropSets(element);
    record->loadExifData(element);
    record->getEvents(element);
    return record;
}

IoStatus ImageRecordFile::loadElementSizes(const pugi::xml_node &element)
{
    IoResult<std::optional<QSize>> size = parseSize(XmlUtils::getNodeValue(element, QStringLiteral("size")));
    if (!size)
        return size.status();
    IoResult<std::optional<QSize>> original
        = parseSize(XmlUtils::getNodeValue(element, QStringLiteral("orig-size")));
    if (!original)
        return original.status();
    // Assigned only once both texts have parsed, so a bad orig-size leaves the previous size in
    // place too.
    m_record.m_highResSize = size.value();
    m_record.m_originalSize = original.value();
    return IoStatus::success();
}

IoResult<std::unique_ptr<ImageData>>
ImageRecordFile::fromLegacyElementReadingID(const QString &projectFolder,
                                            const QString &name,
                                            qint64 importTimeStamp,
                                            const pugi::xml_node &element,
                                            ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
    const bool idAssigned = record->loadImageID(element);
    const IoStatus sizes = ImageRecordFile(*record).loadElementSizes(element);
    if (!sizes)
        return sizes;
    record->loadCropSets(element);
    record->loadExifData(element);
    record->updateEvents();
    if (!ImageFileNames(*record).isLegacyProject())
        record->getEvents(element);
    if (!idAssigned)
        return record;

    // The name became the id, so the file written under the name's old rule is replaced by a
    // whole record that carries the element's original file and events.
    const QString oldFile = ImageFileNames(*record).pathIn(DataHome::getImageDataDir(projectFolder),
                                                           record->getImageNameForSavingFilesOld(),
                                                           QStringLiteral(".xml"));
    // The exists check follows links and is false for a link whose target is gone, so the link
    // test is needed to catch that one. Removing a link deletes the link, not its target.
    if (!oldFile.isNull() && (QFileInfo::exists(oldFile) || QFileInfo(oldFile).isSymLink()))
        QFile::remove(oldFile);
    record->m_originalFile = XmlUtils::getNodeValue(element, QStringLiteral("image-original-file"));
    // The loading above may already have put events in the list; without this they would stand
    // beside the ones added again below.
    record->m_events->clear();
    for (const QString &event : ImageEvents::elementTexts(element)) {
        // Only the first blank separates: "a b c" gives "a" and "b c", while "a" alone gets an
        // empty second part.
        const qsizetype blank = event.indexOf(QLatin1Char(' '));
        if (blank < 0)
            record->addEvent(event, QString(""));
        else
            record->addEvent(event.left(blank), event.mid(blank + 1));
    }
    record->saveData(record->isTrash());
    return record;
}

// ---- Sizes and side files ------------------------------------------------------------------------------

IoResult<std::optional<QSize>> ImageRecordFile::parseSize(const QString &text)
{
    // Empty text is a success holding no size, which callers can tell apart from a failure.
    if (text.isEmpty())
        return std::optional<QSize>();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Any run of blanks separates, so " 640   480 " gives 640 and 480. "640" and "640 480 3" do
    // not have two parts and fail, as does text made of blanks alone.
    const QStringList parts = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    const auto whole = [](const QString &part) {
        return NumberText::toInt(part, NumberText::Whole::BlanksAround);
    };
    const std::optional<int> width = parts.size() == 2 ? whole(parts[0]) : std::nullopt;
    const std::optional<int> height = parts.size() == 2 ? whole(parts[1]) : std::nullopt;
    if (!width || !height)
        return IoStatus::failure(NumberText::forInputString(text));
    return std::optional<QSize>(QSize(*width, *height));
}

QString ImageRecordFile::sizeText(const std::optional<QSize> &size)
{
    // Parses back to the same value: 640 by 480 becomes "640 480", and no size becomes the empty
    // text that parseSize reads as none.
    return size ? QString::number(size->width()) + QLatin1Char(' ') + QString::number(size->height())
                : QString("");
}

std::optional<QSize> ImageRecordFile::readSizeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Trimming first drops the line end and makes a blank line empty, so it counts as no size and
    // not as a parse failure.
    IoResult<std::optional<QSize>> size = parseSize(QString::fromUtf8(file.readLine()).trimmed());
    return size ? size.value() : std::nullopt;
}

IoStatus ImageRecordFile::writeSideFile(const QString &path,
                                        const QString &text,
                                        bool append,
                                        const QString &imageName)
{
    if (path.isNull()) {
        Console::log(QStringLiteral(" NOT WRITING A SIDE FILE OF AN IMAGE WHOSE NAME IS NOT SAFE: ")
                     + imageName);
        return IoStatus::failure(imageName, QStringLiteral("the image name is no file name"));
    }
    // Appending reads the old content and writes the whole file anew with the text at its end. No
    // line break is added, so the caller's text must bring its own; when the file does not exist
    // yet, the text alone is written.
    QByteArray bytes;
    if (append) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly))
            bytes = existing.readAll();
    }
    bytes += text.toUtf8();
    const IoStatus written = FileUtils::writeFile(path, bytes);
    if (!written)
        Console::log(QStringLiteral(" COULD NOT WRITE ") + written.errorMessage());
    return written;
}

} // namespace orvella
