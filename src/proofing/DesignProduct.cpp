/*
 * Settles which print size an ordered product has by asking two sources in turn, the current lab
 * and then the proof catalogue, and stops at the first that knows the identifier.
 */
#include "proofing/DesignProduct.h"

#include "base/AppState.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "proofing/BasicProofCatalog.h"

namespace orvella {

void DesignProduct::resolveProduct(const QString &iden, const BasicProofCatalog *proofCatalog)
{
    m_productIden = iden;
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    // Assigned even when the lab has no match, so the size of an earlier identifier is dropped
    // before any early return.
    m_product = lab ? lab->getImageSize(iden) : nullptr;
    if (m_product || !proofCatalog)
        return;
    const std::optional<std::vector<BasicProofCatalog::ProofSize>> sizes = proofCatalog->getProofSizes();
    if (!sizes)
        return;
    for (const BasicProofCatalog::ProofSize &size : *sizes) {
        if (size.id != iden)
            continue;
        // Built anew on each call, so resolving the same identifier twice gives two distinct
        // objects.
        m_product = std::make_shared<ImageSize>(size.width,
                                                size.height,
                                                0.0,
                                                size.description,
                                                1,
                                                size.id,
                                                true,
                                                QStringLiteral("Standard Products"));
        return;
    }
}

} // namespace orvella
