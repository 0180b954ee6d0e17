#pragma once

#include "base/IoResult.h"
#include "base/metadata/MetadataReader.h"
#include "proofing/DigitalGroupSet.h"
#include "proofing/DigitalLayout.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace pugi {
class xml_document;
}

namespace orvella {

class CropSet;
class FolioTemplate;
class ImageData;
class ImageGroup;
class ImageProject;
class ImageSize;
class MetadataWriter;
class ProofDesign;
class SystemOrder;

// A proof portfolio: one portfolio design applied to an ordered set of the project's image
// groups, with what the generator registers (the images it placed and the canvases it made), the
// page count, working copies of the design's sheet and cover canvases with their thumbnails, the
// studio's contact and drop-ship details (kept in memory only, for the order) and the orders
// placed. Stored as a portfolio folder in the project's "layouts" folder: digital-layout.xml and
// the design's canvases as "<design iden>.sheet" and ".cover".
//
// The generated canvases live in the portfolio's own work folder (PortfolioWorkFolder), so that
// deleting them never reaches another portfolio's folder; its crop comes from PortfolioCrop.
//
// No locks: the wizard (GUI thread) and the generator thread use a portfolio one task at a time;
// the group set and its tree model change only on the GUI thread.
class ProofLayout : public DigitalLayout
{
public:
    static constexpr int LOAD_PASSED = 0;
    static constexpr int LOAD_GROUP_MISSING = 2;
    static constexpr int LOAD_ORDER_UNREAD = 3;

    // What the generator recorded for a canvas: its document, or an image record.
    using CompositeValue = std::variant<std::shared_ptr<const pugi::xml_document>, std::shared_ptr<ImageData>>;
    struct CompositeEntry
    {
        QString name;
        CompositeValue value;
        bool rotate = false;
    };

    // Reads digital-layout.xml into its portfolio, looking the groups up in the project.
    class FolioLayoutReader : public MetadataReader
    {
    public:
        FolioLayoutReader(ProofLayout &layout, ImageProject *project); // neither owned

        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

        void loadLayoutItem(const AttributeList &attributes);
        void loadDesignItem(const QString &name, const AttributeList &attributes);
        void loadLayoutGroupList();
        void loadLayoutGroupItem(const AttributeList &attributes);
        void loadLayoutOrderList();
        void loadLayoutOrderItem(const AttributeList &attributes);
        void setLayoutLoadGroupFailCode();
        void setLayoutLoadOrderFailCode();

    private:
        ProofLayout &m_layout;
        ImageProject *m_project;
        std::shared_ptr<SystemOrder> m_currentOrder;
        bool m_groupWarned = false;
    };

    // A new portfolio of that name over the design, which the designer tool made; the project is
    // not owned and may be null.
    ProofLayout(ImageProject *project, std::shared_ptr<ProofDesign> design, const QString &name);
    ~ProofLayout() override;

    // Reads the folder's digital-layout.xml. Fails with the folder's path when the file is
    // missing, and with "cannot be read" when it cannot be read (the reader's load status -1).
    IoStatus openLayout(ImageProject *project, const QString &portfolioFolder, const QString &canvasFolder);
    bool saveLayout(const QString &folder) override;
    void writeMetadata(MetadataWriter &writer) const;

    // The design takes the template and the canvases are prepared.
    bool loadDesign(const FolioTemplate &folio);
    // Copies the design's sheet (and cover) canvases into "layout.<iden>.sheet" (".cover") of the
    // canvas path and reads their thumbnails; true when all of it worked.
    bool loadDesign();

    // Counted even when the group is in the portfolio already.
    void addLayoutGroup(const std::shared_ptr<ImageGroup> &group);
    void rmvLayoutGroup(const std::shared_ptr<ImageGroup> &group);
    // At least one image and no composite among them.
    static bool groupIsValid(const ImageGroup &group);
    const std::vector<std::shared_ptr<ImageGroup>> &getGroups() const { return m_groups.getGroups(); }
    int getGroupSetCnt() const { return m_groups.size(); }
    // The tree of the wizard's portfolio tree: the groups, then their images.
    DigitalGroupSet::GroupListModel &getTreeModel() { return m_groups.getModel(); }
    void fireTreeStructureChanged() { m_groups.getModel().fireTreeStructureChanged(); }

    void addComponentImage(const QString &iden, const std::shared_ptr<ImageData> &image);
    int getComponentImageCnt() const { return int(m_componentImages.size()); }
    void addCompositeImage(const QString &name, const CompositeValue &composite, bool rotate);
    // The recorded canvases, name and value (with the rotate flag), in the order they were added.
    const std::vector<CompositeEntry> &getKeyImageIterator() const { return m_composites; }
    // None for a name never recorded.
    std::optional<bool> getCompositeRotate(const QString &name) const;
    // The identifiers of the recorded image records.
    QStringList getImageList() const;
    bool isLayoutCreated() const { return !m_composites.empty(); }
    bool isLayoutValid() const;
    bool isPreparedForLayout() const { return m_compositeImageCnt > 0; }

    int getComponentProofCnt() const { return m_componentProofCnt; }
    int getCompositeImageCnt() const { return m_compositeImageCnt; }
    void updateImageCnt();
    void updateCropSet();
    const std::shared_ptr<CropSet> &getCropSet() const { return m_cropSet; }
    int getLoadCode() const { return m_loadCode; }
    bool hasLayoutPassCode() const { return m_loadCode == LOAD_PASSED; }

    std::shared_ptr<ImageSize> getFolioProduct() const;
    ProofDesign *folioDesign() const;

    // template.xml of that canvas in the work folder when it exists, else null.
    QString getLayoutFile(const QString &canvasName) const;
    // Deletes the recorded canvases' entries from the work folder, nothing outside it; the maps
    // stay. True when every deletion succeeded.
    bool dropLayout() override;
    bool wipeGeneratedLayout() { return dropLayout(); }

    const QImage &getSheetCanvasNail() const { return m_sheetThumbnail; }
    const QImage &getCoverCanvasNail() const { return m_coverThumbnail; }
    // The sheet (cover) canvas folder's thumb.jpg, or a bare "thumb.jpg" before loadDesign made
    // that folder.
    QString getSheetCanvasPictPath() const;
    QString getCoverCanvasPictPath() const;
    // Written as JPEG of quality 0.95 to the path; the image becomes the thumbnail.
    bool setSheetCanvasPict(const QImage &picture);
    bool setCoverCanvasPict(const QImage &picture);
    // Null on failure (reason logged).
    static QImage loadCanvasPict(const QString &file);

    // Missing values leave the five studio texts and the notes as they are.
    const QString &getStudioAccountIden() const { return m_studioAccountIden; }
    void setStudioAccountIden(const QString &value);
    const QString &getStudioOrderNumber() const { return m_studioOrderNumber; }
    void setStudioOrderNumber(const QString &value);
    const QString &getStudioContactName() const { return m_studioContactName; }
    void setStudioContactName(const QString &value);
    const QString &getStudioContactPhone() const { return m_studioContactPhone; }
    void setStudioContactPhone(const QString &value);
    const QString &getStudioContactEmail() const { return m_studioContactEmail; }
    void setStudioContactEmail(const QString &value);
    const QString &getNotesToLab() const { return m_notesToLab; }
    void setNotesToLab(const QString &value);
    const QString &getShipToName() const { return m_shipToName; }
    void setShipToName(const QString &value) { m_shipToName = value; }
    const QString &getShipToAddress1() const { return m_shipToAddress1; }
    void setShipToAddress1(const QString &value) { m_shipToAddress1 = value; }
    const QString &getShipToAddress2() const { return m_shipToAddress2; }
    void setShipToAddress2(const QString &value) { m_shipToAddress2 = value; }
    const QString &getShipToCity() const { return m_shipToCity; }
    void setShipToCity(const QString &value) { m_shipToCity = value; }
    const QString &getShipToState() const { return m_shipToState; }
    void setShipToState(const QString &value) { m_shipToState = value; }
    const QString &getShipToZip() const { return m_shipToZip; }
    void setShipToZip(const QString &value) { m_shipToZip = value; }

private:
    void construct(ImageProject *project);

    ImageProject *m_project; // not owned
    std::vector<std::pair<QString, std::shared_ptr<ImageData>>> m_componentImages;
    QHash<QString, size_t> m_componentIndex;
    std::vector<CompositeEntry> m_composites;
    QHash<QString, size_t> m_compositeIndex;
    DigitalGroupSet m_groups;
    int m_componentProofCnt = 0;
    int m_compositeImageCnt = 0;
    QString m_sheetCanvasFolder;
    QString m_coverCanvasFolder;
    QImage m_sheetThumbnail;
    QImage m_coverThumbnail;
    int m_loadCode = LOAD_PASSED;
    QString m_studioAccountIden;
    QString m_studioOrderNumber;
    QString m_studioContactName;
    QString m_studioContactPhone;
    QString m_studioContactEmail;
    QString m_notesToLab;
    QString m_shipToName;
    QString m_shipToAddress1;
    QString m_shipToAddress2;
    QString m_shipToCity;
    QString m_shipToState;
    QString m_shipToZip;
    std::shared_ptr<CropSet> m_cropSet;
};

} // namespace orvella
