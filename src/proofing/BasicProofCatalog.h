#pragma once

#include "proofing/Catalog.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pugi {
class xml_document;
}

namespace orvella {

// The lab's proof catalogue (proof_info.xml): the proof print sizes and digital frames it offers
// for loose proofs and the ids of its file-name, studio-logo and watermark services. Elements are
// found by name anywhere in the document. A proof size or frame that lacks one of its values, or
// whose width or height is not a number, is not offered.
//
// Read-only once made; any thread may read it.
class BasicProofCatalog : public Catalog
{
public:
    struct DigitalFrame
    {
        QString description;
        QString id;
    };

    struct ProofSize
    {
        QString description;
        double width = 0.0;
        double height = 0.0;
        QString id;
        QString note; // null when the size has no note
    };

    // The document parsed from the manager's archive; owned.
    BasicProofCatalog(CatalogManager &manager, std::unique_ptr<pugi::xml_document> document);
    ~BasicProofCatalog() override;

    const pugi::xml_document *getDocument() const { return m_document.get(); }

    // In document order; none when the document has none.
    std::optional<std::vector<ProofSize>> getProofSizes() const;
    std::optional<std::vector<DigitalFrame>> getDigitalFrames() const;
    // The id of the first frame of that description; null when there is none.
    QString getDigitalFrameID(const QString &description) const;
    // The text of the first such element; null when it is absent or empty.
    QString getFileNameId() const;
    QString getStudioLogoId() const;
    QString getWatermarkId() const;

private:
    QString firstText(const char *element) const;

    std::unique_ptr<pugi::xml_document> m_document;
};

} // namespace orvella
