#pragma once

#include "labupload/BuildOrderFile.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orvella {

class BasicProofCatalog;
class ImageSize;
class ProofOrder;

// The order-file builder of a loose proof order of an ordinary lab: a lab order that books every
// image of the proof order's group once per proof set at the proof size, and an order.xml of job
// type "proofs" that carries the chosen text-on-print options as order-level services.
//
// Threads: made on the GUI thread, where the lab order is booked; the build runs as
// BuildOrderFile's does. The proof order is only read, on the builder's thread, while the wizard
// that owns it waits.
class BuildProofOrderFile : public BuildOrderFile
{
public:
    // The proof order (not owned) outlives the build; the catalogue (not owned, may be null) gives
    // the frame's id.
    BuildProofOrderFile(const ProofOrder &proofOrder,
                        QWidget *owner,
                        std::shared_ptr<OrderData> orderData,
                        bool upload,
                        const BasicProofCatalog *catalog);
    ~BuildProofOrderFile() override;

    // order.xml into every part; a failed write throws std::runtime_error with the reason.
    bool addOrderDataFile() override;
    // One order-service in lab-order-services for each text-on-print option chosen.
    void addCustomProofServices(pugi::xml_document &document) const;

    // The lab order the images are booked into.
    const Order &getLabOrder() const { return *m_labOrder; }
    // Null when the proof order has no size.
    const std::shared_ptr<ImageSize> &getProofSize() const { return m_proofSize; }

private:
    void bookImages(const BasicProofCatalog *catalog);

    std::unique_ptr<Order> m_labOrder; // the base's order
    const ProofOrder &m_proofOrder;
    // Taken on the GUI thread: the group's image ids in group order.
    QStringList m_imageIds;
    std::shared_ptr<ImageSize> m_proofSize;
};

} // namespace orvella
