#include "labupload/AlbumOrderXML.h"

#include "album/AlbumCompany.h"
#include "base/XmlUtils.h"

#include <array>

namespace orvella {

namespace {

const QString &blankValue()
{
    static const QString blank = QStringLiteral(" ");
    return blank;
}

// Which catalogue table names a record value, and the field that describes it.
enum class CatalogueTable { Company, Model, SizeDescription, Material, CoverColor, Cover, TextColor, Insert, Liner };

// The field of the catalogue entry whose key is the value itself; a blank when the value names no
// entry or the entry lacks the field.
QString catalogueField(const AlbumCompany &catalogue, CatalogueTable table, const QString &key, const QString &field)
{
    if (key.trimmed().isEmpty())
        return blankValue();
    QString text;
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

const QString kCorvanholt = QStringLiteral("corvanholt");

} // namespace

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

QString AlbumOrderXML::getVal(const QMap<QString, QString> &map, const QString &key)
{
    const auto found = map.constFind(key);
    return found == map.constEnd() || found->isNull() ? blankValue() : *found;
}

QString AlbumOrderXML::replaceLineBreaks(const QString &text)
{
    QString replaced = text;
    return replaced.replace(QLatin1Char('\n'), QStringLiteral("<br>&nbsp;&nbsp;&nbsp;"));
}

QString AlbumOrderXML::imprintingText(const QMap<QString, QString> &prefs, const QString &key)
{
    const auto found = prefs.constFind(key);
    if (found != prefs.constEnd() && !found->isNull() && found->isEmpty())
        return QString("");
    return QStringLiteral("<br>&nbsp;&nbsp;&nbsp;") + replaceLineBreaks(getVal(prefs, key));
}

void AlbumOrderXML::appendCatalogueAttributes(pugi::xml_node info,
                                              const QMap<QString, QString> &prefs,
                                              const AlbumCompany &catalogue)
{
    auto catalogueRow = [&](const CatalogueRow &row) {
        const QString id = QString::fromLatin1(row.attributeId);
        const QString valueId = QString::fromLatin1(row.valueId);
        appendAttribute(info, id, QString::fromLatin1(row.description), valueId,
                        catalogueField(catalogue, row.table, getVal(prefs, id), valueId));
    };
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
    recordRow({"NotesToAlbumCompanyID", "Notes To Album Company"});
}

void AlbumOrderXML::appendV1AlbumInformation(pugi::xml_node info, const QMap<QString, QString> &prefs)
{
    for (auto entry = prefs.constBegin(); entry != prefs.constEnd(); ++entry) {
        const QString value = entry->isNull() ? QString("") : *entry;
        appendAttribute(info, entry.key(), entry.key(), value, value);
    }
}

} // namespace orvella
