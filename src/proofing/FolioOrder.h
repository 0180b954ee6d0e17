#pragma once

#include "proofing/SystemOrder.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

namespace orvella {

class StudioProject;
class ImageData;
class MetadataWriter;
class OrvelLab;
class ProofDesign;
class ProofLayout;
class TaskbarListener;
class ZipPartWriter;

// One portfolio order for the lab: the layout's images and generated prints copied into zip parts
// of at most the layout's part size, each part holding the order document order.xml. The portfolio
// generator makes it and drives it step by step (populateMaximumImageLayerSizesMap,
// loadOrderArchive, copyComponentToOrder / copyCompositeToOrder for each entry of the layout's image
// map, sealOrderArchive, and wipeOrderArchive after a failure); the parts are then left in the
// chosen folder or uploaded (DigitalUpload).
//
// An image file is stored once per order, in the part that got it first. The order folder is the
// owner's only (0700), every part file too (0600): order.xml carries the lab password, and neither
// the document nor the password ever reaches a log.
//
// Threads: one thread at a time, the generator's.
class FolioOrder : public SystemOrder
{
public:
    // orderNumber: the orders the layout had already; orderMethod: the layout's order method
    // (DigitalLayout::ORDER_METHOD_SEND or ..._FILES). The project is not owned and must outlive the
    // order. The lab is AppState's current lab, taken now.
    FolioOrder(qint64 orderNumber, const QString &layoutName, int orderMethod, StudioProject *project);
    ~FolioOrder() override;
    FolioOrder(const FolioOrder &) = delete;
    FolioOrder &operator=(const FolioOrder &) = delete;

    // The largest ratio of needed to available pixels of every image the layout's composites use;
    // true to go on.
    bool
    populateMaximumImageLayerSizesMap(TaskbarListener &listener, ProofLayout &layout, ProofDesign &design);
    // Opens the next part; true when it is open.
    bool loadOrderArchive(ProofLayout &layout);
    // The image's file (located, fetched, turned back or reduced first where needed) into the
    // order; the listener's continueProcessing afterwards.
    bool copyComponentToOrder(TaskbarListener &listener,
                              ProofLayout &layout,
                              const std::shared_ptr<ImageData> &image);
    // Every file the composite's template document needs into the order; nothing for a missing
    // document or a composite already stored. A missing file ends the order with its message.
    void copyCompositeToOrder(TaskbarListener &listener,
                              ProofLayout &layout,
                              const QString &compositeName,
                              const pugi::xml_node &document);
    // order.xml into every part, then every part closed; the listener's continueProcessing
    // afterwards.
    bool sealOrderArchive(TaskbarListener &listener, ProofLayout &layout, ProofDesign &design);
    // Every part closed and deleted, and the order folder with them.
    void wipeOrderArchive();

    // The order folder, made once and then reused; null when it cannot be made.
    QString getOrderPath(const ProofLayout &layout);
    bool isImageToBeReduced(const ImageData &image) const;
    // The current part file's length; 0 without one.
    qint64 orderArchiveSize() const;
    // The current part file; null before the first part.
    QString getCurrentPart() const;
    // Every part file in part order.
    const QStringList &getPartFiles() const { return m_partFiles; }
    // The largest resolution ratio of the image identifier; none when it was not measured.
    std::optional<double> getImageScale(const QString &imageIden) const;
    // The message of the failure that ended the order; null while none did.
    const QString &getFailure() const { return m_failure; }

protected:
    // order.xml into the part; true when written.
    bool makeOrderArchive(ZipPartWriter &part, ProofLayout &layout, ProofDesign &design);
    void writeMetadata(ProofLayout &layout, ProofDesign &design, MetadataWriter &writer);

private:
    // The file into the current part under the entry name, unless that name is stored already.
    bool copyFileIntoOrderFile(TaskbarListener &listener, const QString &file, const QString &entryName);
    // Opens a new part first when the file would take the current one to the part size.
    bool makeRoomFor(ProofLayout &layout, const QString &file);

    StudioProject *const m_project; // not owned
    std::shared_ptr<const OrvelLab> m_lab;
    const int m_orderMethod;
    QHash<QString, qint64> m_storedFiles; // entry name to the 1-based part that holds it
    QStringList m_partFiles;
    std::vector<std::unique_ptr<ZipPartWriter>> m_partZips;
    qint64 m_partIndex = -1;
    QHash<QString, double> m_imageScale;
    QString m_orderFolder; // null until made
    QString m_failure;
};

} // namespace orvella
