#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace orvella {

class ImageSize;

// One print size of a displayable service: whether the service is chosen for prints of that
// size, and the size toggles of excluding services for the same size.
//
// Made and linked by its DisplayableService before the service is shared. Afterwards the
// selection is set on the GUI thread and may be read from any thread (it is atomic).
class DisplayableServiceSize
{
public:
    explicit DisplayableServiceSize(std::shared_ptr<ImageSize> imageSize);

    DisplayableServiceSize(const DisplayableServiceSize &) = delete;
    DisplayableServiceSize &operator=(const DisplayableServiceSize &) = delete;

    // The lab's own size record; never changed here.
    const std::shared_ptr<ImageSize> &getImageSize() const { return m_imageSize; }

    bool isSelected() const { return m_selected.load(); }
    void setSelected(bool selected) { m_selected.store(selected); }

    // A size toggle of another service that may not be chosen together with this one.
    void addMutuallyExclusive(const std::shared_ptr<DisplayableServiceSize> &partner);
    // The partners still alive, in the order they were added.
    std::vector<std::shared_ptr<DisplayableServiceSize>> getMutuallyExclusive() const;

private:
    std::shared_ptr<ImageSize> m_imageSize;
    std::atomic<bool> m_selected{false};
    // Not owned: each partner belongs to its own service.
    std::vector<std::weak_ptr<DisplayableServiceSize>> m_mutuallyExclusive;
};

} // namespace orvella
