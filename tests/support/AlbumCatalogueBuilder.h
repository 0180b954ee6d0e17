#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace orvella::test {

// Album makers' catalogues made in code: one company folder below a catalogue folder (for the
// program's own, DataHome::getAlbumCompaniesProgramDirectory with a lab set), holding the
// company file <folder>/<folder>.XML, one size file per album size and the shape files of custom
// openings. Numbers are texts, written as given, so a test can hand in odd ones; an empty text
// leaves its attribute out. Broken or hostile variants start from the same texts (sizeXml,
// companyXml) or are written raw with writeFile and linkFile.
class AlbumCatalogueBuilder
{
public:
    // Further attributes, written after the known ones in this order.
    using Attributes = QList<QPair<QString, QString>>;

    struct Opening
    {
        QString id;
        QString width;
        QString height;
        QString offsetX;
        QString offsetY;
        QString shape; // "Rectangle", or "Custom" with file naming a shape file; empty: no Shape
        QString file;  // relative to the company folder
        Attributes extra = {};
    };

    struct Mat
    {
        QString id;
        QList<Opening> openings;
        bool panorama = false;  // Pages="2"
        QString numImages = {}; // empty: the number of openings
    };

    struct Colour
    {
        QString id;
        QString name;
        int r = 0;
        int g = 0;
        int b = 0;
    };

    struct CoverMaterial
    {
        QString id;
        QString name;
        QList<Colour> colours;
    };

    struct Size
    {
        QString id;
        QString description;
        QString width = QStringLiteral("10");
        QString height = QStringLiteral("10");
        QString maxPages = QStringLiteral("30");
        QList<Mat> mats;
        // An album size without insert colours is read again at every load.
        QStringList insertColours = {QStringLiteral("black")};
        QList<CoverMaterial> coverMaterials = {};
        QList<Colour> coverTextColours = {};
        QStringList defaultMats = {}; // "<openings>=<mat id>", one attribute each
        QString file = {};            // relative to the company folder; empty: "sizes/<id>.xml"
        QString extraXml = {};        // written raw inside AlbumSize, after the rest

        QString sizeFile() const;
    };

    struct Design
    {
        QString id;
        QString name;
        QList<Size> sizes;
        QString active = {}; // the Active attribute; empty leaves it out
    };

    struct Shape
    {
        QString file; // relative to the company folder
        QString id;
        QList<QPointF> points; // a move to the first, then lines
    };

    struct Company
    {
        QString folder;
        QString id;
        QString name;
        QList<Design> designs;
        QList<Shape> shapes = {};
    };

    explicit AlbumCatalogueBuilder(const QString &catalogueFolder);

    const QString &folder() const { return m_folder; }
    // The company folder below the catalogue folder.
    QString companyFolder(const Company &company) const;

    // Writes the company file, every size file and every shape file; returns the company folder.
    QString write(const Company &company) const;
    // The bytes written to the path below the catalogue folder, its folders made; returns the file.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;
    // A symbolic link below the catalogue folder pointing at the target; returns the link.
    QString linkFile(const QString &relativePath, const QString &target) const;

    static QByteArray companyXml(const Company &company);
    static QByteArray sizeXml(const Size &size);
    static QByteArray shapeXml(const Shape &shape);

    // One company "F" (ID "C1", CompanyName "Velmora") with the active design "M2" (Classic) in
    // two sizes. "S3" (file "sizes/s3.xml": 10 x 10 inches, 30 pages): mat 7 of two 4 x 4
    // openings at (0.5, 3), and at (5.5, 3) custom with "shapes/oval.xml"; mat 8 of one 4 x 6
    // opening at (3, 2); mat 9 a panorama of one 8 x 8 opening at (1, 1); white inserts; the cover
    // Linen in Navy (0, 0, 128); the text colour Gold (212, 175, 55); default mats 1=8 and 2=7.
    // "S30" ("sizes/s30.xml": 12 x 12, 25 pages): mat 1 of one 5 x 7 opening at (1, 1).
    static Company sampleCompany();

private:
    QString m_folder;
};

} // namespace orvella::test
