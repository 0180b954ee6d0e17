#pragma once

#include "base/PlainText.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella {

class DisplayableService;
class ImageSize;
class Service;

// The order header the Create Lab Order wizard fills and the order-file builder hands to
// Order::getLabOrderXml: the wizard's selections ("Notes", "Order ID", ...), the chosen
// order-level services with the sizes chosen for each, the drop-ship address, the largest order
// file part and the image keys of each part. Plain values only: the selected services are copied
// out of the wizard's toggles, so the builder's worker never reads a screen.
//
// Not locked: filled on the GUI thread, then handed to the builder's worker.
class OrderData
{
public:
    // One chosen order-level service and the lab's print sizes chosen for it.
    struct SelectedService
    {
        std::shared_ptr<const Service> service;
        std::vector<std::shared_ptr<ImageSize>> sizes;
    };

    // The default largest part, in units of 1,024,000 bytes.
    static constexpr qint64 DEFAULT_MAX_ORDER_FILE_SIZE = 700;

    OrderData() = default;
    explicit OrderData(const QMap<QString, QString> &selections);

    // What a toggle of the order screens holds now: its service and its selected sizes.
    static SelectedService snapshot(const DisplayableService &toggle);
    // The selected toggles, each as a snapshot.
    static std::vector<SelectedService>
    snapshotSelected(const std::vector<std::shared_ptr<DisplayableService>> &toggles);

    const QMap<QString, QString> &getOrderSelectionsMap() const { return m_selections; }
    void setOrderSelectionsMap(const QMap<QString, QString> &selections) { m_selections = selections; }

    const std::vector<SelectedService> &getSelectedServices() const { return m_selectedServices; }
    void setSelectedServices(std::vector<SelectedService> services)
    {
        m_selectedServices = std::move(services);
    }

    qint64 getMaxOrderFileSize() const { return m_maxOrderFileSize; }
    void setMaxOrderFileSize(qint64 size) { m_maxOrderFileSize = size; }

    bool getDropShip() const { return m_dropShip; }
    void setDropShip(bool dropShip) { m_dropShip = dropShip; }
    // Each getter gives an empty text for a missing value.
    QString getDropShipName() const { return orEmpty(m_dropShipName); }
    void setDropShipName(const QString &value) { m_dropShipName = value; }
    QString getDropShipAddress() const { return orEmpty(m_dropShipAddress); }
    void setDropShipAddress(const QString &value) { m_dropShipAddress = value; }
    QString getDropShipAddress2() const { return orEmpty(m_dropShipAddress2); }
    void setDropShipAddress2(const QString &value) { m_dropShipAddress2 = value; }
    QString getDropShipCity() const { return orEmpty(m_dropShipCity); }
    void setDropShipCity(const QString &value) { m_dropShipCity = value; }
    QString getDropShipState() const { return orEmpty(m_dropShipState); }
    void setDropShipState(const QString &value) { m_dropShipState = value; }
    QString getDropShipZip() const { return orEmpty(m_dropShipZip); }
    void setDropShipZip(const QString &value) { m_dropShipZip = value; }
    QString getDropShipService() const { return orEmpty(m_dropShipService); }
    void setDropShipService(const QString &value) { m_dropShipService = value; }
    // The invoice file attached to a drop-ship order; null when none.
    const QString &getDropShipInvoice() const { return m_dropShipInvoice; }
    void setDropShipInvoice(const QString &file) { m_dropShipInvoice = file; }

    // The selections' "Notes" entry, which replaces the stored notes at every call; empty when
    // there is none.
    QString getNotesToLab();
    void setNotesToLab(const QString &notes) { m_notesToLab = notes; }

    // One list of image keys per order-file part, in part order.
    const std::vector<QStringList> &getOrderFileImageList() const { return m_orderFileImageLists; }
    void addOrderFileImageList(const QStringList &keys) { m_orderFileImageLists.push_back(keys); }
    void clearOrderFileImageList() { m_orderFileImageLists.clear(); }
    int getNumberOfOrderFileImageLists() const { return static_cast<int>(m_orderFileImageLists.size()); }

private:
    QMap<QString, QString> m_selections;
    std::vector<SelectedService> m_selectedServices;
    qint64 m_maxOrderFileSize = DEFAULT_MAX_ORDER_FILE_SIZE;
    bool m_dropShip = false;
    QString m_dropShipName;
    QString m_dropShipAddress;
    QString m_dropShipAddress2;
    QString m_dropShipCity;
    QString m_dropShipState;
    QString m_dropShipZip;
    QString m_dropShipService;
    QString m_dropShipInvoice;
    QString m_notesToLab;
    std::vector<QStringList> m_orderFileImageLists;
};

} // namespace orvella
