// Finish and what follows it: the hand-over to the order-file builder, the wait for it, the
// upload once the order file is ready, and the close step.

#include "orderentry/CreateOrder.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "framework/MessageParent.h"
#include "lab/OrvelLab.h"
#include "labupload/UploadOrder.h"
#include "labupload/ui/OrderBuildWait.h"
#include "orderentry/OrderLevelServicesOnlyDisplay.h"
#include "partnerlab/BuildTarrowsOrderFile.h"
#include "partnerlab/TarrowsOrderData.h"
#include "partnerlab/UploadTarrowsOrder.h"
#include "partnerlab/ui/TarrowsOrderServicesDisplay.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace orvella {

void CreateOrder::createOrder()
{
    // What a cancelled or failed earlier Finish changed goes back before this one asks again.
    putBackSwitches();
    PreferencesFile::saveSystemPreferences();

    m_mapUserSelections.insert(QStringLiteral("file-size"), m_partSizeField->text());
    m_mapUserSelections.insert(QStringLiteral("upload"),
                               m_upload ? QStringLiteral("true") : QStringLiteral("false"));
    m_orderData->setOrderSelectionsMap(m_mapUserSelections);
    buildServicesDisplays();
    m_orderData->setSelectedServices(getSelectedOrderServices());
    if (m_partnerData)
        m_partnerData->setPartnerServices(m_servicesDisplay->getSelectedServices());

    showSendToQuillEx();
    showVelmoraLowResOrder();

    const std::shared_ptr<BuildOrderFile> builder
        = m_partnerData ? std::make_shared<BuildTarrowsOrderFile>(m_upload, m_partnerData, this, m_order)
                        : std::make_shared<BuildOrderFile>(m_upload, m_orderData, this, m_order);
    builder->addUploadListener(this);
    m_builder = builder;
    // The wait holds the builder itself: the wizard may be gone before the build ends.
    std::make_shared<OrderBuildWait>(
        this,
        QStringLiteral("Could Not Create Order!"),
        [builder] {
            builder->start();
            builder->get();
        },
        [builder] { return builder->getOrderCanceled(); },
        [this] { close(); })
        ->start();
}

void CreateOrder::orderFileReadyForUpload(const QString &orderFile, const std::shared_ptr<OrderData> &)
{
    QPointer<CreateOrder> wizard(this);
    UiUtils::invokeAndWait([wizard, orderFile] {
        if (!wizard)
            return;
        wizard->hide();
        wizard->startUploadOrder(orderFile);
        wizard->close();
    });
}

bool CreateOrder::putBackSwitches()
{
    bool changed = false;
    if (m_quillExSwitch) {
        StudioPreferences::setOutputToQuillEx(true);
        m_quillExSwitch = false;
        changed = true;
    }
    if (m_lowResSwitch) {
        StudioPreferences::setWorkingWithLowRes(!StudioPreferences::getWorkingWithLowRes());
        m_lowResSwitch = false;
        changed = true;
    }
    return changed;
}

void CreateOrder::close()
{
    if (putBackSwitches())
        PreferencesFile::saveSystemPreferences();
    dispose();
}

// ---- The peers' dialogs and workers --------------------------------------------------------

void CreateOrder::buildServicesDisplays()
{
    if (m_servicesBuilt)
        return;
    m_servicesBuilt = true;
    if (m_partnerData)
        m_servicesDisplay = std::make_unique<TarrowsOrderServicesDisplay>(*m_lab, this, m_order);
    else
        m_servicesDisplay = std::make_unique<OrderServicesDisplay>(*m_lab, this, m_order);
    m_servicesDisplay->addServicesSelectedListener(this);
    if (m_lab->getShowOrderServicesInternal())
        m_orderLevelDisplay = new OrderLevelServicesOnlyDisplay(*m_lab, this, m_order);
}

QWidget *CreateOrder::buildOrderLevelServicesPanel()
{
    buildServicesDisplays();
    return m_orderLevelDisplay;
}

void CreateOrder::showOrderServicesDisplay()
{
    m_servicesDisplay->setVisible(true);
}

std::vector<OrderData::SelectedService> CreateOrder::getSelectedOrderServices() const
{
    // A service chosen for some sizes only counts as chosen too.
    const std::vector<std::shared_ptr<DisplayableService>> chosen
        = m_orderLevelPanel ? m_orderLevelDisplay->getSelectedServices()
                            : m_servicesDisplay->getSelectedServices();
    std::vector<OrderData::SelectedService> selected;
    selected.reserve(chosen.size());
    for (const std::shared_ptr<DisplayableService> &service : chosen)
        selected.push_back(OrderData::snapshot(*service));
    return selected;
}

void CreateOrder::buildDropShip()
{
    m_dropShip = std::make_unique<DropShip>(this, true, *m_orderData);
    m_dropShip->addDropShipChangeListener(this);
}

void CreateOrder::showDropShip()
{
    m_dropShip->setVisible(true);
}

void CreateOrder::startUploadOrder(const QString &orderFile)
{
    // The upload keeps itself alive until it has ended; the wizard closes right after this. The
    // partner's builder leaves plain files in the folder of the part's name.
    if (m_partnerData)
        std::make_shared<UploadTarrowsOrder>(m_lab,
                                             windowForMessages(m_main.messages),
                                             QFileInfo(orderFile).absolutePath(),
                                             m_partnerData,
                                             m_order)
            ->start();
    else
        std::make_shared<UploadOrder>(m_lab, windowForMessages(m_main.messages), orderFile)->start();
}

} // namespace orvella
