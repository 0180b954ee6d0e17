#include "proofing/FolioOrder.h"

#include "base/AppState.h"
#include "base/ZipPartWriter.h"
#include "lab/OrvelLab.h"

#include <QFileInfo>

namespace orvella {

FolioOrder::FolioOrder(qint64 orderNumber,
                       const QString &layoutName,
                       int orderMethod,
                       DigitalProject *project)
    : SystemOrder(QStringLiteral("proof"), orderNumber, layoutName)
    , m_project(project)
    , m_lab(AppState::getLab())
    , m_orderMethod(orderMethod)
{}

FolioOrder::~FolioOrder() = default;

bool FolioOrder::populateMaximumImageLayerSizesMap(TaskbarListener &, ProofLayout &, ProofDesign &)
{
    return false;
}

bool FolioOrder::loadOrderArchive(ProofLayout &)
{
    return false;
}

bool FolioOrder::copyComponentToOrder(TaskbarListener &, ProofLayout &, const std::shared_ptr<ImageData> &)
{
    return false;
}

void FolioOrder::copyCompositeToOrder(TaskbarListener &,
                                      ProofLayout &,
                                      const QString &,
                                      const pugi::xml_node &)
{}

bool FolioOrder::sealOrderArchive(TaskbarListener &, ProofLayout &, ProofDesign &)
{
    return false;
}

void FolioOrder::wipeOrderArchive() {}

QString FolioOrder::getOrderPath(const ProofLayout &)
{
    return m_orderFolder;
}

bool FolioOrder::isImageToBeReduced(const ImageData &) const
{
    return false;
}

qint64 FolioOrder::orderArchiveSize() const
{
    return m_partFiles.isEmpty() ? 0 : QFileInfo(m_partFiles.constLast()).size();
}

QString FolioOrder::getCurrentPart() const
{
    return m_partFiles.isEmpty() ? QString() : m_partFiles.constLast();
}

std::optional<double> FolioOrder::getImageScale(const QString &imageIden) const
{
    const auto found = m_imageScale.constFind(imageIden);
    if (found == m_imageScale.constEnd())
        return std::nullopt;
    return *found;
}

bool FolioOrder::makeOrderArchive(ZipPartWriter &, ProofLayout &, ProofDesign &)
{
    return false;
}

void FolioOrder::writeMetadata(ProofLayout &, ProofDesign &, MetadataWriter &) {}

bool FolioOrder::copyFileIntoOrderFile(TaskbarListener &, const QString &, const QString &)
{
    return false;
}

bool FolioOrder::makeRoomFor(ProofLayout &, const QString &)
{
    return false;
}

} // namespace orvella
