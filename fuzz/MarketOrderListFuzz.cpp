#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A downloaded market-order-list.xml read into the order manager's list against a lab and no local
// project, then every place of the list walked as the window walks it. A list that fails to read
// must stay as it was: empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const std::shared_ptr<OrvelLab> lab = fuzz::FuzzProject::newLab();
    AppState::setLab(lab, lab->getLabID(), lab->getLabName());
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("market-order-list.xml"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    MarketOrderList list(nullptr, lab);
    const bool read = list.loadMarketOrderList(file);
    if (!read && list.getSize() != 0)
        fuzz::FuzzProcess::fail(QStringLiteral("a list that did not read changed"));
    for (int index = -1; index <= list.getSize(); ++index) {
        const MarketOrderList::Element element = list.getElementAt(index);
        if (element.order) {
            (void)element.order->getOrderName();
            (void)element.order->getStatusMessage();
            (void)element.order->getOrderTotalDue();
            for (const auto &prints : element.order->getPrintList())
                for (const MarketOrder::OrderPrint &print : prints)
                    (void)print.hasServices();
        }
    }
    AppState::resetForTests();
    fuzz::FuzzProcess::settle();
    return 0;
}
