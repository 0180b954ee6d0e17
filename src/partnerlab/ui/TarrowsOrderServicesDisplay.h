#pragma once

#include "orderentry/OrderServicesDisplay.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace orvella {

// The partner lab's "Tarrow's Finishing Services" dialog, in place of the ordinary one in the
// order wizard's partner branch: the per-size services as a matrix of check boxes (a row per
// service, a column per print size of the lab, those not on order disabled) and below it ten
// fixed order-level options in their button groups. The selection is what the matrix holds and
// the fixed options chosen beyond their initial state.
//
// As the ordinary display: made once per wizard, modal, its state kept in the displayable
// services. GUI thread only, construction included.
class TarrowsOrderServicesDisplay : public OrderServicesDisplay
{
public:
    static constexpr int WIDTH = 900;
    static constexpr int HEIGHT = 588;

    // The fixed options' ids, in display order.
    static const QStringList &fixedServiceIds();

    // The lab and order outlive the display; not owned. A null owner stands for the main window.
    TarrowsOrderServicesDisplay(OrvelLab &lab, QWidget *owner, Order *order);

    // Every matrix service with a size chosen, in matrix order, then every fixed option chosen
    // that was not chosen when the dialog opened, in display order.
    std::vector<std::shared_ptr<DisplayableService>> getSelectedServices() const override;

    const std::vector<std::shared_ptr<DisplayableService>> &getMatrixServices() const { return m_matrixServices; }
    const std::vector<std::shared_ptr<DisplayableService>> &getFixedServices() const { return m_fixedServices; }

private:
    void tarrowsInit(QWidget *owner);
    void buildDisplay();
    QWidget *getMatrixDisplay(QWidget *parent);
    QWidget *getServicesDisplay(QWidget *parent);

    std::vector<std::shared_ptr<DisplayableService>> m_matrixServices;
    std::vector<std::shared_ptr<DisplayableService>> m_fixedServices;
};

} // namespace orvella
