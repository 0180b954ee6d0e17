/*
 * Reads and writes album side files in two forms: plain text with one entry a line, and small XML
 * documents that are streamed in through QXmlStreamReader and out through XmlUtils::SaxOut. The
 * text forms share one path: readSideFileLines turns the file into lines, splitSideFileEntry cuts
 * the paired ones, and writeSideFileLines puts a list back. Nothing is kept between calls, so a
 * table comes in or goes out whole. A failed read or write reaches the log only; the caller gets
 * an empty or partly filled result and no error.
 */
#include "album/AlbumFiling.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/PlainText.h"
#include "base/XmlSaxOut.h"
#include "base/settings/DataHome.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace orvella {
namespace {

// The lines of a text file, each without its line end; a final line end starts no further line.
IoResult<QStringList> readSideFileLines(const QString &file)
{
    const IoResult<QString> text = FileUtils::readFileToString(file);
    if (!text)
        return text.status();
    // Splitting never gives an empty list, so last() is valid even for an empty file. "a\nb\n"
    // splits into "a", "b" and "", and the last piece is dropped; a blank line further up stays in
    // the list as an empty string.
    QStringList lines = text.value().split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    // Files with "\r\n" line ends leave a "\r" on each piece, which would otherwise become part of
    // a mat id or size and break comparisons.
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// Ends the last line with "\n" too, which is what the reader's dropping of one empty last piece
// relies on. An empty list gives an empty file and reads back as an empty list.
IoStatus writeSideFileLines(const QStringList &lines, const QString &file)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return FileUtils::writeFile(file, text.toUtf8());
}

// The two parts of a "<key>=<value>" line; runs of "=" count as one. Null for a line without both.
std::optional<std::pair<QString, QString>> splitSideFileEntry(const QString &line)
{
    // Only the first two pieces are used: "6x4=8x12" gives "6x4" and "8x12", while "5=" and "=m1"
    // give one piece each and so no entry.
    const QStringList tokens = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (tokens.size() < 2)
        return std::nullopt;
    return std::make_pair(tokens.at(0), tokens.at(1));
}

void logSkippedSideFileLine(const QString &file, const QString &line)
{
    Console::log(QStringLiteral(" SKIPPED A LINE THAT IS NOT <NUMBER OR SIZE>=<VALUE> ") + file
                 + QStringLiteral(": ") + line);
}

QString perUserMatsFile(const QString &companyFolder, const QString &sizeId, const QString &extension)
{
    // Both names become parts of a path, so they are checked before the folder is made; a refused
    // name leaves nothing on disk. The null result is what the mats' open and save methods take as
    // "no file".
    if (!PathContainment::isSafeName(companyFolder) || !PathContainment::isSafeName(sizeId)) {
        Console::log(
            QStringLiteral(" NO MATS FILE FOR AN ALBUM COMPANY FOLDER OR SIZE THAT IS NOT A PLAIN NAME ")
            + companyFolder + QLatin1Char(' ') + sizeId);
        return QString();
    }
    const QString folder = FileUtils::makeDirExist(DataHome::getOrvellaHome()
                                                   + QLatin1String("/Albumcompanies/") + companyFolder);
    return folder + QLatin1Char('/') + sizeId + extension;
}

// Whether the XML side file's reader goes on after this token; a DTD stops it like malformed XML.
bool sideFileTokenAllowed(QXmlStreamReader &xml)
{
    // Looks at the token the last readNext() gave. Raising an error here, instead of just leaving
    // the loop, makes hasError() true afterwards, so the refusal is logged by the same code as
    // malformed XML.
    if (xml.tokenType() != QXmlStreamReader::DTD)
        return true;
    xml.raiseError(QStringLiteral("a side file may hold no DTD"));
    return false;
}

// A missing attribute gives a null string and a present one goes through orEmpty, so an order size
// written as "" stays distinct from one the file never gave.
QString sideFileAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.hasAttribute(name) ? orEmpty(attributes.value(name).toString()) : QString();
}

void logSideFileReadError(const QString &what, const QString &file, const QString &reason)
{
    Console::log(QStringLiteral(" COULD NOT READ THE ") + what + QLatin1Char(' ') + file
                 + QStringLiteral(": ") + reason);
}

} // namespace

QString AlbumFiling::getDefaultMatsFile(const QString &companyFolder, const QString &sizeId)
{
    return perUserMatsFile(companyFolder, sizeId, QStringLiteral(".dm"));
}

QString AlbumFiling::getMatFavoritesFile(const QString &companyFolder, const QString &sizeId)
{
    return perUserMatsFile(companyFolder, sizeId, QStringLiteral(".favs"));
}

// No value means there is no file to read; an empty table means the file exists but could not be
// read or held no usable line. Callers can tell the two apart.
std::optional<AlbumFiling::DefaultMats> AlbumFiling::openDefaultMats(const QString &file)
{
    if (file.isNull() || !QFileInfo::exists(file))
        return std::nullopt;
    DefaultMats table;
    const IoResult<QStringList> lines = readSideFileLines(file);
    if (!lines) {
        Console::log(QStringLiteral("THERE WAS AN ERROR READING IN THE DEFAULT MAT FILE! ")
                     + lines.errorMessage());
        return table;
    }
    for (const QString &line : lines.value()) {
        const auto entry = splitSideFileEntry(line);
        // The entry is tested first, so that a line without two parts is not dereferenced; such a
        // line and a number that does not read both end up as no value and are skipped together.
        const std::optional<int> openings
            = entry ? NumberText::toInt(entry->first, NumberText::Whole::DigitsOnly) : std::nullopt;
        if (!openings) {
            logSkippedSideFileLine(file, line);
            continue;
        }
        // QMap::insert replaces, so of "2=m1" and a later "2=m7" the second stays.
        table.insert(*openings, entry->second);
    }
    return table;
}

void AlbumFiling::saveDefaultMats(const DefaultMats &table, const QString &file)
{
    if (file.isNull())
        return;
    QStringList lines;
    // QMap runs in key order, so the lines come out by ascending number of openings, whatever
    // order the file had before.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        lines << QString::number(entry.key()) + QLatin1Char('=') + entry.value();
    const IoStatus written = writeSideFileLines(lines, file);
    if (!written)
        Console::log(QStringLiteral("THERE WAS AN ERROR WRITING OUT THE DEFUALT MATS! ")
                     + written.errorMessage());
}

// As with the default mats, no value stands for no file, and an empty list for a file that could
// not be read. Lines are not split or checked: a blank line comes back as an empty id.
std::optional<QStringList> AlbumFiling::openMatFavorites(const QString &file)
{
    if (file.isNull() || !QFileInfo::exists(file))
        return std::nullopt;
    const IoResult<QStringList> lines = readSideFileLines(file);
    if (!lines) {
        logSideFileReadError(QStringLiteral("FAVOURITE MATS"), file, lines.errorMessage());
        return QStringList();
    }
    return lines.value();
}

void AlbumFiling::saveMatFavorites(const QStringList &list, const QString &file)
{
    if (file.isNull())
        return;
    const IoStatus written = writeSideFileLines(list, file);
    if (!written)
        Console::log(QStringLiteral(" COULD NOT WRITE THE FAVOURITE MATS ") + written.errorMessage());
}

// Unlike the mats, a missing file, an unreadable one and one without usable lines all give the
// same empty table; only the log tells them apart.
AlbumFiling::SizeCorrelations AlbumFiling::openSizeCorrelations(const QString &file)
{
    SizeCorrelations table;
    if (file.isNull() || !QFileInfo::exists(file))
        return table;
    const IoResult<QStringList> lines = readSideFileLines(file);
    if (!lines) {
        logSideFileReadError(QStringLiteral("SIZE CORRELATIONS"), file, lines.errorMessage());
        return table;
    }
    for (const QString &line : lines.value()) {
        const auto entry = splitSideFileEntry(line);
        if (!entry) {
            logSkippedSideFileLine(file, line);
            continue;
        }
        table.insert(entry->first, entry->second);
    }
    return table;
}

void AlbumFiling::saveSizeCorrelations(const SizeCorrelations &table, const QString &file)
{
    if (file.isNull())
        return;
    QStringList lines;
    // The keys are text and sort as text, so "10x10" is written before "8x8". The order carries no
    // meaning for the reader, which fills a map.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        lines << entry.key() + QLatin1Char('=') + entry.value();
    const IoStatus written = writeSideFileLines(lines, file);
    if (!written)
        Console::log(QStringLiteral(" COULD NOT WRITE THE SIZE CORRELATIONS ") + written.errorMessage());
}

QStringList AlbumFiling::openNoOrderList()
{
    const QString file = DataHome::getLabAlbumDoNotOrderSizeFile();
    // The path is null when there is no current lab, and that is answered like a list not yet
    // written: with an empty list and no log entry.
    if (file.isNull() || !QFileInfo::exists(file))
        return {};
    const IoResult<QStringList> lines = readSideFileLines(file);
    if (!lines) {
        Console::log(QStringLiteral("THERE WAS AN ERROR READING IN THE DO NOT ORDER LIST! ")
                     + lines.errorMessage());
        return {};
    }
    return lines.value();
}

void AlbumFiling::saveNoOrderList(const QStringList &list)
{
    const QString file = DataHome::getLabAlbumDoNotOrderSizeFile();
    // Here a null path is logged, as the list handed in is lost; on reading there is nothing to
    // lose.
    if (file.isNull()) {
        Console::log(QStringLiteral(" NO DO NOT ORDER LIST WITHOUT A LAB "));
        return;
    }
    const IoStatus written = writeSideFileLines(list, file);
    if (!written)
        Console::log(QStringLiteral(" COULD NOT WRITE THE DO NOT ORDER LIST ") + written.errorMessage());
}

void AlbumFiling::saveUnorderedImages(const UnorderedImages &table, const QString &file)
{
    XmlUtils::SaxOut out(file);
    // Checked before anything is written. endDocument() is called on this path as well, since it
    // is what hands back the reason.
    if (out.hasError()) {
        Console::log(QStringLiteral(" there was an error in outputting the unordered images ")
                     + out.endDocument().errorMessage());
        return;
    }
    const QString root = QStringLiteral("UnOrderedImages");
    out.startDocument();
    out.startElement(root);
    out.nl();
    // An image "a.jpg" ordered twice at 8x10 becomes an image element with name="a.jpg" holding a
    // size element with qty="2" and the text 8x10. An image without sizes is still written and
    // reads back with an empty map.
    for (auto image = table.cbegin(); image != table.cend(); ++image) {
        if (image.key().isEmpty())
            continue;
        out.startElement(QStringLiteral("image"), {{QStringLiteral("name"), QString(), image.key()}});
        out.nl();
        for (auto size = image.value().cbegin(); size != image.value().cend(); ++size) {
            out.startElement(QStringLiteral("size"),
                             {{QStringLiteral("qty"), QString(), QString::number(size.value())}});
            out.echoText(size.key());
            out.endElement(QStringLiteral("size"));
            out.nl();
        }
        out.endElement(QStringLiteral("image"));
    }
    out.endElement(root);
    const IoStatus written = out.endDocument();
    if (!written)
        Console::log(QStringLiteral(" there was an error saving the unordered images ")
                     + written.errorMessage());
}

void AlbumFiling::saveUnCorrelatedOrders(const UncorrelatedOrders &table, const QString &file)
{
    XmlUtils::SaxOut out(file);
    // Same sequence as for the unordered images: test the output first, and take the error text
    // from endDocument().
    if (out.hasError()) {
        Console::log(QStringLiteral(" there was an error the uncorrelated orders ")
                     + out.endDocument().errorMessage());
        return;
    }
    const QString root = QStringLiteral("UnCorrelatedOrders");
    out.startDocument();
    out.startElement(root);
    out.nl();
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        // The reader enters an empty name at the root's end; it names no opening.
        if (entry.key().isEmpty())
            continue;
        // The key is the element's text and the order size its attribute; openUncorrelatedOrders
        // takes them from the same places, so the two must change together.
        out.writeNode(
            QStringLiteral("image"), {{QStringLiteral("size"), QString(), entry.value()}}, entry.key());
    }
    out.endElement(root);
    const IoStatus written = out.endDocument();
    if (!written)
        Console::log(QStringLiteral(" there was an error saving the uncorrelated orders ")
                     + written.errorMessage());
}

// Builds the table image by image: a size is entered at its end tag, and the collected sizes move
// into the result only at the image's end tag. An image cut off by a fault is therefore left out
// whole, while the images finished before it stay.
AlbumFiling::UnorderedImages AlbumFiling::openUnorderedImages(const QString &file)
{
    UnorderedImages result;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        logSideFileReadError(QStringLiteral("UNORDERED IMAGES"), file, input.errorString());
        return result;
    }
    QXmlStreamReader xml(&input);
    QString image;
    QMap<QString, int> sizes;
    QXmlStreamAttributes kept;
    QString text;
    // A raised error also makes atEnd() true, so a fault found inside the switch ends the loop
    // without a flag of its own.
    while (!xml.atEnd() && sideFileTokenAllowed(xml)) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // The quantity is needed at the size's end tag, when its text is complete, but
            // attributes belong to the start tag; they are kept until then.
            if (xml.name() == u"image")
                image = sideFileAttribute(xml.attributes(), QStringLiteral("name"));
            else
                kept = xml.attributes();
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"size") {
                const QString quantityText = sideFileAttribute(kept, QStringLiteral("qty"));
                const std::optional<int> quantity
                    = NumberText::toInt(quantityText, NumberText::Whole::DigitsOnly);
                // One unreadable quantity, a missing one included, ends the reading of the whole
                // file; it is not skipped like a bad line in the text files.
                if (!quantity) {
                    xml.raiseError(QStringLiteral("a quantity that is not a number: ")
                                   + NumberText::forInputString(quantityText));
                    break;
                }
                // White space between the tags gathers in the same text, so "\n8x10" has to be
                // trimmed to "8x10" to match the size as it was saved.
                sizes.insert(trimBlanksAndControls(text), *quantity);
            } else if (xml.name() == u"image") {
                // The sizes of an image without a name are dropped, yet still cleared below, or
                // they would be counted to the next image.
                if (!image.isEmpty())
                    result.insert(image, sizes);
                sizes.clear();
                image = QStringLiteral("");
            }
            // Cleared at each end tag; otherwise the second size of an image would read as "8x10"
            // and "5x7" run together.
            text.clear();
            break;
        default:
            break;
        }
    }
    // Covers malformed XML, a DTD and a bad quantity alike. The result is returned all the same,
    // with what was complete by then.
    if (xml.hasError())
        logSideFileReadError(QStringLiteral("UNORDERED IMAGES"),
                             file,
                             QStringLiteral("line ") + QString::number(xml.lineNumber())
                                 + QStringLiteral(": ") + xml.errorString());
    return result;
}

// Each element's end tag closes one entry: the text gathered so far is the name, and the size is
// the one read from the image's start tag. A repeated name keeps the last size.
AlbumFiling::UncorrelatedOrders AlbumFiling::openUncorrelatedOrders(const QString &file)
{
    UncorrelatedOrders result;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        logSideFileReadError(QStringLiteral("UNCORRELATED ORDERS"), file, input.errorString());
        return result;
    }
    QXmlStreamReader xml(&input);
    QString size;
    QString text;
    while (!xml.atEnd() && sideFileTokenAllowed(xml)) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"image")
                size = sideFileAttribute(xml.attributes(), QStringLiteral("size"));
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString name = trimBlanksAndControls(text);
            // At the root's end tag the text is normally just white space, which trims to nothing
            // and adds no entry.
            if (!name.isEmpty())
                result.insert(name, size);
            // Reset so that an end tag without an image start tag before it cannot take over the
            // size of the entry just stored.
            size = QStringLiteral("");
            text.clear();
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError())
        logSideFileReadError(QStringLiteral("UNCORRELATED ORDERS"),
                             file,
                             QStringLiteral("line ") + QString::number(xml.lineNumber())
                                 + QStringLiteral(": ") + xml.errorString());
    return result;
}

} // namespace orvella
