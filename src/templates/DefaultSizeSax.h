#pragma once

#include "base/metadata/MetadataReader.h"

#include <memory>

namespace orvella {

class ImageProject;
class ImageSize;

// Reads the default print size a template names: the text of its template.xml's last
// DefaultPrintSize element.
class DefaultSizeSax : public MetadataReader
{
public:
    // The print size of the project's lab whose id the folder's template.xml names; none when the
    // file is missing (a console line names the folder), names none or the lab has no such size.
    static std::shared_ptr<ImageSize> getDefaultPrintSize(const ImageProject &project, const QString &templateFolder);

    void handleNodeTop(const QString &, const AttributeList &) override {}
    void handleNodeEnd(const QString &name, const QString &text) override;

    const QString &getSizeId() const { return m_sizeId; }

private:
    QString m_sizeId;
};

} // namespace orvella
