#pragma once

#include "base/metadata/MetadataReader.h"
#include "proofing/DesignImageOptions.h"
#include "proofing/DesignProduct.h"
#include "proofing/DigitalDesign.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/LineStyle.h"
#include "proofing/TextStyle.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvella {

class BasicProofCatalog;
class DigitalCanvas;
class FolioTemplate;
class ImageProject;
class ImageSize;
class MetadataWriter;
class SystemCatalog;
class TemplateDesigner;

// The design of a proof portfolio: which of the lab's portfolio templates it uses (a sheet and an
// optional cover), the image options (borders, captions, crop mode), the look of borders and
// captions and the chosen lab services. It keeps working copies of the template's sheet and cover
// canvases in its canvas folder, and an editable copy of the cover, and reads and writes itself as
// the "digital-design" element, in a design folder's digital-design.xml or inside a portfolio's
// digital-layout.xml.
//
// Folders: the working canvases are "design.<iden>.sheet", ".cover" and ".copy" in the canvas
// path; a design folder or portfolio folder holds "<iden>.sheet" and "<iden>.cover", the plain
// child names its "path" attributes give.
//
// The image options and the chosen template with its product are values of their own
// (DesignImageOptions, DesignProduct); the design owns them and sets the product through its own
// setters, which also keep the styles' tint and resolve the print size.
//
// Not thread-safe: the wizard and the generator thread use a design one task at a time.
class ProofDesign : public DigitalDesign
{
public:
    // Reads one "digital-design" element (attributes as they are, no decoding) and gives the
    // events back to its parent when that element closes.
    class ProofDesignReader : public MetadataReader
    {
    public:
        ProofDesignReader(ProofDesign &design, MetadataReader *parent); // neither owned

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

    private:
        void loadTemplateItem(const AttributeList &attributes);
        // Copies a "path" child of the base folder into the working folder; the folder when it
        // holds template.xml, else null. A path that is not a plain child name is refused.
        QString loadCanvasItem(const QString &base, const QString &path, const QString &working);

        ProofDesign &m_design;
    };

    // The catalogue is not owned and may be null (then there are neither portfolio nor proof
    // catalogues and no template can be loaded).
    ProofDesign(const QString &name, const SystemCatalog *catalog);
    ~ProofDesign() override;

    // Applies a portfolio template: copies its sheet (and cover) into the working folders and
    // resolves its product. True when the product was found.
    bool loadTemplate(const FolioTemplate &folio);

    void setProductIden(const QString &iden);
    void setProductSize(const ProductSize &size) { m_product.setProductSize(size); }
    void setProductSize(const QString &tag, double width, double height);
    void setProductSpan(const ProductSpan &span) { m_product.setProductSpan(span); }
    void setProductSpan(int span) { m_product.setProductSpan(ProductSpan(span)); }
    // The type of that value from the portfolio catalogue; none when it has no such type.
    void setProductType(int value);
    // Also the view colour of the line and text styles.
    void setProductTint(const QColor &tint);
    // services[the item's service list name] = item.
    void setServiceItem(const QString &serviceList, const FolioProofCatalog::ServiceItem &item);

    // Writes digital-design.xml into the folder and copies the sheet and cover canvases beside it
    // as "<iden>.sheet" and "<iden>.cover", the names its "path" attributes give.
    bool saveDesign(const QString &folder) override;
    void saveMetadata(MetadataWriter &writer) const override;
    // Reads the element and its children through a ProofDesignReader nested under the parent,
    // which the parent keeps; then every service list left without a choice gets its first item.
    // True when the template part was read.
    bool openDesign(const QString &name, const AttributeList &attributes, MetadataReader *parent) override;
    // Reads a design folder's digital-design.xml; the design and layout paths become the folder.
    bool openDesignFolder(const QString &folder);
    bool dropDesign() override;

    // Recursive copy of a file or folder; false with "FolioDesign::copy: source does not exist"
    // when the source is missing.
    static bool copy(const QString &source, const QString &destination);

    // New canvases copied into parent folder + name: the first layer covers the page, the text is
    // cleared, the pixel size is the product size x 100 (width and height exchanged when rotated).
    // Null without a cover (sheet) folder or when the copy cannot be opened (reason logged).
    std::unique_ptr<DigitalCanvas> createCoverCanvas(TemplateDesigner *designer,
                                                     ImageProject *project,
                                                     const QString &parentFolder,
                                                     const QString &name,
                                                     const QString &iden);
    std::unique_ptr<DigitalCanvas> createSheetCanvas(bool rotate,
                                                     TemplateDesigner *designer,
                                                     ImageProject *project,
                                                     const QString &parentFolder,
                                                     const QString &name,
                                                     const QString &iden);
    // The working cover (sheet) template opened in place; null without one.
    std::unique_ptr<DigitalCanvas> getCoverCanvas(ImageProject *project, TemplateDesigner *designer);
    std::unique_ptr<DigitalCanvas> getSheetCanvas(ImageProject *project, TemplateDesigner *designer);
    // The cover copied into the copy folder and opened for editing; null without a cover.
    std::unique_ptr<DigitalCanvas> editCopyOfCoverCanvas(TemplateDesigner *designer, ImageProject *project);
    // The edited copy replaces the cover canvas; true when it did.
    bool saveCopyOfCoverCanvas();
    // The cover (sheet) canvas folder copied into the emptied destination; true when it then
    // holds template.xml.
    bool copyCoverDesignToCanvas(const QString &destination) const;
    bool copySheetDesignToCanvas(const QString &destination) const;
    bool wipeCopyOfCoverCanvas();
    bool wipeBaseCoverCanvas();
    bool wipeGeneratedDesign();

    bool isTemplateLoaded() const { return m_templateLoaded; }
    DesignImageOptions &imageOptions() { return m_options; }
    const DesignImageOptions &imageOptions() const { return m_options; }
    int getCropSet() const { return m_options.getCropSet(); }
    // A value outside 0 to 3 becomes 0.
    void setCropSet(int cropSet) { m_options.setCropSet(cropSet); }

    const FolioProofCatalog *getFolioCatalog() const { return m_folioCatalog; }
    const std::vector<std::pair<QString, FolioProofCatalog::ServiceItem>> &getServices() const
    {
        return m_services;
    }
    const DesignProduct &designProduct() const { return m_product; }
    // Null when the product could not be resolved.
    const std::shared_ptr<ImageSize> &getProduct() const { return m_product.getProduct(); }
    const std::optional<ProductType> &getProductType() const { return m_product.getProductType(); }
    bool isPortfolioProduct() const { return getProductType() && getProductType()->isPortfolioProduct(); }
    bool isIndividualProduct() const { return getProductType() && getProductType()->isIndividualProduct(); }

    bool hasCover() const { return !m_coverTemplateFolder.isNull(); }
    const QString &getCopyFolder() const { return m_copyFolder; }
    const QString &getSheetTemplateFolder() const { return m_sheetTemplateFolder; }
    const QString &getCoverTemplateFolder() const { return m_coverTemplateFolder; }
    const QString &getSheetCanvasFolder() const { return m_sheetCanvasFolder; }
    const QString &getCoverCanvasFolder() const { return m_coverCanvasFolder; }
    const QImage &getSheetPicture() const { return m_sheetPicture; }
    void setSheetPicture(const QImage &picture) { m_sheetPicture = picture; }
    const QImage &getCoverPicture() const { return m_coverPicture; }
    void setCoverPicture(const QImage &picture) { m_coverPicture = picture; }

    LineStyle &getLineStyle() { return m_lineStyle; }
    const LineStyle &getLineStyle() const { return m_lineStyle; }
    TextStyle &getTextStyle() { return m_textStyle; }
    const TextStyle &getTextStyle() const { return m_textStyle; }

    // The product size x 95.
    double getOriginalWdt() const { return getTemplateWdt() * 95.0; }
    double getOriginalHgt() const { return getTemplateHgt() * 95.0; }
    double getTemplateWdt() const { return m_product.getProductSize().getWidth(); }
    double getTemplateHgt() const { return m_product.getProductSize().getHeight(); }
    // The portfolio catalogue's template resolution; none without a catalogue or resolution.
    std::optional<int> getTemplteDPI() const;
    const QString &getProductSizeXTag() const { return m_product.getProductSize().getSize(); }

private:
    FolioProofCatalog *m_folioCatalog;        // not owned
    const BasicProofCatalog *m_proofCatalog;  // not owned
    bool m_templateLoaded = false;
    DesignImageOptions m_options;
    std::vector<std::pair<QString, FolioProofCatalog::ServiceItem>> m_services;
    DesignProduct m_product;
    QString m_copyFolder;
    QString m_sheetTemplateFolder;
    QString m_coverTemplateFolder;
    QImage m_sheetPicture;
    QImage m_coverPicture;
    QString m_sheetCanvasFolder;
    QString m_coverCanvasFolder;
    LineStyle m_lineStyle;
    TextStyle m_textStyle;
};

} // namespace orvella
