#pragma once

#include <QMap>
#include <QString>

#include <pugixml.hpp>

#include <memory>

namespace orvella {

class AlbumCompany;
class AlbumMatPage;
class BuildAlbum;
class ImageSize;

// The album-info element of one album in a lab order document: the album's choices as
// album-attribute rows (named through the album maker's catalogue, or the record's raw entries for
// the partner lab), then one album-page per page side with an album-page-image per filled opening.
// Static and stateless; runs on the order builder's thread with an album read without a window.
class AlbumOrderXML
{
public:
    AlbumOrderXML() = delete;

    // The partner lab whose orders carry the album record as it stands.
    static constexpr char PARTNER_LAB_ID[] = "6";

    // Appends the album's album-info to the parent and returns it; the lab id chooses the form.
    static pugi::xml_node
    appendAlbumAtributes(pugi::xml_node parent, const BuildAlbum &album, const QString &labId);
    // Appends one album-attribute; a null text gives an empty element.
    static pugi::xml_node appendAttribute(pugi::xml_node parent,
                                          const QString &attributeId,
                                          const QString &attributeDescription,
                                          const QString &valueId,
                                          const QString &valueDescription);
    // The record's text under the key, or a single blank when it has none.
    static QString getVal(const QMap<QString, QString> &map, const QString &key);
    // Every "\n" becomes "<br>&nbsp;&nbsp;&nbsp;".
    static QString replaceLineBreaks(const QString &text);

private:
    static void appendCatalogueAttributes(pugi::xml_node info,
                                          const QMap<QString, QString> &prefs,
                                          const AlbumCompany &catalogue);
    static void appendV1AlbumInformation(pugi::xml_node info, const QMap<QString, QString> &prefs);
    static void appendPages(pugi::xml_node info, const BuildAlbum &album);
    // The lab's print size of the opening: the album's correlation, else the print size of the
    // stored size name (logged).
    static std::shared_ptr<ImageSize>
    correlatedSize(const BuildAlbum &album, const AlbumMatPage &side, const QString &locationId);
    // The lower-right and centre imprinting lines as the lab shows them.
    static QString imprintingText(const QMap<QString, QString> &prefs, const QString &key);
};

} // namespace orvella
