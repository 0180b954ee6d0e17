#pragma once

#include "base/IoResult.h"
#include "labupload/BuildOrderFile.h"
#include "partnerlab/TarrowsUtils.h"

#include <memory>

namespace orvella {

class ProofOrder;
class TarrowsOrderData;

// The order builder of the partner lab: the base builder's worker, progress, folders, image
// collection and cancellation, with the partner's order file 1234567.ini in place of order.xml,
// the partner's account check and order ids before anything is written, and, for an upload,
// plain files in the order folder instead of zip parts (the partner uploader sends them one by
// one). A build on media zips the images and the order file into every part as usual.
//
// Threads: as the base builder's; the login prompt and the account-number question are shown on
// the GUI thread while the worker waits.
class BuildTarrowsOrderFile : public BuildOrderFile
{
public:
    BuildTarrowsOrderFile(bool upload, std::shared_ptr<TarrowsOrderData> orderData, QWidget *owner, Order *order);

    using BuildOrderFile::askForPassword;

    bool addOrderDataFile() override;
    bool addOutputStreams(const QString &orderFile) override;
    bool checkLabLogin() override;
    bool copyAndZipFileToAllOrders(const QString &file) override;
    bool copyAndZipImage(const std::shared_ptr<ImageData> &image) override;
    bool copyAndZipImage(const QString &file) override;
    bool logIntoLab() override;

    // The lab login prompt with the account-number row, prefilled with the account number; the
    // answers are stored as the base builder stores them, the account number always. False when
    // the prompt was left or could not be shown.
    bool askForPassword(const std::shared_ptr<OrvelLab> &lab,
                        QString &accountNumber,
                        QString &password,
                        const QString &message);
    // The partner's ids for this account number; none when the partner refuses it. A failed
    // request is the failure.
    virtual IoResult<TarrowsUtils::UniqueIds> getTarrowsUniqueID(const QString &accountNumber);
    // Asks the partner for the order's ids (the account number asked again while refused) and
    // keeps them in the order data; false when the person gives up. A failed request throws.
    bool setTarrowsID();

    // The stored name of an image file: its name, with ".jpg" when it has no ".".
    static QString storedFileName(const QString &name);

protected:
    // The one image file into the order folder (upload) or the current part (media).
    bool storeFile(const QString &source, const QString &name);
    // The order file written, then zipped into every part and deleted (media) or left (upload).
    bool placeOrderFile(const QString &iniFile);
    QString iniFilePath() const;

    std::shared_ptr<TarrowsOrderData> m_tarrowsData;
};

// The same for a proof order of the proofing wizard: the images are the proof order's, the order
// file is the proof-order INI and the ids come from the partner's proof-order page.
class BuildTarrowsProofOrderFile : public BuildTarrowsOrderFile
{
public:
    // proofOrder is not owned and must outlive the build. Made on the GUI thread: the images are
    // those of the proof order's group when it has one, else its stored list.
    BuildTarrowsProofOrderFile(bool upload,
                               std::shared_ptr<TarrowsOrderData> orderData,
                               QWidget *owner,
                               const ProofOrder *proofOrder);
    ~BuildTarrowsProofOrderFile() override;

    bool addOrderDataFile() override;
    OrganizedOrderData getOrganizedOrderData() override;
    IoResult<TarrowsUtils::UniqueIds> getTarrowsUniqueID(const QString &accountNumber) override;

private:
    BuildTarrowsProofOrderFile(bool upload,
                               std::shared_ptr<TarrowsOrderData> orderData,
                               QWidget *owner,
                               const ProofOrder *proofOrder,
                               std::unique_ptr<Order> order);

    std::unique_ptr<Order> m_labOrder; // the base's order, empty: the proof order lists the images
    const ProofOrder *m_proofOrder;
    QStringList m_imageNames;
};

} // namespace orvella
