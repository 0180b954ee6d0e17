/*
 * Assembles lab archives for tests from the inside out: template XML and a thumbnail go into a
 * template archive, and finished template archives go as plain bytes into the lab archive. Both
 * archive builders collect stored entries in a list, append the caller's further entries last and
 * pass the list to rawZip. The methods share no state, so a test can replace any layer with bytes
 * of its own.
 */
#include "support/LabArchiveFixture.h"

#include <QBuffer>
#include <QImage>

namespace orvella::test {

// Every inserted value is a number or a fixed word, so nothing needs escaping. Page sizes use the
// default format and layer sizes three decimals: 8.5 is written as 8.5 for a page and 8.500 for a
// layer.
QByteArray LabArchiveFixture::templateXml(double width, double height, const std::vector<Layer> &layers)
{
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<DigitalTemplate>\n\t<TemplateWidth>"
                     + QByteArray::number(width) + "</TemplateWidth>\n\t<TemplateHeight>"
                     + QByteArray::number(height) + "</TemplateHeight>\n";
    for (const Layer &layer : layers) {
        xml += "\t<Layer>\n\t\t<LayerType>" + QByteArray(layer.holdsImage ? "image" : "color")
               + "</LayerType>\n\t\t<Width>" + QByteArray::number(layer.width, 'f', 3)
               + "</Width>\n\t\t<Height>" + QByteArray::number(layer.height, 'f', 3)
               + "</Height>\n\t\t<ColorR>" + QByteArray::number(layer.red) + "</ColorR>\n\t\t<ColorG>"
               + QByteArray::number(layer.green) + "</ColorG>\n\t\t<ColorB>" + QByteArray::number(layer.blue)
               + "</ColorB>\n";
        if (layer.holdsImage)
            xml += "\t\t<ImageArea>\n\t\t\t<HoldsImage>true</HoldsImage>\n\t\t</ImageArea>\n";
        xml += "\t</Layer>\n";
    }
    return xml + "</DigitalTemplate>\n";
}

QByteArray LabArchiveFixture::thumbJpeg()
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

QByteArray LabArchiveFixture::templateArchive(const QByteArray &templateXml,
                                              bool withThumb,
                                              const std::vector<RawZipEntry> &more)
{
    std::vector<RawZipEntry> entries{storedZipEntry("template.xml", templateXml)};
    if (withThumb)
        entries.push_back(storedZipEntry("thumb.jpg", thumbJpeg()));
    entries.insert(entries.end(), more.begin(), more.end());
    return rawZip(entries);
}

QByteArray LabArchiveFixture::labZip(const QByteArray &folioCatalog,
                                     const QByteArray &proofInfo,
                                     const std::vector<Template> &templates,
                                     const std::vector<RawZipEntry> &more)
{
    std::vector<RawZipEntry> entries{storedZipEntry("lab.xml", "<lab><lab-id>1</lab-id></lab>")};
    // Tests for null, not for empty: an empty but non-null text still adds its entry, with no
    // content.
    if (!folioCatalog.isNull())
        entries.push_back(storedZipEntry("folio_catalog.xml", folioCatalog));
    if (!proofInfo.isNull())
        entries.push_back(storedZipEntry("proof_info.xml", proofInfo));
    for (const Template &folio : templates) {
        // Here empty is enough to leave the archive out, so a template may have only a sheet or
        // only a cover.
        if (!folio.sheet.isEmpty())
            entries.push_back(storedZipEntry("folio_catalog/" + folio.file + "/sheet.ovt", folio.sheet));
        if (!folio.cover.isEmpty())
            entries.push_back(storedZipEntry("folio_catalog/" + folio.file + "/cover.ovt", folio.cover));
    }
    entries.insert(entries.end(), more.begin(), more.end());
    return rawZip(entries);
}

RawZipEntry LabArchiveFixture::linkEntry(const QByteArray &name, const QByteArray &target)
{
    RawZipEntry entry = storedZipEntry(name, target);
    // The symbolic link file type (0120000) with permissions 0777; the entry's content is the
    // target path.
    entry.unixMode = 0120777;
    return entry;
}

std::vector<RawZipEntry> LabArchiveFixture::hostileEntries()
{
    // The third name goes down one folder and up two, so it ends one level above the start
    // although it does not begin with dots.
    return {storedZipEntry("../x", "climbed"),
            storedZipEntry("/etc/x", "absolute"),
            storedZipEntry("a/../../b", "climbed"),
            linkEntry("link", "/etc/passwd")};
}

} // namespace orvella::test
