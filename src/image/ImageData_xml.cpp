/*
 * Moves an image record between memory and its stored forms: the project XML, the template XML and
 * the side files of legacy projects. Crop masks and events read and write their own XML, while
 * ImageRecordFile handles the record file, the side files and the size texts. Whether the project
 * is a legacy one decides where crop sets and events are kept. Reading fills the members one after
 * another, so a failure midway leaves the earlier ones already changed.
 */
#include "image/ImageData.h"

#include "templates/CompositeUtils.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageCropMasks.h"
#include "image/ImageEvents.h"
#include "image/ImageFileNames.h"
#include "image/ImageRecordFile.h"
#include "image/ImportedFileFacts.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

// Asking for the path can create the file: when a path is known, nothing exists there and the id
// is not "-1", a minimal document holding just the trash flag is written. A failed write is logged
// and the path still returned, so callers cannot take the file's existence for granted.
QString ImageData::getDataFile()
{
    const QString file = ImageFileNames(*this).dataFile();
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

// Takes a snapshot of the record with the given trash flag and writes that snapshot; durableNow is
// passed through to the write.
IoStatus ImageData::saveData(bool trash, bool durableNow)
{
    ImageRecordFile file(*this);
    return file.write(file.snapshot(trash), durableNow);
}

void ImageData::saveCropSets(pugi::xml_node root) const
{
    m_cropMasks->appendXml(root);
}

void ImageData::saveEvents(pugi::xml_node root) const
{
    m_events->appendXml(root);
}

// Legacy projects keep the crop sets in a file of their own, written as token lines. Otherwise
// they are part of the record, so the record is saved.
IoStatus ImageData::saveCropSets()
{
    const ImageFileNames names(*this);
    if (!names.isLegacyProject())
        return saveData();
    return ImageRecordFile::writeSideFile(names.cropSetSaveFile(), m_cropMasks->tokenLines(), false, m_name);
}

// An unknown size writes nothing and also skips the record save, whatever the flag says.
// loadFileThumb passes false because its call to saveHighResOriginalSize saves the record shortly
// afterwards.
void ImageData::saveHighResSize(bool save)
{
    if (!m_highResSize)
        return;
    if (const ImageFileNames names(*this); names.isLegacyProject())
        ImageRecordFile::writeSideFile(
            names.highResSizeFile(), ImageRecordFile::sizeText(m_highResSize), false, m_name);
    if (save)
        saveData();
}

// Does not test the kind of project itself, unlike saveHighResSize; the import calls it for legacy
// projects only. It always ends by saving the record if the original size is known.
void ImageData::saveHighResOriginalSize()
{
    if (!m_originalSize)
        return;
    ImageRecordFile::writeSideFile(ImageFileNames(*this).highResOriginalSizeFile(),
                                   ImageRecordFile::sizeText(m_originalSize),
                                   false,
                                   m_name);
    saveData();
}

// ---- Reading ---------------------------------------------------------------------------------------

IoStatus ImageData::openProjectImageData(const pugi::xml_node &element)
{
    const auto value = [&element](const char *tag) { return XmlUtils::getNodeValue(element, QLatin1String(tag)); };
    m_originalFile = value("image-original-file");
    m_name = value("image-name");
    m_imageId = value("image-id");
    m_trash = NumberText::isTrue(value("trash"));
    const QString import = value("image-import-id");
    // The import id is mandatory: text that is not a whole number, blanks around it aside, ends
    // the load with a failure.
    const std::optional<qint64> importId = NumberText::toLong(import, NumberText::Whole::BlanksAround);
    if (!importId)
        return IoStatus::failure(NumberText::forInputString(import));
    m_importTimeStamp = *importId;

    IoResult<std::optional<QSize>> size = ImageRecordFile::parseSize(value("size"));
    if (!size)
        return size.status();
    m_highResSize = size.value();
    // A bad original size is only logged and the load goes on, whereas a bad current size above is
    // a failure.
    IoResult<std::optional<QSize>> original = ImageRecordFile::parseSize(value("orig-size"));
    if (original)
        m_originalSize = original.value();
    else
        Console::log(QStringLiteral(" COULD NOT LOAD THE ORIGINAL HIGH RES SIZE "));

    loadCropSets(element);
    loadExifData(element);
    // Legacy turns come from the event file and replace what is held; otherwise they are read from
    // the element and added to the current count, which suits a freshly made record.
    if (ImageFileNames(*this).isLegacyProject())
        updateEvents();
    else
        getEvents(element);
    return IoStatus::success();
}

void ImageData::loadCropSets(const pugi::xml_node &element)
{
    m_cropMasks->readXml(element);
}

// When a type occurs twice the later value wins, as the map holds one value for each key. The
// result passes through the same filter as freshly imported data.
void ImageData::loadExifData(const pugi::xml_node &element)
{
    QMap<QString, QString> exif;
    for (const pugi::xml_node &node : element.child("exif-data").children("exif")) {
        const QString text = XmlUtils::getNodeValue(node);
        exif.insert(XmlUtils::toQString(node.attribute("type").value()), orEmpty(text));
    }
    m_exif = ImportedFileFacts::filterExif(exif);
}

QStringList ImageData::getEvents(const pugi::xml_node &element)
{
    return m_events->readXml(element);
}

// Returns true when the element had no id and the image name was assigned instead, so m_name must
// be set before the call.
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

// Writes what openTemplateImageData reads back. An unknown size becomes two empty texts, which the
// reader turns into an unknown size again.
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
        // One empty text beside a number is a failure too. The message quotes the width if that is
        // unreadable, otherwise the height.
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
    // Both sizes are assigned only after both have parsed, so a bad one leaves the pair untouched,
    // although the name has already been replaced.
    m_originalSize = original.value();
    m_highResSize = highRes.value();

    const QString rotation = value("TemplateImageRotation");
    // A rotation of 450 leaves 90 and counts as 1 turn, -270 counts as -3, and 100 is cut down to
    // 1. The count is set, not added, so reading again does not accumulate turns.
    const std::optional<double> degrees = NumberText::toDouble(rotation);
    if (!degrees)
        return IoStatus::failure(NumberText::forInputString(rotation));
    // Only the quarter turn matters, and the record writes one event a turn: whole turns are dropped
    // first (keeping the sign), so a rotation of 9e10 degrees is the same as 0 and never a billion events.
    m_events->setRotationCount(NumberText::truncatedToInt(std::fmod(*degrees, 360.0) / 90).value_or(0));
    return IoStatus::success();
}

// ---- Composites --------------------------------------------------------------------------------------

IoResult<QString> ImageData::getCompositeFile() const
{
    // An image that is not a composite gives a successful null string, the same answer as a
    // composite whose id is not found.
    if (!m_compositeImage)
        return QString();
    const QDir folder(ImageFileNames(*this).projectFolder() + QLatin1Char('/') + m_compositePath);
    // Every entry is a composite's folder; one without a readable template.xml ends the search.
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot,
                                                 QDir::Name)) {
        // Entries are visited in name order and the search stops at the first match or failure.
        // With folders a, b and c where b is unreadable, an image in a is found, while one in c
        // gets b's failure.
        const IoResult<QString> id = CompositeUtils::readCompositeImageDataID(folder.filePath(entry));
        if (!id)
            return id.status();
        if (id.value() == getID())
            return folder.filePath(entry + QStringLiteral("/template.xml"));
    }
    return QString();
}

// Has three outcomes: a failure when the search or the parsing fails, a null pointer when there is
// no composite file, and otherwise the document. Callers must test the pointer as well as the
// result.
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

QString ImageData::getCropSetSaveFile() const
{
    // Names the file that saveCropSets writes in a legacy project; loadCropSets without an
    // argument reads the one named by getCropSetFile.
    return ImageFileNames(*this).cropSetSaveFile();
}

QString ImageData::getCropSetFile() const
{
    return ImageFileNames(*this).cropSetFile();
}

// The held events are cleared first so that those from the file replace them instead of adding to
// them.
void ImageData::updateEvents()
{
    clearEvents(true);
    for (const auto &[name, value] : ImageEvents::legacyFileEvents(ImageFileNames(*this).eventFile()))
        addEvent(name, value, true);
}

void ImageData::loadHighResSize()
{
    m_highResSize = ImageRecordFile::readSizeFile(ImageFileNames(*this).highResSizeFile());
}

void ImageData::loadHighResOriginalSize()
{
    m_originalSize = ImageRecordFile::readSizeFile(ImageFileNames(*this).highResOriginalSizeFile());
}

// Adds one crop set for each non-blank line. A file that does not open leaves the list as it is.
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
        // The first bad line ends the load: sets from earlier lines stay and later lines are not
        // read.
        if (!crop) {
            Console::log(QStringLiteral(" THERE WAS A PROBLEM LOADING CROPSETS ") + crop.errorMessage());
            return;
        }
        addCropSet(crop.value(), false);
    }
}

} // namespace orvella
