#pragma once

#include "base/CallbackList.h"
#include "order/Selectable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class DisplayableServiceSize;
class ImageSize;
class Order;
class OrderOverlays;
class Service;
class ServiceDisplay;
class ServiceToggleGroup;

// One lab service as the order screens offer it: its toggle (on, enabled, drawn in the disabled
// colour), the print sizes it may be chosen for (one DisplayableServiceSize each), the services
// it excludes and the rules that tie them together. The toggle's state is kept here, not in a
// widget, so the order workers can read what the photographer chose and the rules run without a
// screen; a button on the screen is only a view of it (ServiceToggleBinder), told of every change
// through the change listeners.
//
// A click enters as actionPerformed with the state the person gave the toggle; setSelected is a
// change made by the program, which runs no rule. The only order field written here is the
// order's master paper type, when the photographer confirms a paper type.
//
// Made in a shared pointer (Service::getDisplayableService) and set up on one thread before it is
// shared (setupSizes, addImageSize, removeImageSize, setupMutuallyExclusiveServices). Afterwards
// everything runs on the GUI thread, except isSelected, which may be read from any thread: the
// flag is atomic, so a reader sees every toggle's last state, though not one snapshot of all.
class DisplayableService : public Selectable, public std::enable_shared_from_this<DisplayableService>
{
public:
    using ById = QHash<QString, std::shared_ptr<DisplayableService>>;

    // The action of an overlay service and the product kind it orders.
    static constexpr char SHOW_OVERLAY[] = "show-overlay";
    static constexpr char IMAGE_OVERLAY[] = "image-overlay";

    // The display holds this service and answers its rules; not owned, and null where a screen
    // has none. The order is the one being edited; not owned, and null where a screen edits none.
    DisplayableService(std::shared_ptr<const Service> service, ServiceDisplay *display, Order *order);
    ~DisplayableService() override;

    DisplayableService(const DisplayableService &) = delete;
    DisplayableService &operator=(const DisplayableService &) = delete;

    const std::shared_ptr<const Service> &getService() const { return m_service; }
    ServiceDisplay *getDisplay() const { return m_display; }
    Order *getOrder() const { return m_order; }
    // The service's id and description; null when the catalogue gives none.
    const QString &getID() const;
    const QString &getDescription() const;
    QString toString() const { return getDescription(); }
    // The toggle's text: the description, after a "*" when the service is offered on the crop level.
    QString getLabel() const;
    // The catalogue's action; empty when it gives none.
    const QString &getActionCommand() const;
    // The catalogue's button group; none when it gives none (or 0).
    std::optional<int> getButtonGroup() const;
    // A service with a button group is shown as a radio button, else as a check box.
    bool isRadio() const { return getButtonGroup().has_value(); }
    double getPrice() const;
    bool isInitiallySelected() const;
    bool isSeparator() const;
    bool isOfferedOnSizeLevel() const;

    // The toggle's state. isSelected may be read on any thread.
    bool isSelected() const override { return m_selected.load(); }
    // Turns the toggle on or off as the program does: no rule runs, but the groups the service is
    // in still keep at most one member on.
    void setSelected(bool selected);
    bool isToggleEnabled() const { return m_enabled; }
    // Whether the toggle is drawn in the disabled colour (else in the default one).
    bool isDrawnDisabled() const { return m_drawnDisabled; }

    // Called after every change of the toggle's state, selection, enabling or colour; with no
    // change, nothing is called. Answers the number that removes the listener.
    int addChangeListener(std::function<void()> listener);
    void removeChangeListener(int id);

    // Joins the group, leaving the group of the same kind the service was in.
    void joinGroup(const std::shared_ptr<ServiceToggleGroup> &group);

    // The person clicked the toggle, which is now in the checked state: the groups settle it, then
    // the paper-type and overlay rules may refuse the click; a click that stands updates the
    // partners, the sizes and the display.
    void actionPerformed(bool checked);

    // Forbidding turns the toggle off (a radio also when it was last on) and frees its partners;
    // then the toggle and every size are enabled or disabled.
    void setSelectable(bool selectable) override;
    // Only enables or disables the toggle.
    void setSelectableNoExcluseNotification(bool selectable);
    // Radios are never disabled. Disabled toggles are drawn in the disabled colour.
    void setToggleEnabled(bool enabled);
    // After any service click: a service offered on the order level only is forbidden while an
    // excluding partner has something chosen; a service that is on forbids its partners.
    void updateService();
    void updateSize(const ImageSize &size);
    // Every size follows the service toggle (parentServiceSelected).
    void updateSizes();
    // A size toggle of this service was clicked: the display refreshes that size everywhere.
    void sizeChecked(const ImageSize &size);
    // On, or, for a service offered on the size level, any size on.
    bool hasAnySelectedSizes() const;
    // Forwarded to the display, when there is one.
    void checkExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                        const QString &sizeName,
                                                        Selectable &source);

    // Adds a size for every print size whose zero-precision name the service does not exclude.
    void setupSizes(const std::vector<std::shared_ptr<ImageSize>> &sizes);
    // A new, unselected size for that print size, replacing one it had for an equal size.
    void addImageSize(const std::shared_ptr<ImageSize> &size);
    void removeImageSize(const ImageSize &size);
    // Null when the service has no size equal to that one (ImageSize::equals).
    std::shared_ptr<DisplayableServiceSize> getDisplayableServiceSize(const ImageSize &size) const;
    // In the order the sizes were added.
    const std::vector<std::shared_ptr<DisplayableServiceSize>> &getAllDisplayableServiceSizes() const
    {
        return m_sizes;
    }
    std::vector<std::shared_ptr<DisplayableServiceSize>> getAllSelectedSizes() const;

    // Links the service with every service its exclusion list names; ids the table lacks are
    // skipped. An exclusion listed on one side only links one way.
    void setupMutuallyExclusiveServices(const ById &services);
    // Adds the partner, and links each of this service's sizes with the partner's size of an
    // equal print size.
    void addMutuallyExclusive(const std::shared_ptr<DisplayableService> &partner);
    // The partners still alive, in the order they were added. They are held by their own type,
    // not as Selectable, since the rules read more of them than whether they are on.
    std::vector<std::shared_ptr<DisplayableService>> getMutuallyExclusive() const;

private:
    // Steps of a click that stands, for the toggle's state now.
    void clickStands();
    // The paper-type and overlay rules; false when the click is refused.
    bool serviceAction(const QString &actionCommand);
    bool paperTypeRule();
    bool overlayRule();
    void askRemoveOrEditOverlay(const std::shared_ptr<OrderOverlays> &overlay);
    void showOverlay(OrderOverlays &overlay) const;

    // Sets the state without the groups; listeners hear of a real change.
    void setState(bool selected, bool enabled, bool drawnDisabled);
    // The place in m_sizes of the size equal to that one; m_sizes.size() when there is none.
    std::size_t sizeIndex(const ImageSize &size) const;
    void changed();

    std::shared_ptr<const Service> m_service;
    ServiceDisplay *m_display; // not owned
    Order *m_order;            // not owned
    std::atomic<bool> m_selected{false};
    bool m_enabled = true;
    bool m_drawnDisabled = false;
    // The toggle's state after the last click that stood.
    bool m_lastSelected = true;
    std::vector<std::shared_ptr<DisplayableServiceSize>> m_sizes;
    // Not owned: partners belong to the same list of services as this one.
    std::vector<std::weak_ptr<DisplayableService>> m_mutuallyExclusive;
    std::shared_ptr<ServiceToggleGroup> m_radioGroup;
    std::shared_ptr<ServiceToggleGroup> m_unselectableGroup;
    CallbackList m_listeners;
};

} // namespace orvella
