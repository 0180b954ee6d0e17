/*
 * Turns one album of a lab order into an album-info element: first the album's choices as
 * album-attribute children, then its pages with the images placed on them. appendAlbumAtributes is
 * the entry point and picks one of two attribute forms by lab id; the page part is the same for
 * both. In the catalogue form getVal reads a record value, and catalogueField uses that value as a
 * key to find the catalogue's wording. Nothing is kept between calls, and the result is built
 * directly in the pugixml tree under the given parent.
 */
#include "labupload/AlbumOrderXML.h"

#include "album/AlbumCompany.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/BuildAlbum.h"
#include "base/Console.h"
#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"

#include <typeinfo>

#include <array>

namespace orvella {

namespace {

// The one shared blank that getVal and catalogueField give for absent text. It is a function-local
// static, so it is set up on first use and the reference stays valid while the program runs.
const QString &blankValue()
{
    static const QString blank = QStringLiteral(" ");
    return blank;
}

// Which catalogue table names a record value, and the field that describes it.
enum class CatalogueTable {
    Company,
    Model,
    SizeDescription,
    Material,
    CoverColor,
    Cover,
    TextColor,
    Insert,
    Liner
};

// The field of the catalogue entry whose key is the value itself; a blank when the value names no
// entry or the entry lacks the field.
QString
catalogueField(const AlbumCompany &catalogue, CatalogueTable table, const QString &key, const QString &field)
{
    // getVal turns a missing entry into " ", so the key is trimmed before the test: both " " and
    // "" stop here without a catalogue lookup.
    if (key.trimmed().isEmpty())
        return blankValue();
    QString text;
    // There is no default case: a new table needs its own case here, otherwise text stays empty
    // and the value comes out as a blank. Apart from Company, each table is fetched with the key
    // and then searched for that same key; a key or field that is not found yields empty text,
    // which the last line turns into the blank.
    switch (table) {
    case CatalogueTable::Company:
        text = catalogue.getCompanyAttribute(key, field);
        break;
    case CatalogueTable::Model:
        text = catalogue.getAllModels(key).value(key).value(field);
        break;
    case CatalogueTable::SizeDescription:
        text = catalogue.getAllModelSizeDescriptions(key).value(key).value(field);
        break;
    case CatalogueTable::Material:
        text = catalogue.getAllModelCoverMaterials(key).value(key).value(field);
        break;
    case CatalogueTable::CoverColor:
        text = catalogue.getAllModelCoverColors(key).value(key).value(field);
        break;
    case CatalogueTable::Cover:
        text = catalogue.getAllModelCovers(key).value(key).value(field);
        break;
    case CatalogueTable::TextColor:
        text = catalogue.getAllModelCoverTextColors(key).value(key).value(field);
        break;
    case CatalogueTable::Insert:
        text = catalogue.getAllModelInsertColors(key).value(key).value(field);
        break;
    case CatalogueTable::Liner:
        text = catalogue.getAllModelLinerColor(key).value(key).value(field);
        break;
    }
    return text.isEmpty() ? blankValue() : text;
}

// Rows whose value is worded by the catalogue. attributeId is both the key into the album record
// and the attribute-id written out; valueId is both the catalogue field to read and the value-id
// written out. For "AlbumCompanyID" with "CompanyName", the record's company value is looked up
// and its CompanyName text becomes the value-description.
struct CatalogueRow
{
    const char *attributeId;
    const char *description;
    const char *valueId;
    CatalogueTable table;
};

// Rows whose value is the record's own text.
struct RecordRow
{
    const char *attributeId;
    const char *description;
};

// The AlbumCompanyID value that switches appendCatalogueAttributes to its longer set of rows. The
// comparison is exact, so the same word in other letter case takes the other branch.
const QString kCorvanholt = QStringLiteral("corvanholt");

} // namespace

pugi::xml_node
AlbumOrderXML::appendAlbumAtributes(pugi::xml_node parent, const BuildAlbum &album, const QString &labId)
{
    pugi::xml_node info = parent.append_child("album-info");
    const QMap<QString, QString> &prefs = album.getAlbumPreferencesMap();
    // The attributes go in before appendPages runs, and appended children keep that order in the
    // document. The lab id is compared as text: "6" takes the raw form, "06" would take the
    // catalogue form.
    if (labId == QLatin1String(PARTNER_LAB_ID))
        appendV1AlbumInformation(info, prefs);
    else
        appendCatalogueAttributes(info, prefs, album.getAlbumCompany());
    appendPages(info, album);
    return info;
}

void AlbumOrderXML::appendPages(pugi::xml_node info, const BuildAlbum &album)
{
    // The local list holds its entries for the whole loop, so the raw pointers taken from it below
    // stay valid.
    const BuildAlbum::Pages pages = album.getMatList();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const AlbumMat *entry = pages.at(index).get();
        const auto *side = dynamic_cast<const AlbumMatPage *>(entry);
        // Covers and null entries are passed over silently. An entry of another class that is not
        // a page is logged and left out, so it does not stop the order.
        if (!side) {
            if (entry && !dynamic_cast<const AlbumMatCover *>(entry))
                Console::errorLog(QStringLiteral("Error: Invalid class ")
                                  + QString::fromLatin1(typeid(*entry).name())
                                  + QStringLiteral("found in BuildOrderFile.addAlbumData()."));
            continue;
        }
        pugi::xml_node page = info.append_child("album-page");
        XmlUtils::createNode(page, QStringLiteral("id"), side->getMatID());
        XmlUtils::createNode(page,
                             QStringLiteral("panorama"),
                             dynamic_cast<const AlbumMatPagePanorama *>(side) ? QStringLiteral("true")
                                                                              : QStringLiteral("false"));
        // The sequence is the position in the whole mat list, not a count of the pages written, so
        // skipped entries use up a number. With a cover at index 0 and pages at 1 and 2, the pages
        // carry 1 and 2.
        XmlUtils::createNode(page, QStringLiteral("sequence"), QString::number(index));
        XmlUtils::createNode(page, QStringLiteral("description"), side->getMatID());
        for (const auto &[locationId, image] : side->getImageTable()) {
            if (!image)
                continue;
            const std::shared_ptr<CropSet> crop = side->getCropSet(locationId);
            // correlatedSize gives an object on each of its paths, so size is used without a test,
            // while crop may be null and is tested below.
            const std::shared_ptr<ImageSize> size = correlatedSize(album, *side, locationId);
            pugi::xml_node placed = page.append_child("album-page-image");
            XmlUtils::createNode(placed, QStringLiteral("image-name"), image->getName());
            XmlUtils::createNode(placed, QStringLiteral("image-size-description"), size->getDescription());
            XmlUtils::createNode(placed, QStringLiteral("image-size-id"), size->getID());
            XmlUtils::createNode(placed, QStringLiteral("image-pos"), locationId);
            // A crop set found for the opening supplies its own id; without one, the id kept for
            // that opening in the page's crop table is written.
            XmlUtils::createNode(
                placed,
                QStringLiteral("crop-mask-id"),
                QString::number(crop ? crop->getId() : side->getCropSetTable().value(locationId)));
        }
    }
}

// Translates the opening's stored size name into an order size through the album, then looks that
// up among the album's available sizes and after that among the order sizes of its orders. When
// both miss, a size is made from the key alone. appendPages dereferences the result at once, so a
// new path must not return null.
std::shared_ptr<ImageSize>
AlbumOrderXML::correlatedSize(const BuildAlbum &album, const AlbumMatPage &side, const QString &locationId)
{
    const QString albumSize = side.getOpeningSizes().value(locationId);
    const QString orderSize = album.getOrderSize(albumSize, side.getMatID(), locationId, QString(), true);
    std::shared_ptr<ImageSize> size = album.getAvailableSizes().value(orderSize);
    if (!size)
        size = album.orders().getOrderSizes().value(orderSize);
    if (size)
        return size;
    // Only a null orderSize falls back to the stored name; an order size that exists but has no
    // entry is kept as the key. If "8x10" is stored and no order size comes back, the new size
    // gets "8x10" for both of its arguments.
    const QString key = orderSize.isNull() ? albumSize : orderSize;
    Console::log(QStringLiteral("It appears as though there was a correlation used in an album and that "
                                "correlation is no longer available."));
    Console::log(QStringLiteral(
        "OR the lab changed the width and height dimension of a print size and released a catalog updates."));
    Console::log(QStringLiteral(" the key that could not be foudn is ") + key);
    return std::make_shared<ImageSize>(key, key);
}

// Writes four children in a fixed order, the attribute's id and description and then the value's.
// Both album forms go through here, so a change affects the rows of every lab.
pugi::xml_node AlbumOrderXML::appendAttribute(pugi::xml_node parent,
                                              const QString &attributeId,
                                              const QString &attributeDescription,
                                              const QString &valueId,
                                              const QString &valueDescription)
{
    pugi::xml_node attribute = parent.append_child("album-attribute");
    XmlUtils::createNode(attribute, QStringLiteral("attribute-id"), attributeId);
    XmlUtils::createNode(attribute, QStringLiteral("attribute-description"), attributeDescription);
    XmlUtils::createNode(attribute, QStringLiteral("value-id"), valueId);
    XmlUtils::createNode(attribute, QStringLiteral("value-description"), valueDescription);
    return attribute;
}

// A missing key and a null text both give the blank, but an entry that is present and empty is
// returned as it is. Callers that treat "" differently from " " have to test for it themselves.
QString AlbumOrderXML::getVal(const QMap<QString, QString> &map, const QString &key)
{
    const auto found = map.constFind(key);
    return found == map.constEnd() || found->isNull() ? blankValue() : *found;
}

QString AlbumOrderXML::replaceLineBreaks(const QString &text)
{
    // QString::replace changes the string in place, so it runs on a copy and the caller's text is
    // left alone.
    QString replaced = text;
    return replaced.replace(QLatin1Char('\n'), QStringLiteral("<br>&nbsp;&nbsp;&nbsp;"));
}

// Tells three cases apart. An entry that is present but empty gives empty text with no leading
// break; a missing or null one gives the break and indent followed by getVal's blank; other text
// gets the break and indent before each line. "Ann\nBob" therefore carries two breaks, one before
// Ann and one before Bob.
QString AlbumOrderXML::imprintingText(const QMap<QString, QString> &prefs, const QString &key)
{
    const auto found = prefs.constFind(key);
    if (found != prefs.constEnd() && !found->isNull() && found->isEmpty())
        return QString("");
    return QStringLiteral("<br>&nbsp;&nbsp;&nbsp;") + replaceLineBreaks(getVal(prefs, key));
}

// Rows are written whether or not the record has a value, so the set depends on the company alone:
// 20 attributes for the company tested below, 16 for any other. The order of the calls is the
// order in the document.
void AlbumOrderXML::appendCatalogueAttributes(pugi::xml_node info,
                                              const QMap<QString, QString> &prefs,
                                              const AlbumCompany &catalogue)
{
    auto catalogueRow = [&](const CatalogueRow &row) {
        const QString id = QString::fromLatin1(row.attributeId);
        const QString valueId = QString::fromLatin1(row.valueId);
        appendAttribute(info,
                        id,
                        QString::fromLatin1(row.description),
                        valueId,
                        catalogueField(catalogue, row.table, getVal(prefs, id), valueId));
    };
    // For these rows the value-id repeats the attribute-id, and the value-description is the
    // record's text with no catalogue lookup.
    auto recordRow = [&](const RecordRow &row) {
        const QString id = QString::fromLatin1(row.attributeId);
        appendAttribute(info, id, QString::fromLatin1(row.description), id, getVal(prefs, id));
    };

    recordRow({"AlbumNameID", "Album Name"});
    static const std::array<CatalogueRow, 7> common{{
        {"AlbumCompanyID", "Album Company", "CompanyName", CatalogueTable::Company},
        {"AlbumDesignID", "Album Design", "AlbumName", CatalogueTable::Model},
        {"AlbumSizeID", "Album Size", "SizeDescription", CatalogueTable::SizeDescription},
        {"CoverMaterialID", "Cover Material", "Material", CatalogueTable::Material},
        {"CoverColorID", "Cover Color", "Color", CatalogueTable::CoverColor},
        {"CoverBorderID", "Cover Border", "Name", CatalogueTable::Cover},
        {"CoverImprintingColorID", "Imprinting", "Color", CatalogueTable::TextColor},
    }};
    for (const CatalogueRow &row : common)
        catalogueRow(row);

    // An album without a company reads as a blank here and so takes the else branch. InsertColorID
    // is written in both branches, described as Frame Color in this one and Insert Color in the
    // other.
    if (getVal(prefs, QStringLiteral("AlbumCompanyID")) == kCorvanholt) {
        catalogueRow({"InsertColorID", "Frame Color", "Color", CatalogueTable::Insert});
        catalogueRow({"album-liner-color", "Liner Color", "Color", CatalogueTable::Liner});
        static const std::array<RecordRow, 3> styles{{
            {"cover-imprinting-type", "Imprinting Style"},
            {"cover-imprinting-color", "Imprinting Color"},
            {"studio-logo", "Studio Imprint"},
        }};
        for (const RecordRow &row : styles)
            recordRow(row);
        // These two use imprintingText instead of recordRow, because their line breaks have to be
        // converted and an empty entry must not gain a leading break.
        for (const auto &[key, description] : {std::pair{"imprinting-one", "Lower Right Imprinting"},
                                               std::pair{"imprinting-two", "Center Imprinting"}}) {
            const QString id = QString::fromLatin1(key);
            appendAttribute(info, id, QString::fromLatin1(description), id, imprintingText(prefs, id));
        }
        static const std::array<RecordRow, 4> extras{{
            {"monogram-size", "Monogram Size"},
            {"monogram", "Monogram"},
            {"slip-case", "Slip Case"},
            {"coat", "Coating"},
        }};
        for (const RecordRow &row : extras)
            recordRow(row);
    } else {
        catalogueRow({"InsertColorID", "Insert Color", "Color", CatalogueTable::Insert});
        static const std::array<RecordRow, 6> texts{{
            {"CoverTitleID", "Cover Title"},
            {"CoverText1ID", "Cover Text 1"},
            {"CoverText2ID", "Cover Text 2"},
            {"SpineTitleID", "Spine Title"},
            {"AlbumVolumeID", "Album Volume"},
            {"StudioImprintsID", "Studio Imprints"},
        }};
        for (const RecordRow &row : texts)
            recordRow(row);
    }
    // Stands after both branches, so it is the last attribute whichever company the album has.
    recordRow({"NotesToAlbumCompanyID", "Notes To Album Company"});
}

// Writes the record without the catalogue. QMap iterates in ascending key order, so the rows are
// sorted by key. Key and value each fill two children: an entry "coat" with "Matte" gives coat as
// attribute id and description, and Matte as value id and description.
void AlbumOrderXML::appendV1AlbumInformation(pugi::xml_node info, const QMap<QString, QString> &prefs)
{
    for (auto entry = prefs.constBegin(); entry != prefs.constEnd(); ++entry) {
        // A null value becomes empty text here, not the blank that getVal would give.
        const QString value = entry->isNull() ? QString("") : *entry;
        appendAttribute(info, entry.key(), entry.key(), value, value);
    }
}

} // namespace orvella
