#include "image/ImageData.h"

#include "templates/CompositeUtils.h"

#include "image/CropSet.h"
#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/settings/DataHome.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>
#include <sstream>

namespace orvella {

namespace {

// "width height" as two whole numbers; none for empty text; a failure for anything else.
IoResult<std::optional<QSize>> parseSize(const QString &text)
{
    if (text.isEmpty())
        return std::optional<QSize>();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    const auto whole = [](const QString &part) { return NumberText::toInt(part, NumberText::Whole::BlanksAround); };
    const std::optional<int> width = parts.size() == 2 ? whole(parts[0]) : std::nullopt;
    const std::optional<int> height = parts.size() == 2 ? whole(parts[1]) : std::nullopt;
    if (!width || !height)
        return IoStatus::failure(NumberText::forInputString(text));
    return std::optional<QSize>(QSize(*width, *height));
}

// The texts of the element's events, each run of whitespace made one blank, empty ones left out.
QStringList elementEventTexts(const pugi::xml_node &element)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QStringList texts;
    for (const pugi::xml_node &node : element.child("events").children("event")) {
        QString text = XmlUtils::getNodeValue(node);
        if (text.isEmpty())
            continue;
        texts.append(text.replace(whitespace, QStringLiteral(" ")));
    }
    return texts;
}

QString sizeText(const std::optional<QSize> &size)
{
    return size ? QString::number(size->width()) + QLatin1Char(' ') + QString::number(size->height()) : QString("");
}

} // namespace

QString ImageData::dataFilePath() const
{
    return recordFile(DataHome::getImageDataDir(m_projectFolder), getImageNameForSavingFiles(),
                      QStringLiteral(".xml"));
}

QString ImageData::getDataFile()
{
    const QString file = dataFilePath();
    if (!file.isNull() && !QFile::exists(file) && m_imageId != QLatin1String("-1")) {
        QMutexLocker lock(&m_lock);
        pugi::xml_document document;
        XmlUtils::createNode(document.append_child("image-data"), QStringLiteral("trash"), booleanText(m_trash));
        const IoStatus written = XmlDocumentWriter::write(document, file);
        if (!written)
            Console::log(QStringLiteral(" COULD NOT WRITE THE IMAGE DATA FILE ") + written.errorMessage());
    }
    return file;
}

void ImageData::toXml(pugi::xml_node root, bool trash) const
{
    XmlUtils::createNode(root, QStringLiteral("trash"), booleanText(trash));
    XmlUtils::createNode(root, QStringLiteral("image-name"), orEmpty(m_name));
    XmlUtils::createNode(root, QStringLiteral("image-id"), getID());
    XmlUtils::createNode(root, QStringLiteral("image-original-file"), m_originalFile);
    XmlUtils::createNode(root, QStringLiteral("image-import-id"), QString::number(m_importTimeStamp));
    XmlUtils::createNode(root, QStringLiteral("size"), sizeText(m_highResSize));
    XmlUtils::createNode(root, QStringLiteral("orig-size"), sizeText(m_originalSize));
    saveCropSets(root);
    saveEvents(root);
    pugi::xml_node exif = root.append_child("exif-data");
    for (auto entry = m_exif.cbegin(); entry != m_exif.cend(); ++entry) {
        pugi::xml_node element = XmlUtils::createNode(exif, QStringLiteral("exif"),
                                                      orEmpty(entry.value()));
        element.append_attribute("type").set_value(entry.key().toUtf8().constData());
    }
}

IoStatus ImageData::saveData(bool trash, bool durableNow)
{
    return writeRecord(snapshotRecord(trash), durableNow);
}

ImageData::RecordSnapshot ImageData::snapshotRecord(bool trash)
{
    RecordSnapshot snapshot;
    snapshot.file = dataFilePath();
    if (snapshot.file.isNull())
        return snapshot;
    QMutexLocker lock(&m_lock);
    pugi::xml_document document;
    toXml(document.append_child("image-data"), trash);
    snapshot.bytes = XmlDocumentWriter::toBytes(document);
    snapshot.serial = ++m_recordSerial;
    return snapshot;
}

IoStatus ImageData::writeRecord(const RecordSnapshot &snapshot, bool durableNow)
{
    if (snapshot.file.isNull()) {
        Console::log(QStringLiteral(" NOT SAVING AN IMAGE RECORD WHOSE ID IS NOT SAFE: ") + getID());
        return IoStatus::failure(getID(), QStringLiteral("the image id is no file name"));
    }
    QMutexLocker fileLock(&m_fileLock);
    // A later state of the record is on disk already.
    if (snapshot.serial < m_writtenSerial)
        return IoStatus::success();
    // The whole record replaces the file, so the minimal first form is never needed here.
    const IoStatus written = durableNow ? FileUtils::writeFile(snapshot.file, snapshot.bytes)
                                        : FileUtils::writeFileUnsynced(snapshot.file, snapshot.bytes);
    if (!written) {
        Console::log(QStringLiteral(" COULD NOT SAVE THE IMAGE DATA ") + written.errorMessage());
        return written;
    }
    m_writtenSerial = snapshot.serial;
    return written;
}

void ImageData::saveCropSets(pugi::xml_node root) const
{
    pugi::xml_node cropSets = root.append_child("crop-sets");
    for (const auto &crop : m_cropSets)
        crop->createCropSetNode(cropSets);
    for (const QByteArray &kept : m_unreadableCropSets) {
        const IoResult<std::unique_ptr<pugi::xml_document>> fragment
            = XmlUtils::parseDocument(kept, QString());
        if (fragment)
            cropSets.append_copy(fragment.value()->document_element());
    }
}

void ImageData::saveEvents(pugi::xml_node root) const
{
    pugi::xml_node events = root.append_child("events");
    XmlUtils::createNode(events, QStringLiteral("event"), m_sizeEvent);
    for (int i = 0; i < std::abs(m_rotationCount); ++i)
        XmlUtils::createNode(events, QStringLiteral("event"),
                             m_rotationCount > 0 ? QStringLiteral("rotate 90") : QStringLiteral("rotate -90"));
}

IoStatus ImageData::saveCropSets()
{
    if (!isLegacyProject())
        return saveData();
    QString lines;
    for (const auto &crop : std::as_const(m_cropSets))
        lines += crop->toSaveToken() + QLatin1Char('\n');
    return writeLegacyLine(getCropSetSaveFile(), lines, false);
}

void ImageData::saveHighResSize(bool save)
{
    if (!m_highResSize)
        return;
    if (isLegacyProject())
        writeLegacyLine(getHighResSizeFile(), sizeText(m_highResSize), false);
    if (save)
        saveData();
}

void ImageData::saveHighResOriginalSize()
{
    if (!m_originalSize)
        return;
    writeLegacyLine(getHighResOriginalSizeFile(), sizeText(m_originalSize), false);
    saveData();
}

// ---- Reading ---------------------------------------------------------------------------------------

IoResult<std::unique_ptr<ImageData>> ImageData::fromXml(const QString &projectFolder, const pugi::xml_node &element,
                                                        ImageProject *project)
{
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

IoStatus ImageData::openProjectImageData(const pugi::xml_node &element)
{
    const auto value = [&element](const char *tag) { return XmlUtils::getNodeValue(element, QLatin1String(tag)); };
    m_originalFile = value("image-original-file");
    m_name = value("image-name");
    m_imageId = value("image-id");
    m_trash = NumberText::isTrue(value("trash"));
    const QString import = value("image-import-id");
    const std::optional<qint64> importId = NumberText::toLong(import, NumberText::Whole::BlanksAround);
    if (!importId)
        return IoStatus::failure(NumberText::forInputString(import));
    m_importTimeStamp = *importId;

    IoResult<std::optional<QSize>> size = parseSize(value("size"));
    if (!size)
        return size.status();
    m_highResSize = size.value();
    IoResult<std::optional<QSize>> original = parseSize(value("orig-size"));
    if (original)
        m_originalSize = original.value();
    else
        Console::log(QStringLiteral(" COULD NOT LOAD THE ORIGINAL HIGH RES SIZE "));

    loadCropSets(element);
    loadExifData(element);
    if (isLegacyProject())
        updateEvents();
    else
        getEvents(element);
    return IoStatus::success();
}

void ImageData::loadCropSets(const pugi::xml_node &element)
{
    for (const pugi::xml_node &node : element.child("crop-sets").children("crop-set")) {
        std::shared_ptr<CropSet> crop = CropSet::createCropSetFromNode(node);
        if (crop) {
            addCropSet(crop, false);
            continue;
        }
        std::ostringstream kept;
        node.print(kept, "", pugi::format_raw);
        m_unreadableCropSets.append(QByteArray::fromStdString(kept.str()));
    }
}

void ImageData::loadExifData(const pugi::xml_node &element)
{
    QMap<QString, QString> exif;
    for (const pugi::xml_node &node : element.child("exif-data").children("exif")) {
        const QString text = XmlUtils::getNodeValue(node);
        exif.insert(XmlUtils::toQString(node.attribute("type").value()), orEmpty(text));
    }
    setExifData(exif);
}

QStringList ImageData::getEvents(const pugi::xml_node &element)
{
    const QStringList texts = elementEventTexts(element);
    for (const QString &text : texts) {
        if (text.startsWith(QLatin1String("size")))
            m_sizeEvent = text;
        else if (text == QLatin1String("rotate 90"))
            ++m_rotationCount;
        else if (text == QLatin1String("rotate -90"))
            --m_rotationCount;
    }
    return texts;
}

void ImageData::appendTemplateImageDataXML(pugi::xml_node parent) const
{
    XmlUtils::createNode(parent, QStringLiteral("TemplateImageName"), orEmpty(m_name));
    const auto number = [](const std::optional<QSize> &size, bool width) {
        return size ? QString::number(width ? size->width() : size->height()) : QString("");
    };
    XmlUtils::createNode(parent, QStringLiteral("TemplateImageOrgWidth"), number(m_originalSize, true));
    XmlUtils::createNode(parent, QStringLiteral("TemplateImageOrgHeight"), number(m_originalSize, false));
    XmlUtils::createNode(parent, QStringLiteral("TemplateImageWidth"), number(m_highResSize, true));
    XmlUtils::createNode(parent, QStringLiteral("TemplateImageHeight"), number(m_highResSize, false));
    XmlUtils::createNode(parent, QStringLiteral("TemplateImageRotation"), DoubleFormat::toText(getImageRotation()));
}

IoStatus ImageData::openTemplateImageData(const pugi::xml_node &element)
{
    const auto value = [&element](const char *tag) { return XmlUtils::getNodeValue(element, QLatin1String(tag)); };
    m_name = value("TemplateImageName");
    // An unknown size is written as two empty texts; anything else must be two ints.
    const auto size = [&value](const char *w, const char *h) -> IoResult<std::optional<QSize>> {
        const QString widthText = value(w);
        const QString heightText = value(h);
        if (widthText.isEmpty() && heightText.isEmpty())
            return std::optional<QSize>();
        const std::optional<int> width = NumberText::toInt(widthText, NumberText::Whole::BlanksAround);
        const std::optional<int> height = NumberText::toInt(heightText, NumberText::Whole::BlanksAround);
        if (!width || !height)
            return IoStatus::failure(NumberText::forInputString(width ? heightText : widthText));
        return std::optional<QSize>(QSize(*width, *height));
    };
    IoResult<std::optional<QSize>> original = size("TemplateImageOrgWidth", "TemplateImageOrgHeight");
    if (!original)
        return original.status();
    IoResult<std::optional<QSize>> highRes = size("TemplateImageWidth", "TemplateImageHeight");
    if (!highRes)
        return highRes.status();
    m_originalSize = original.value();
    m_highResSize = highRes.value();

    const QString rotation = value("TemplateImageRotation");
    const std::optional<double> degrees = NumberText::toDouble(rotation);
    if (!degrees)
        return IoStatus::failure(NumberText::forInputString(rotation));
    // Only the quarter turn matters, and the record writes one event a turn: whole turns are dropped
    // first (keeping the sign), so a rotation of 9e10 degrees is the same as 0 and never a billion events.
    m_rotationCount = NumberText::truncatedToInt(std::fmod(*degrees, 360.0) / 90).value_or(0);
    return IoStatus::success();
}

// ---- Composites --------------------------------------------------------------------------------------

IoResult<QString> ImageData::getCompositeFile() const
{
    if (!m_compositeImage)
        return QString();
    const QDir folder(m_projectFolder + QLatin1Char('/') + m_compositePath);
    // Every entry is a composite's folder; one without a readable template.xml ends the search.
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot,
                                                 QDir::Name)) {
        const IoResult<QString> id = CompositeUtils::readCompositeImageDataID(folder.filePath(entry));
        if (!id)
            return id.status();
        if (id.value() == getID())
            return folder.filePath(entry + QStringLiteral("/template.xml"));
    }
    return QString();
}

IoResult<std::shared_ptr<pugi::xml_document>> ImageData::getCompositeDoc() const
{
    IoResult<QString> file = getCompositeFile();
    if (!file)
        return file.status();
    if (file.value().isNull())
        return std::shared_ptr<pugi::xml_document>();
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file.value());
    if (!document)
        return document.status();
    return std::shared_ptr<pugi::xml_document>(std::move(document).value());
}

// ---- Legacy side files -------------------------------------------------------------------------------

QString ImageData::getHighResSizeFile() const
{
    return recordFile(DataHome::getHighResSizeDir(m_projectFolder), getImageNameNoExt());
}

QString ImageData::getHighResOriginalSizeFile() const
{
    return recordFile(DataHome::getHighResSizeDir(m_projectFolder), getImageNameNoExt(),
                      QStringLiteral("_org_size"));
}

QString ImageData::getEventFile() const
{
    return recordFile(DataHome::getEventDir(m_projectFolder), getImageNameNoExt());
}

QString ImageData::getCropSetSaveFile() const
{
    return recordFile(DataHome::getCropSetDir(m_projectFolder), getImageNameForSavingFiles());
}

QString ImageData::getCropSetFile() const
{
    const QString file = getCropSetSaveFile();
    if (!file.isNull() && QFile::exists(file))
        return file;
    return recordFile(DataHome::getCropSetDir(m_projectFolder), getImageNameNoExt());
}

std::optional<QSize> ImageData::readLegacySizeFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    IoResult<std::optional<QSize>> size = parseSize(QString::fromUtf8(file.readLine()).trimmed());
    return size ? size.value() : std::nullopt;
}

IoStatus ImageData::writeLegacyLine(const QString &path, const QString &text, bool append) const
{
    if (path.isNull()) {
        Console::log(QStringLiteral(" NOT WRITING A SIDE FILE OF AN IMAGE WHOSE NAME IS NOT SAFE: ") + m_name);
        return IoStatus::failure(m_name, QStringLiteral("the image name is no file name"));
    }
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

void ImageData::updateEvents()
{
    clearEvents(true);
    QFile file(getEventFile());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Console::log(
            QStringLiteral(
                "THERE WAS AN ERROR READING THE EVENT FILES FOR AN IMAGE AND DETERMINING IMAGE ROTATION! ")
            + file.errorString());
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank > 0)
            addEvent(line.left(blank), line.mid(blank + 1), true);
    }
}

void ImageData::loadHighResSize()
{
    m_highResSize = readLegacySizeFile(getHighResSizeFile());
}

void ImageData::loadHighResOriginalSize()
{
    m_originalSize = readLegacySizeFile(getHighResOriginalSizeFile());
}

void ImageData::loadCropSets()
{
    QFile file(getCropSetFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        IoResult<std::shared_ptr<CropSet>> crop = CropSet::createCropSetFromTokenString(line);
        if (!crop) {
            Console::log(QStringLiteral(" THERE WAS A PROBLEM LOADING CROPSETS ") + crop.errorMessage());
            return;
        }
        addCropSet(crop.value(), false);
    }
}

std::unique_ptr<ImageData> ImageData::fromLegacyProxiesByName(const QString &projectFolder, const QString &name,
                                                              qint64 importTimeStamp, ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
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
    const IoStatus sizes = record->loadElementSizes(element);
    if (!sizes)
        return sizes;
    record->loadCropSets(element);
    record->loadExifData(element);
    record->getEvents(element);
    return record;
}

IoStatus ImageData::loadElementSizes(const pugi::xml_node &element)
{
    IoResult<std::optional<QSize>> size = parseSize(XmlUtils::getNodeValue(element, QStringLiteral("size")));
    if (!size)
        return size.status();
    IoResult<std::optional<QSize>> original
        = parseSize(XmlUtils::getNodeValue(element, QStringLiteral("orig-size")));
    if (!original)
        return original.status();
    m_highResSize = size.value();
    m_originalSize = original.value();
    return IoStatus::success();
}

bool ImageData::loadImageID(const pugi::xml_node &element)
{
    const QString id = XmlUtils::getNodeValue(element, QStringLiteral("image-id"));
    if (!id.isNull()) {
        m_imageId = id;
        return false;
    }
    Console::log(QStringLiteral("IMAGE HAS NO ID. ASSIGNING NEW IMAGE ID"));
    m_imageId = m_name;
    return true;
}

IoResult<std::unique_ptr<ImageData>> ImageData::fromLegacyElementReadingID(const QString &projectFolder,
                                                                           const QString &name,
                                                                           qint64 importTimeStamp,
                                                                           const pugi::xml_node &element,
                                                                           ImageProject *project)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, QString(""), importTimeStamp, project);
    const bool idAssigned = record->loadImageID(element);
    const IoStatus sizes = record->loadElementSizes(element);
    if (!sizes)
        return sizes;
    record->loadCropSets(element);
    record->loadExifData(element);
    record->updateEvents();
    if (!record->isLegacyProject())
        record->getEvents(element);
    if (!idAssigned)
        return record;

    // The name became the id, so the file written under the name's old rule is replaced by a
    // whole record that carries the element's original file and events.
    const QString oldFile = record->recordFile(DataHome::getImageDataDir(projectFolder),
                                               record->getImageNameForSavingFilesOld(), QStringLiteral(".xml"));
    if (!oldFile.isNull() && (QFileInfo::exists(oldFile) || QFileInfo(oldFile).isSymLink()))
        QFile::remove(oldFile);
    record->m_originalFile = XmlUtils::getNodeValue(element, QStringLiteral("image-original-file"));
    record->m_sizeEvent = QString("");
    record->m_rotationCount = 0;
    for (const QString &event : elementEventTexts(element)) {
        const qsizetype blank = event.indexOf(QLatin1Char(' '));
        if (blank < 0)
            record->addEvent(event, QString(""));
        else
            record->addEvent(event.left(blank), event.mid(blank + 1));
    }
    record->saveData(record->isTrash());
    return record;
}

} // namespace orvella
