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

class FolioPictures;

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
    // image counts towards the span; the last full-page layer (1.0 x 1.0) gives the tint. Once
    // read, it may be shared by every template made from the same archive.
    class ImageProductReader : public MetadataReader
    {
    public:
        ImageProductReader() = default;

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;
        // Starts a layer and the reader of its children, which takes the events over.
        void loadLayerItem(const QString &name, const AttributeList &attributes);

        int getSpan() const { return m_span; }
        double getTemplateWidth() const { return m_templateWidth; }
        double getTemplateHeight() const { return m_templateHeight; }
        // None without a full-page layer.
        const std::optional<QColor> &getTint() const { return m_tint; }

    private:
        int m_nesting = 0; // 1 while a layer is open
        int m_span = 0;
        double m_templateWidth = 0.0;
        double m_templateHeight = 0.0;
        std::optional<QColor> m_tint;
        std::unique_ptr<LayerItem> m_layer; // the open layer
    };

    // The template.xml read; null when it does not read.
    static std::shared_ptr<const ImageProductReader> readTemplate(const QByteArray &templateXml);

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
    // The same with the sheet's template.xml read already (null when it did not read).
    bool loadSheetTemplateMetadata(const QString &sizeText, std::shared_ptr<const ImageProductReader> reader);
    // Reads the cover's template.xml, which may set the tint but neither span nor size. True when
    // it read.
    bool loadCoverTemplateMetadata(const QByteArray &templateXml);
    // Decode the JPEG thumbnails; true when the picture is set. A failure goes to the error output.
    bool loadSheetTemplateSnapshot(const QByteArray &jpeg);
    bool loadCoverTemplateSnapshot(const QByteArray &jpeg);
    // Where the pictures come from when no snapshot was decoded here: the catalogue's, which keeps
    // only a few decoded. Not owned: once the catalogue is gone the pictures are null.
    void setPictureSource(std::weak_ptr<FolioPictures> pictures) { m_pictures = std::move(pictures); }

    bool hasSheetReader() const { return m_sheetReader != nullptr; }
    bool hasCoverReader() const { return m_coverReader != nullptr; }
    const QString &getProductId() const { return m_productId; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &getFile() const { return m_file; }
    const std::optional<ProductType> &getProductType() const { return m_productType; }
    const std::optional<ProductSpan> &getSpan() const { return m_span; }
    const std::optional<ProductSize> &getSize() const { return m_size; }
    // Null when not decoded and the picture source has none.
    QImage getSheetPicture() const;
    QImage getCoverPicture() const;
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
    std::shared_ptr<const ImageProductReader> m_sheetReader;
    std::shared_ptr<const ImageProductReader> m_coverReader;
    QString m_productId;
    QString m_name;
    QString m_file;
    std::optional<ProductType> m_productType;
    std::optional<ProductSpan> m_span;
    std::optional<ProductSize> m_size;
    QImage m_sheetPicture;
    QImage m_coverPicture;
    std::weak_ptr<FolioPictures> m_pictures;
    std::optional<QColor> m_tint;
    bool m_hasCover;
};

} // namespace orvella
