/*
 * Turns nested structs describing an album company into XML texts and puts them on disk below a
 * catalogue folder. Elements are built from the inside out: the text of the children is assembled
 * first and handed as finished markup to the element around it, so values are escaped once, where
 * an attribute is written. The static XML methods touch no disk and can be called on their own,
 * while write pairs each of their results with a path. The one state the builder keeps is the
 * catalogue folder. A file that can't be written or linked becomes a failure of the running test
 * rather than a return value.
 */
#include "support/AlbumCatalogueBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// toHtmlEscaped covers <, >, & and the double quote but leaves the apostrophe, which would end the
// single-quoted attributes written here. It is replaced last, since escaping afterwards would turn
// the & of &#39; into &amp;.
QString catalogueEscaped(const QString &value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// Known attributes in order, those with empty values left out, then the extra ones.
QString catalogueAttributes(const AlbumCatalogueBuilder::Attributes &known,
                            const AlbumCatalogueBuilder::Attributes &extra = {})
{
    QString text;
    // Names aren't compared, so an extra attribute that repeats a known one with a value appears
    // twice, which XML parsers reject. To replace a known attribute, leave its own value empty. An
    // empty extra value is left out too.
    for (const auto &attribute : known + extra) {
        if (!attribute.second.isEmpty())
            text += QLatin1Char(' ') + attribute.first + QStringLiteral("='")
                    + catalogueEscaped(attribute.second) + QLatin1Char('\'');
    }
    return text;
}

// The children are inserted as they are, so they must already be markup. Without children the
// element closes itself.
QString catalogueElement(const QString &name,
                         const AlbumCatalogueBuilder::Attributes &attributes,
                         const QString &children = QString())
{
    const QString start = QLatin1Char('<') + name + catalogueAttributes(attributes);
    if (children.isEmpty())
        return start + QStringLiteral("/>");
    return start + QLatin1Char('>') + children + QStringLiteral("</") + name + QLatin1Char('>');
}

// The channels are numbers, so a zero is written as "0" and isn't dropped as empty: Navy gives
// R='0' G='0' B='128'.
QString catalogueColour(const QString &name, const AlbumCatalogueBuilder::Colour &colour)
{
    return catalogueElement(name,
                            {{"ID", colour.id},
                             {"Color", colour.name},
                             {"R", QString::number(colour.r)},
                             {"G", QString::number(colour.g)},
                             {"B", QString::number(colour.b)}});
}

} // namespace

// Both write and companyXml take the path from here, which keeps the File attribute and the file
// on disk in step. A size "S3" without a file gives "sizes/S3.xml".
QString AlbumCatalogueBuilder::Size::sizeFile() const
{
    return file.isEmpty() ? QStringLiteral("sizes/") + id + QStringLiteral(".xml") : file;
}

AlbumCatalogueBuilder::AlbumCatalogueBuilder(const QString &catalogueFolder)
    : m_folder(catalogueFolder)
{}

QString AlbumCatalogueBuilder::companyFolder(const Company &company) const
{
    return m_folder + QLatin1Char('/') + company.folder;
}

// Paths are relative to the catalogue folder, so folder "F" gives "F/F.XML" and "F/sizes/s3.xml".
// Sizes that share a path overwrite each other, the last one staying. Shape files come from the
// company's own list, not from the openings that name them.
QString AlbumCatalogueBuilder::write(const Company &company) const
{
    const QString prefix = company.folder + QLatin1Char('/');
    writeFile(prefix + company.folder + QStringLiteral(".XML"), companyXml(company));
    for (const Design &design : company.designs) {
        for (const Size &size : design.sizes)
            writeFile(prefix + size.sizeFile(), sizeXml(size));
    }
    for (const Shape &shape : company.shapes)
        writeFile(prefix + shape.file, shapeXml(shape));
    return companyFolder(company);
}

QString AlbumCatalogueBuilder::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = m_folder + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // WriteOnly empties an existing file first. ADD_FAILURE doesn't leave the method, so the path
    // is returned even after a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write the catalogue file " << path.toStdString();
    return path;
}

QString AlbumCatalogueBuilder::linkFile(const QString &relativePath, const QString &target) const
{
    const QString path = m_folder + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::link doesn't replace an existing entry, so an earlier file or link has to go first.
    // With nothing there the removal fails harmlessly.
    QFile::remove(path);
    if (!QFile::link(target, path))
        ADD_FAILURE() << "could not link the catalogue file " << path.toStdString();
    return path;
}

QByteArray AlbumCatalogueBuilder::companyXml(const Company &company)
{
    QString designs;
    for (const Design &design : company.designs) {
        QString sizes;
        for (const Size &size : design.sizes)
            sizes += catalogueElement(
                "AlbumSizeDescription",
                {{"ID", size.id}, {"SizeDescription", size.description}, {"File", size.sizeFile()}});
        designs += catalogueElement(
            "AlbumModel", {{"ID", design.id}, {"AlbumName", design.name}, {"Active", design.active}}, sizes);
    }
    const QString companyElement = catalogueElement("AlbumCompany",
                                                    {{"ID", company.id}, {"CompanyName", company.name}},
                                                    catalogueElement("Designs", {}, designs));
    return (QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><Catalogue>") + companyElement
            + QStringLiteral("</Catalogue>"))
        .toUtf8();
}

QByteArray AlbumCatalogueBuilder::sizeXml(const Size &size)
{
    QString children;
    for (const Mat &mat : size.mats) {
        QString openings;
        // Put together by hand because catalogueElement takes no extra attributes, and these must
        // follow the known ones.
        for (const Opening &opening : mat.openings)
            openings += QLatin1String("<MatImage")
                        + catalogueAttributes({{"ID", opening.id},
                                               {"Width", opening.width},
                                               {"Height", opening.height},
                                               {"OffsetX", opening.offsetX},
                                               {"OffsetY", opening.offsetY},
                                               {"Shape", opening.shape},
                                               {"File", opening.file}},
                                              opening.extra)
                        + QStringLiteral("/>");
        // A given text wins even if it contradicts the openings, which lets a test write a wrong
        // count. A mat without openings gets "0".
        const QString numImages
            = mat.numImages.isEmpty() ? QString::number(mat.openings.size()) : mat.numImages;
        children += catalogueElement(
            "AlbumMat",
            {{"ID", mat.id}, {"NumImages", numImages}, {"Pages", mat.panorama ? "2" : "1"}},
            openings);
    }
    for (const CoverMaterial &material : size.coverMaterials) {
        QString colours;
        for (const Colour &colour : material.colours)
            colours += catalogueColour("CoverColor", colour);
        children
            += catalogueElement("CoverMaterial", {{"ID", material.id}, {"Material", material.name}}, colours);
    }
    for (const Colour &colour : size.coverTextColours)
        children += catalogueColour("CoverTextColor", colour);
    for (const QString &insert : size.insertColours)
        children += catalogueElement("InsertColor", {{"ID", insert}, {"Color", insert}});
    // Without this check an empty DefaultMats element would be written. Attributes are numbered
    // from 1, so the sample's list gives m1='1=8' m2='2=7'; an empty entry is dropped but still
    // uses up its number.
    if (!size.defaultMats.isEmpty()) {
        Attributes entries;
        for (int i = 0; i < size.defaultMats.size(); ++i)
            entries.append({QStringLiteral("m") + QString::number(i + 1), size.defaultMats.at(i)});
        children += catalogueElement("DefaultMats", entries);
    }
    // Not escaped, so it can add whole elements or break the document on purpose.
    children += size.extraXml;
    return (QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>")
            + catalogueElement("AlbumSize",
                               {{"ID", size.id},
                                {"MaxPages", size.maxPages},
                                {"AlbumWidth", size.width},
                                {"AlbumHeight", size.height}},
                               children))
        .toUtf8();
}

QByteArray AlbumCatalogueBuilder::shapeXml(const Shape &shape)
{
    QString segments;
    // The outline isn't closed by an added segment: the sample's three points give a move to (0,
    // 0) and lines to (1, 0) and (1, 1). Repeat the first point if a closing line is wanted.
    for (int i = 0; i < shape.points.size(); ++i)
        segments += catalogueElement("Segment",
                                     {{"Type", i == 0 ? "move" : "line"},
                                      {"x1", QString::number(shape.points.at(i).x())},
                                      {"y1", QString::number(shape.points.at(i).y())}});
    return (QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>")
            + catalogueElement("Shape", {{"ID", shape.id}}, segments))
        .toUtf8();
}

AlbumCatalogueBuilder::Company AlbumCatalogueBuilder::sampleCompany()
{
    Size square;
    square.id = QStringLiteral("S3");
    square.description = QStringLiteral("10x10");
    square.file = QStringLiteral("sizes/s3.xml");
    // The empty shape and file texts leave both attributes out, so mat 7 covers an opening with
    // them and one without. The trailing true on mat 9 sets panorama.
    square.mats = {
        {"7",
         {{"1", "4", "4", "0.5", "3", "", ""}, {"2", "4", "4", "5.5", "3", "Custom", "shapes/oval.xml"}}},
        {"8", {{"1", "4", "6", "3", "2", "", ""}}},
        {"9", {{"1", "8", "8", "1", "1", "", ""}}, true},
    };
    square.insertColours = {QStringLiteral("white")};
    square.coverMaterials = {{"Linen", "Linen", {{"Navy", "Navy", 0, 0, 128}}}};
    square.coverTextColours = {{"Gold", "Gold", 212, 175, 55}};
    square.defaultMats = {QStringLiteral("1=8"), QStringLiteral("2=7")};

    // Sets no insert colours, so it keeps the default black, unlike the first size.
    Size large;
    large.id = QStringLiteral("S30");
    large.description = QStringLiteral("12x12");
    large.file = QStringLiteral("sizes/s30.xml");
    large.width = large.height = QStringLiteral("12");
    large.maxPages = QStringLiteral("25");
    large.mats = {{"1", {{"1", "5", "7", "1", "1", "", ""}}}};

    // The shape's path must match the file named by the second opening of mat 7, as nothing checks
    // that they agree.
    return {QStringLiteral("F"),
            QStringLiteral("C1"),
            QStringLiteral("Velmora"),
            {{QStringLiteral("M2"), QStringLiteral("Classic"), {square, large}, QStringLiteral("TRUE")}},
            {{QStringLiteral("shapes/oval.xml"),
              QStringLiteral("Oval"),
              {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)}}}};
}

} // namespace orvella::test
