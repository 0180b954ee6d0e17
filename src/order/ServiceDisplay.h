#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace orvella {

class DisplayableService;
class ImageSize;
class OrderOverlays;
class Selectable;

// What a screen that holds displayable services does for their rules: it remembers the paper
// type confirmed for the order, keeps the products of its services, and refreshes all its services
// when one toggle changed. Called on the GUI thread only.
class ServiceDisplay
{
public:
    virtual ~ServiceDisplay() = default;

    // The service last confirmed as the order's paper type on this screen, or null. Not owned: one
    // of the display's own services.
    virtual DisplayableService *getOrderMasterPaperType() const = 0;
    // The product the display keeps for the service, of the kind "image-overlay"; null where the
    // display offers no products.
    virtual std::shared_ptr<OrderOverlays> getOrderProduct(DisplayableService &service,
                                                           const QString &productKind)
        = 0;
    virtual void setOrderMasterPaperType(DisplayableService *service) = 0;
    // A size toggle of some service changed: every service of the display gets updateSize.
    virtual void updateDisplayableServiceSizes(const ImageSize &size) = 0;
    // A service toggle changed: every service of the display gets updateService.
    virtual void updateDisplayableServices() = 0;

    // The warning about print-level services that a newly chosen service overrides, for the size
    // name (null: every size). Only the order services display warns, so the others keep this
    // default of saying nothing.
    virtual void checkExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                                const QString &sizeName,
                                                                Selectable &source)
    {
        Q_UNUSED(exclusiveIds);
        Q_UNUSED(sizeName);
        Q_UNUSED(source);
    }
    // The window the rules' questions stand over: the display itself when it is a panel. The
    // default, null, leaves them without a window, as for a display that is no widget.
    virtual QWidget *dialogParent() const { return nullptr; }
    // The owner of the overlay dialog: the display when it is a window. The default, null, stands
    // for the main window, the owner for displays inside it.
    virtual QWidget *overlayOwner() const { return nullptr; }
};

} // namespace orvella
