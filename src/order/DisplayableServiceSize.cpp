/*
 * Keeps one service's toggle for one print size in step with the toggles that exclude it and with
 * the service itself. A click enters at actionPerformed, forbids or frees the partners through
 * setSelectable, then goes up to the service. A change of the whole service comes down through
 * parentServiceSelected, which locks the toggle and later restores it. Both paths end in setState,
 * which alone writes the visible state and calls the listeners.
 */
#include "order/DisplayableServiceSize.h"

#include "image/ImageSize.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"

namespace orvella {

DisplayableServiceSize::DisplayableServiceSize(DisplayableService &displayableService,
                                               std::shared_ptr<ImageSize> imageSize)
    : m_displayableService(displayableService)
    , m_imageSize(std::move(imageSize))
{}

DisplayableServiceSize::~DisplayableServiceSize() = default;

QString DisplayableServiceSize::getLabel() const
{
    return m_displayableService.getDescription();
}

void DisplayableServiceSize::setSelected(bool selected)
{
    setState(selected, m_enabled, m_drawnDisabled);
}

int DisplayableServiceSize::addChangeListener(std::function<void()> listener)
{
    return m_listeners.add(std::move(listener));
}

void DisplayableServiceSize::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

void DisplayableServiceSize::actionPerformed(bool checked)
{
    setSelected(checked);
    // A partner that was on goes off and then frees its own partners, this size included when the
    // link runs both ways. Freeing changes no selection, so the clicked state stays.
    for (const std::shared_ptr<DisplayableServiceSize> &partner : getMutuallyExclusive())
        partner->setSelectable(!checked);
    m_displayableService.sizeChecked(*m_imageSize);
    // Read back only after partners and service have reacted, so it remembers the state that
    // stood.
    m_selected = isSelected();
    if (checked)
        m_displayableService.checkExclusiveOrderedPrintLevelServicesWarning(
            m_displayableService.getService()->getExclusiveIdList(),
            m_imageSize->getZeroPrecisionName(),
            *this);
}

void DisplayableServiceSize::setSelectable(bool selectable)
{
    // A radio clicked on and later cleared by setSelected(false) is off with m_selected still
    // true, so forbidding it still frees its partners. Clearing m_selected keeps a second call
    // from freeing them again.
    if (!selectable && (isSelected() || (m_displayableService.isRadio() && m_selected))) {
        setSelected(false);
        m_selected = false;
        for (const std::shared_ptr<DisplayableServiceSize> &partner : getMutuallyExclusive())
            partner->setSelectable(true);
    }
    setToggleEnabled(selectable);
    if (!m_displayableService.isOfferedOnSizeLevel())
        m_displayableService.setSelectableNoExcluseNotification(selectable);
}

void DisplayableServiceSize::parentServiceSelected(bool serviceChecked)
{
    if (serviceChecked) {
        // A service turned on again while it holds the size keeps the state from before its lock.
        if (!m_heldByService)
            m_savedSelection = isSelected();
        m_heldByService = true;
        setSelected(true);
        setToggleEnabled(false, false);
        if (m_displayableService.getService()->isDisabledOnSize()) {
            // Set directly, because setToggleEnabled could leave a radio partner enabled; the
            // partners' selection is kept.
            for (const std::shared_ptr<DisplayableServiceSize> &partner : getMutuallyExclusive())
                partner->setState(partner->isSelected(), false, true);
        }
        return;
    }
    setToggleEnabled(true);
    // A size that is off, locked twice and then released goes on, stays on and ends off. Without a
    // lock before it, a release leaves the selection alone.
    if (m_heldByService) {
        m_heldByService = false;
        setSelected(m_savedSelection);
    }
}

void DisplayableServiceSize::setToggleEnabled(bool enabled, bool recolour)
{
    const bool radio = m_displayableService.isRadio();
    const bool disabledOnSize = m_displayableService.getService()->isDisabledOnSize();
    // Such a radio is disabled only while a check-box partner is on; otherwise the call returns
    // with nothing changed.
    if (radio && !disabledOnSize && !enabled) {
        bool checkedCheckBoxPartner = false;
        DisplayableServiceSize *initiallySelected = nullptr;
        for (const std::shared_ptr<DisplayableServiceSize> &partner : getMutuallyExclusive()) {
            const DisplayableService &partnerService = partner->getDisplayableService();
            if (!partnerService.isRadio() && partner->isSelected()) {
                checkedCheckBoxPartner = true;
                continue;
            }
            if (partnerService.isInitiallySelected())
                initiallySelected = partner.get();
        }
        if (!checkedCheckBoxPartner)
            return;
        if (initiallySelected && isSelected())
            initiallySelected->setSelected(true);
        disable(recolour);
        return;
    }
    if (radio && enabled) {
        // A radio is not enabled again while an excluding service that is disabled on size is on
        // as a whole.
        for (const std::shared_ptr<DisplayableServiceSize> &partner : getMutuallyExclusive()) {
            const DisplayableService &partnerService = partner->getDisplayableService();
            if (partnerService.getService()->isDisabledOnSize() && partnerService.isSelected())
                return;
        }
    }
    if (enabled && !disabledOnSize) {
        setState(isSelected(), true, false);
        return;
    }
    disable(recolour);
}

void DisplayableServiceSize::disable(bool recolour)
{
    bool drawnDisabled = m_drawnDisabled;
    // The selected size of such a service takes the default colour, even when recolouring was
    // asked for.
    if (m_displayableService.getService()->isDisabledOnSize() && isSelected())
        drawnDisabled = false;
    else if (recolour)
        drawnDisabled = true;
    setState(isSelected(), false, drawnDisabled);
}

void DisplayableServiceSize::updateExclusiveSizes()
{
    // A size that is off does not free its partners here, since another size may still forbid
    // them.
    if (!isSelected())
        return;
    for (const std::shared_ptr<DisplayableServiceSize> &partner : getMutuallyExclusive())
        partner->setSelectable(false);
}

void DisplayableServiceSize::setState(bool checked, bool enabled, bool drawnDisabled)
{
    if (checked == isSelected() && enabled == m_enabled && drawnDisabled == m_drawnDisabled)
        return;
    m_checked.store(checked);
    m_enabled = enabled;
    m_drawnDisabled = drawnDisabled;
    m_listeners.call();
}

void DisplayableServiceSize::addMutuallyExclusive(const std::shared_ptr<DisplayableServiceSize> &partner)
{
    m_mutuallyExclusive.push_back(partner);
}

std::vector<std::shared_ptr<DisplayableServiceSize>> DisplayableServiceSize::getMutuallyExclusive() const
{
    // The list holds strong references, so partners stay alive while a caller loops over them,
    // even if a listener drops their service.
    std::vector<std::shared_ptr<DisplayableServiceSize>> partners;
    for (const std::weak_ptr<DisplayableServiceSize> &partner : m_mutuallyExclusive) {
        if (std::shared_ptr<DisplayableServiceSize> alive = partner.lock())
            partners.push_back(std::move(alive));
    }
    return partners;
}

} // namespace orvella
