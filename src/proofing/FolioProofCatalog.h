#pragma once

#include "base/metadata/MetadataReader.h"
#include "proofing/Catalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProductType.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class FolioPictures;
class FolioTemplate;
class SystemArchive;

// The lab's portfolio catalogue (folio_catalog.xml): its portfolio kind, product types, portfolio
// templates (each read from its sheet and cover template archives), services and the features each
// product type supports; and the extraction of a template for the designer.
//
// Each template archive is read once however many entries name it, and the templates' pictures
// are decoded only for the few asked last (FolioPictures).
//
// Read by one thread while the archive is open; read-only afterwards, except that extracting a
// template opens the manager's archive (one task at a time).
class FolioProofCatalog : public Catalog
{
public:
    static constexpr int RENDERED = 0;
    static constexpr int PRODUCED = 1;
    // The portfolio-template entries a catalogue may list; those after are refused. A lab lists
    // each of its portfolio templates once per product type and size: the largest real
    // catalogues list some hundreds. Each entry read costs about a kibibyte, so the bound keeps a
    // catalogue well inside a few tens of mebibytes whatever its document lists.
    static constexpr int kMaxTemplates = 10000;

    // One option of a service.
    struct ServiceItem
    {
        QString group;
        QString text;
        QString id;
        QString seq;
    };

    // One service of the portfolio order, offered for the product types of its mask.
    struct FolioServiceList
    {
        int type = 0;
        QString group;
        std::vector<ServiceItem> options;

        bool hasProductSupport(int productType) const { return (type & productType) != 0; }
    };

    // Reads folio_catalog.xml; reacts to element names wherever they occur.
    class FolioCatalogReader : public MetadataReader
    {
    public:
        // Templates are read from the archive, which must stay open for the read.
        FolioCatalogReader(FolioProofCatalog &catalog, const SystemArchive *archive); // neither owned

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

        void setFolioCatalogData(const AttributeList &attributes);
        void addProductItem(const QString &idenText, const QString &name);
        void addTemplate(const AttributeList &attributes);
        void addServiceList(const AttributeList &attributes);
        void addServiceItem(const QString &text);
        void enableImageBordersSupport(const AttributeList &attributes);
        void enableImageCaptionsSupport(const AttributeList &attributes);
        void enableGroupCaptionsSupport(const AttributeList &attributes);

    private:
        // What the template archives of one file attribute gave, read once for every entry.
        struct ArchiveRead
        {
            bool sheetRead = false;
            std::shared_ptr<const FolioTemplate::ImageProductReader> sheet; // null: unreadable
            bool sheetPicture = false;
            bool coverRead = false;
            bool hasCover = false;
            bool coverPicture = false;
        };

        const ArchiveRead &readSheet(const QString &file);
        const ArchiveRead &readCover(const QString &file);

        FolioProofCatalog &m_catalog;
        const SystemArchive *m_archive;
        std::map<QString, ArchiveRead> m_read; // by file attribute
        int m_templateEntries = 0;
        std::shared_ptr<FolioTemplate> m_currentTemplate;
        FolioServiceList *m_currentService = nullptr;
        QString m_optionId;
        QString m_optionSeq;
    };

    explicit FolioProofCatalog(CatalogManager &manager);
    ~FolioProofCatalog() override;

    // Reads folio_catalog.xml (UTF-8), its templates from the open archive; true when the document
    // was read completely.
    bool init(const QByteArray &document, const SystemArchive &archive);

    int getPortfolioKind() const { return m_portfolioKind; }
    const std::optional<int> &getImageQuality() const { return m_imageQuality; }
    const QString &getOrderTransform() const { return m_orderTransform; }
    // None for an identifier the catalogue does not name.
    std::optional<ProductType> getProductType(int iden) const;
    // In catalogue order.
    const std::vector<ProductType> &getProductTypes() const { return m_productTypes; }
    const std::vector<std::shared_ptr<FolioTemplate>> &getTemplates() const { return m_templates; }
    const std::vector<FolioServiceList> &getServices() const { return m_services; }

    // Without the catalogue's mask the feature is not supported.
    bool hasBordersSupport(int productType) const { return (m_bordersMask & productType) != 0; }
    bool hasImageCaptionSupport(int productType) const { return (m_imageCaptionMask & productType) != 0; }
    bool hasGroupCaptionSupport(int productType) const { return (m_groupCaptionMask & productType) != 0; }

    // Empties and deletes the destination folder, then extracts the template's sheet (cover)
    // archive into it and returns its template.xml (also when the archive has no such entry).
    // Null when the old folder cannot be deleted. Throws CatalogException "Folio Catalog [<file>]
    // inaccesible" ("Catalog [<file>] inaccesible" for the cover) when the archive cannot be
    // opened or the extraction fails.
    QString copyFolioTemplateSheet(const QString &destinationFolder, const QString &file);
    QString copyFolioTemplateCover(const QString &destinationFolder, const QString &file);
    // Unpacks the sheet and, when there is one, the cover archive into Templates/sheet and
    // Templates/cover of the folder; the Templates folder, or null when the archive cannot be
    // opened or an extraction fails. The archive is closed afterwards.
    QString loadFolioTemplate(const QString &file, const QString &folder);

    // folio_catalog/<file>/sheet.ovt and folio_catalog/<file>/cover.ovt.
    static QString sheetEntry(const QString &file);
    static QString coverEntry(const QString &file);

private:
    QString copyFolioTemplate(const QString &destinationFolder, const QString &entry, const QString &failure);

    int m_portfolioKind = RENDERED;
    std::optional<int> m_imageQuality;
    QString m_orderTransform;
    std::vector<ProductType> m_productTypes;
    std::vector<std::shared_ptr<FolioTemplate>> m_templates;
    std::vector<FolioServiceList> m_services;
    std::shared_ptr<FolioPictures> m_pictures;
    int m_bordersMask = 0;
    int m_imageCaptionMask = 0;
    int m_groupCaptionMask = 0;
};

} // namespace orvella
