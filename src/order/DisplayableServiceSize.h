#pragma once

#include "base/CallbackList.h"
#include "order/Selectable.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orvella {

class DisplayableService;
class ImageSize;

// One print size of a displayable service: its toggle (on, enabled, drawn in the disabled colour),
// whether the service is chosen for prints of that size, and the size toggles of excluding
// services for the same size. A view of it is told of every change through the change listeners.
//
// Owned by its DisplayableService, which outlives it: hold one only while its service lives. Made
// and linked by the service before the service is shared. Afterwards everything runs on the GUI
// thread, except isSelected, which may be read from any thread (it is atomic).
class DisplayableServiceSize : public Selectable
{
public:
    DisplayableServiceSize(DisplayableService &displayableService, std::shared_ptr<ImageSize> imageSize);
    ~DisplayableServiceSize() override;

    DisplayableServiceSize(const DisplayableServiceSize &) = delete;
    DisplayableServiceSize &operator=(const DisplayableServiceSize &) = delete;

    DisplayableService &getDisplayableService() const { return m_displayableService; }
    // The lab's own size record; never changed here.
    const std::shared_ptr<ImageSize> &getImageSize() const { return m_imageSize; }
    // The owning service's description, without the crop-level star.
    QString getLabel() const;

    // The toggle's state. isSelected may be read on any thread.
    bool isSelected() const override { return m_checked.load(); }
    // Turns the toggle on or off as the program does: no rule runs.
    void setSelected(bool selected);
    bool isToggleEnabled() const { return m_enabled; }
    // Whether the toggle is drawn in the disabled colour (else in the default one).
    bool isDrawnDisabled() const { return m_drawnDisabled; }

    // Called after every change of the toggle's state, selection, enabling or colour; with no
    // change, nothing is called. Answers the number that removes the listener.
    int addChangeListener(std::function<void()> listener);
    void removeChangeListener(int id);

    // The person clicked the toggle, which is now in the checked state: the partners of this size
    // are forbidden or allowed, and every service of the display refreshes the size.
    void actionPerformed(bool checked);
    // Forbidding turns the toggle off (for a radio service also when it was last clicked on) and
    // frees its partners; a service offered on the order level only follows its size.
    void setSelectable(bool selectable) override;
    // The owning service was turned on: the size is on and locked; turned off: it is as it was.
    void parentServiceSelected(bool serviceChecked);
    // Without recolouring, a disabled toggle keeps its colour.
    void setToggleEnabled(bool enabled, bool recolour = true);
    // While the size is on, its partners are forbidden.
    void updateExclusiveSizes();

    // A size toggle of another service that may not be chosen together with this one.
    void addMutuallyExclusive(const std::shared_ptr<DisplayableServiceSize> &partner);
    // The partners still alive, in the order they were added.
    std::vector<std::shared_ptr<DisplayableServiceSize>> getMutuallyExclusive() const;

private:
    void setState(bool checked, bool enabled, bool drawnDisabled);
    void disable(bool recolour);

    DisplayableService &m_displayableService; // not owned: the owner
    std::shared_ptr<ImageSize> m_imageSize;
    std::atomic<bool> m_checked{false};
    bool m_enabled = true;
    bool m_drawnDisabled = false;
    // The toggle's state just before the owning service was turned on as a whole.
    bool m_savedSelection = false;
    // The toggle's state after the last click.
    bool m_selected = false;
    // Whether the owning service holds the toggle on; only its first lock remembers the state.
    bool m_heldByService = false;
    // Not owned: each partner belongs to its own service.
    std::vector<std::weak_ptr<DisplayableServiceSize>> m_mutuallyExclusive;
    CallbackList m_listeners;
};

} // namespace orvella
