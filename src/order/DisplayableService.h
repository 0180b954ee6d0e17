#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orvella {

class DisplayableServiceSize;
class ImageSize;
class Order;
class Service;

// One lab service as the order screens offer it: whether it is chosen as a whole, the print
// sizes it may be chosen for (one DisplayableServiceSize each) and the services it excludes.
// The selection is kept here, not in a toggle widget, so the order workers can read what the
// photographer chose; a toggle on the screen is only a view of it.
//
// Set up on one thread before it is shared (setupSizes, addImageSize, removeImageSize,
// setupMutuallyExclusiveServices). Afterwards the selection is set on the GUI thread and may be
// read from any thread: each flag is atomic, so a reader sees every toggle's last state, though
// not one snapshot of all of them.
class DisplayableService
{
public:
    using ById = QHash<QString, std::shared_ptr<DisplayableService>>;

    // The order is the one being edited; not owned, and null where a screen edits none.
    DisplayableService(std::shared_ptr<const Service> service, Order *order);
    ~DisplayableService();

    DisplayableService(const DisplayableService &) = delete;
    DisplayableService &operator=(const DisplayableService &) = delete;

    const std::shared_ptr<const Service> &getService() const { return m_service; }
    Order *getOrder() const { return m_order; }
    // The service's id and description; null when the catalogue gives none.
    const QString &getID() const;
    const QString &getDescription() const;
    QString toString() const { return getDescription(); }

    // Whether the service is chosen as a whole.
    bool isSelected() const { return m_selected.load(); }
    void setSelected(bool selected) { m_selected.store(selected); }

    // Adds a size for every print size whose zero-precision name the service does not exclude.
    void setupSizes(const std::vector<std::shared_ptr<ImageSize>> &sizes);
    // A new, unselected size for that print size, replacing one it had for the same record.
    void addImageSize(const std::shared_ptr<ImageSize> &size);
    void removeImageSize(const ImageSize &size);
    // Null when the service has no size for that record.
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
    // Adds the partner, and links each of this service's sizes with the partner's size of the
    // same print size record.
    void addMutuallyExclusive(const std::shared_ptr<DisplayableService> &partner);
    // The partners still alive, in the order they were added.
    std::vector<std::shared_ptr<DisplayableService>> getMutuallyExclusive() const;

private:
    std::shared_ptr<const Service> m_service;
    Order *m_order; // not owned
    std::atomic<bool> m_selected{false};
    std::vector<std::shared_ptr<DisplayableServiceSize>> m_sizes;
    std::unordered_map<const ImageSize *, std::shared_ptr<DisplayableServiceSize>> m_sizesByRecord;
    // Not owned: partners belong to the same list of services as this one.
    std::vector<std::weak_ptr<DisplayableService>> m_mutuallyExclusive;
};

} // namespace orvella
