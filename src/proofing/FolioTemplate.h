#pragma once

#include "base/metadata/MetadataReader.h"
#include "proofing/ProductSize.h"
#include "proofing/ProductSpan.h"
#include "proofing/ProductType.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace orvella {

// One portfolio template of the lab's portfolio catalogue: a sheet template and an optional cover
// template (each a template archive in the catalogue archive), with what the portfolio tools need
// to offer it without opening it: its product type, page size, images per sheet ("span"),
// background tint and the two thumbnails.
//
// Filled by one thread; read-only afterwards.
class FolioTemplate
{
public:
    // One layer of a template.xml; counts only when its width and height both differ from 0.0.
    struct LayerItem
    {
        int red = 0;
        int green = 0;
        int blue = 0;
        double width = 0.0;
        double height = 0.0;
        bool holdsImage = false;
    };

    // Reads the span, size and tint of a template.xml: every layer with an area that holds an
    // image counts towards the span; the last full-page layer (1.0 x 1.0) gives the tint.
    class ImageProductReader : public MetadataReader
    {
    public:
        explicit ImageProductReader(FolioTemplate &folio)
            : m_folio(folio)
        {} // not owned

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;
        // Starts a layer and the reader of its children, which takes the events over.
        void loadLayerItem(const QString &name, const AttributeList &attributes);

        int getSpan() const { return m_span; }
        double getTemplateWidth() const { return m_templateWidth; }
        double getTemplateHeight() const { return m_templateHeight; }

    private:
        FolioTemplate &m_folio;
        int m_nesting = 0; // 1 while a layer is open
        int m_span = 0;
        double m_templateWidth = 0.0;
        double m_templateHeight = 0.0;
        std::unique_ptr<LayerItem> m_layer; // the open layer
    };

    // Type none when the catalogue names no known product type.
    FolioTemplate(const std::optional<ProductType> &productType,
                  const QString &productId,
                  const QString &file,
                  const QString &coverText);
    ~FolioTemplate();
    FolioTemplate(const FolioTemplate &) = delete;
    FolioTemplate &operator=(const FolioTemplate &) = delete;

    // Reads the sheet's template.xml: on success the span and the size (of the size text with the
    // document's width and height). A failed read clears the reader, span and size. True when the
    // sheet reader remains.
    bool loadSheetTemplateMetadata(const QString &sizeText, const QByteArray &templateXml);
    // Reads the cover's template.xml, which may set the tint but neither span nor size. True when
    // it read.
    bool loadCoverTemplateMetadata(const QByteArray &templateXml);
    // Decode the JPEG thumbnails; true when the picture is set. A failure goes to the error output.
    bool loadSheetTemplateSnapshot(const QByteArray &jpeg);
    bool loadCoverTemplateSnapshot(const QByteArray &jpeg);

    bool hasSheetReader() const { return m_sheetReader != nullptr; }
    bool hasCoverReader() const { return m_coverReader != nullptr; }
    const QString &getProductId() const { return m_productId; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &getFile() const { return m_file; }
    const std::optional<ProductType> &getProductType() const { return m_productType; }
    const std::optional<ProductSpan> &getSpan() const { return m_span; }
    const std::optional<ProductSize> &getSize() const { return m_size; }
    // Null when not decoded.
    const QImage &getSheetPicture() const { return m_sheetPicture; }
    const QImage &getCoverPicture() const { return m_coverPicture; }
    // None without a full-page layer.
    const std::optional<QColor> &getTint() const { return m_tint; }
    bool hasCover() const { return m_hasCover; }

    // Equal size, span and name, whatever the product types.
    bool equals(const FolioTemplate &other) const;
    // Anything that is not a template (null) orders after: 1; otherwise by size, span, then name.
    int compareTo(const FolioTemplate *other) const;
    // The name when it is set and not empty, else the file attribute.
    QString toString() const;

private:
    std::unique_ptr<ImageProductReader> readTemplate(const QByteArray &templateXml);

    std::unique_ptr<ImageProductReader> m_sheetReader;
    std::unique_ptr<ImageProductReader> m_coverReader;
    QString m_productId;
    QString m_name;
    QString m_file;
    std::optional<ProductType> m_productType;
    std::optional<ProductSpan> m_span;
    std::optional<ProductSize> m_size;
    QImage m_sheetPicture;
    QImage m_coverPicture;
    std::optional<QColor> m_tint;
    bool m_hasCover;
};

} // namespace orvella
