/*
 * Writes an album side to its XML page file and reads such a file back as a flat table of texts.
 * writeSidePage gathers a side's ids, images, crops and rectangles into a Content and hands it to
 * writeAlbumPage. openAlbumPage works the other way without building a side: each element becomes
 * a key, with a number added inside a MatImage so that several images fit one table. Both
 * directions log failures, but only writing returns a status.
 */
#include "album/AlbumPageFile.h"

#include "album/AlbumMatPage.h"
#include "image/ImageData.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/PlainText.h"
#include "base/XmlSaxOut.h"

#include <QFile>
#include <QXmlStreamReader>

namespace orvella {

namespace {

const QString matImageElement = QStringLiteral("MatImage");

void writePageLine(XmlUtils::SaxOut &out, const QString &name, const QString &text)
{
    out.writeNode(name, {}, text);
}

} // namespace

IoStatus AlbumPageFile::writeAlbumPage(const QString &path, const Content &content)
{
    XmlUtils::SaxOut out(path);
    out.startDocument();
    out.startElement(QStringLiteral("AlbumPage"));
    out.nl();
    writePageLine(out, QStringLiteral("MatID"), content.matId);
    writePageLine(out, QStringLiteral("LayoutID"), content.layoutId);
    // Left out when null, so a reader finds no such key for a side without an opposite.
    if (!content.oppositePageId.isNull())
        writePageLine(out, QStringLiteral("OppositePageID"), content.oppositePageId);
    for (const Image &image : content.images) {
        out.startElement(matImageElement);
        out.nl();
        writePageLine(out, QStringLiteral("MatImageName"), image.imageId);
        writePageLine(out, QStringLiteral("LocationID"), image.locationId);
        writePageLine(out, QStringLiteral("CropSetID"), QString::number(image.cropSetId));
        writePageLine(out, QStringLiteral("ImageX"), DoubleFormat::toText(image.rectangle.x()));
        writePageLine(out, QStringLiteral("ImageY"), DoubleFormat::toText(image.rectangle.y()));
        writePageLine(out, QStringLiteral("ImageW"), DoubleFormat::toText(image.rectangle.width()));
        writePageLine(out, QStringLiteral("ImageH"), DoubleFormat::toText(image.rectangle.height()));
        // The next MatImage, or the end of the page, follows on the same line.
        out.endElement(matImageElement);
    }
    out.endElement(QStringLiteral("AlbumPage"));
    // The calls above are not checked one by one; the outcome is taken here.
    const IoStatus status = out.endDocument();
    if (status)
        return status;
    Console::log(QStringLiteral(" there was an error saving the album mat page ") + path + QLatin1Char(' ')
                 + status.errorMessage());
    return IoStatus::failure(path, status.errorMessage());
}

IoStatus AlbumPageFile::writeSidePage(const AlbumMatPage &side, const QString &oppositeMatId)
{
    const QString path = side.getBuildAlbum() ? side.getBuildAlbum()->getAlbumPageFile(side) : QString();
    // A side without an album or a page file has nothing to write, which counts as success and so
    // does not fail a change of pages.
    if (path.isNull())
        return IoStatus::success();
    AlbumPageFile::Content content;
    content.matId = side.getMatID();
    content.layoutId = side.getMatLayoutID();
    content.oppositePageId = oppositeMatId;
    for (const auto &[location, image] : side.getImageTable()) {
        // A location without an image gets no MatImage element, so the numbers given on reading
        // count the placed images, not the openings.
        if (!image)
            continue;
        content.images.append({image->getID(),
                               location,
                               side.getCropSetTable().value(location),
                               side.getImageRectangles().value(location)});
    }
    return AlbumPageFile::writeAlbumPage(path, content);
}

QMap<QString, QString> AlbumPageFile::openAlbumPage(const QString &path)
{
    QMap<QString, QString> table;
    QFile file(path);
    QString failure;
    int images = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        QXmlStreamReader xml(&file);
        // Per open element: its key in the table and the text directly inside it.
        QList<std::pair<QString, QString>> open;
        int imageIndex = -1; // the MatImage being read, -1 outside one
        qsizetype imageDepth = 0; // the open elements outside that MatImage
        while (!xml.atEnd() && failure.isNull()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                // Setting failure ends the loop; what was read before it stays in the table.
                failure = QStringLiteral("a page file may hold no DTD");
                break;
            case QXmlStreamReader::StartElement: {
                const QString name = xml.name().toString();
                QString key = name;
                if (imageIndex >= 0) {
                    // In the second MatImage imageIndex is 1, so its LocationID is stored as
                    // LocationID1, while MatID outside any image keeps its plain name.
                    key += QString::number(imageIndex);
                } else if (name == matImageElement) {
                    imageIndex = images++;
                    // With only AlbumPage open this is 1: closing a child of the MatImage leaves 2
                    // open elements, closing the MatImage itself leaves 1 and ends the numbering.
                    imageDepth = open.size();
                    key += QString::number(imageIndex);
                }
                open.append({key, QString()});
                break;
            }
            case QXmlStreamReader::Characters:
                // Text may arrive in several pieces, so it is added to and not replaced.
                if (!open.isEmpty())
                    open.last().second += xml.text();
                break;
            case QXmlStreamReader::EndElement: {
                if (open.isEmpty())
                    break;
                const auto [key, text] = open.takeLast();
                // A repeated key replaces the earlier text. Elements that hold others get an entry
                // as well, their line breaks trimmed away.
                table.insert(key, trimBlanksAndControls(text));
                if (imageIndex >= 0 && open.size() == imageDepth)
                    imageIndex = -1;
                break;
            }
            default:
                break;
            }
        }
        if (failure.isNull() && xml.hasError())
            failure = xml.errorString() + QStringLiteral(" line ") + QString::number(xml.lineNumber());
    }
    // The key is missing, not 0, when the page holds no image.
    if (images > 0)
        table.insert(QStringLiteral("NumberOfImages"), QString::number(images));
    if (!failure.isNull()) {
        Console::log(failure);
        Console::log(QStringLiteral("ERROR IN FILE: ") + path);
    }
    return table;
}

} // namespace orvella
