#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orvella {

class CropSet;
class ImageData;
class ImageProject;
class ImageSize;
class ProofOrder;
class TarrowsOrderData;

// The partner lab's description of a proof order, 1234567.ini: the customer, the partner ids, the
// drop-ship address and the proof-book options, then one FrameInfo section per proof image.
//
// Lines end in CR LF, text is UTF-8, doubles use the program's one formatter; the file is written
// whole through a SaveFile, so a failed write leaves none. Made and used on the proof builder's
// worker while the wizard waits; the proof order is only read, except that an image with no crop
// mask of its own gets a default one.
class TarrowsProofIniFile
{
public:
    // The project is the open one (AppState) when none is given; neither it nor the proof order is
    // owned, and both must outlive the writer.
    TarrowsProofIniFile(const QString &iniFile,
                        const ProofOrder *proofOrder,
                        std::shared_ptr<const TarrowsOrderData> orderData,
                        ImageProject *project = nullptr);

    // The header and the frame sections into the file; the failure names what went wrong (an
    // image the project does not know, a file that could not be written) and leaves no file.
    IoStatus buildINI();

    // The first crop mask of the image that is not a composite's; a new default one, added to
    // the image, when there is none.
    static std::shared_ptr<CropSet> getCropSet(ImageData &image);
    // The lab's print size of the order's "<width>x<height>" size text; none for another text.
    void setOrderSize();
    // The names of the images, in order; the proof order's stored list until set.
    void setImageNames(const QStringList &names) { m_imageNames = names; }
    const std::shared_ptr<ImageSize> &getOrderSize() const { return m_orderSize; }

private:
    void writeInIHeader();
    IoStatus writeOrders();
    void key(const QString &name, const QString &value);
    void line(const QString &text);

    QString m_iniFile;
    const ProofOrder *m_proofOrder;
    std::shared_ptr<const TarrowsOrderData> m_orderData;
    ImageProject *m_project;
    std::shared_ptr<ImageSize> m_orderSize;
    QString m_coverImageName = QStringLiteral("NO-Cover-Image");
    QStringList m_imageNames;
    QString m_text;
};

} // namespace orvella
