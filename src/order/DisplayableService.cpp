/*
 * Keeps the on/off state of one lab service in an order and carries a click through the rules that
 * hang on it. actionPerformed() lets the toggle groups settle the state and runs the paper-type
 * and overlay rules, either of which can end the click; clickStands() then passes the outcome to
 * excluded services, sizes and the display. Changes made here go through setState(), which tells
 * listeners only of real changes. Sizes must be set up on both services before they are linked as
 * exclusive, because linking pairs the sizes present at that moment.
 */
#include "order/DisplayableService.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "order/DisplayableServiceSize.h"
#include "order/Order.h"
#include "order/OrderOverlays.h"
#include "order/ServiceDisplay.h"
#include "order/ServiceToggleGroup.h"

#include <algorithm>

namespace orvella {

namespace {

// Must match the place of Cancel in the buttons() list of paperTypeConfirmed(); reordering the
// buttons alone would turn Continue into a refusal.
constexpr int kPaperTypeCancelOption = 1;

// The question of the paper-type rule; only Cancel refuses, so closing it continues.
bool paperTypeConfirmed(ServiceDisplay *display, const QString &text)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(
              display ? display->dialogParent() : nullptr, QStringLiteral("Order Level Paper Type"), text)
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons({QStringLiteral("Continue"), QStringLiteral("Cancel")})
              .defaultButton(0)
              .withoutWindow()
              .ask();
    // When asking fails there is no answer, and the choice goes ahead as with Continue.
    return !answer || answer->option != kPaperTypeCancelOption;
}

QString masterPaperTypeText(const Service &service)
{
    QStringList excluded;
    if (const std::shared_ptr<OrvelLab> lab = AppState::getLab()) {
        for (const QString &id : service.getExclusiveIdList()) {
            const std::shared_ptr<const Service> partner = lab->getLabOrderService(id);
            // Other paper types are left out because the opening already says they will be
            // replaced. Ids the lab does not know are skipped.
            if (partner && !partner->isPaperType())
                excluded.append(QStringLiteral("<li>") + partner->getDescription().toHtmlEscaped() + QStringLiteral("</li>"));
        }
    }
    // Ends without a full stop, as each of the two endings carries the sentence on.
    const QString opening = QStringLiteral(
        "<html>Please Note: You are selecting a paper type that must be ordered <p>for the entire order. "
        "<p><p>If you continue to select this paper type any other paper types <p>that you may have "
        "already selected will be over written");
    if (excluded.isEmpty())
        return opening
               + QStringLiteral(". Press <p>Continue to select this paper type, press Cancel to stop "
                                "selecting <p>this paper type.");
    return opening
           + QStringLiteral(", as well <p>as the following services (which cannot be ordered with this "
                            "service): <p><ul>")
           + excluded.join(QString())
           + QStringLiteral(
               "</ul>Press Continue to select this paper type, press Cancel to stop <p>selecting "
               "this paper type.");
}

QString defaultPaperTypeText(const Service &service)
{
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    const std::shared_ptr<const Service> defaultPaper = lab ? lab->getDefualtPaperType() : nullptr;
    // Without a lab or a default paper type the place of its name stays blank, and the question is
    // still asked.
    return QStringLiteral("<html>Please Note: You are un-selecting a paper type that was selected <p>for the "
                          "entire order. If you continue to select ")
           + service.getDescription().toHtmlEscaped() + QStringLiteral("<p>")
           + QStringLiteral("all other prints will now have the default paper type of: <p><p>")
           + (defaultPaper ? defaultPaper->getDescription().toHtmlEscaped() : QString()) + QStringLiteral("<p><p>")
           + QStringLiteral("Press Continue to select this paper type, press Cancel to stop <p>")
           + QStringLiteral("selecting this paper type.");
}

bool editorShowsComposite()
{
    const std::shared_ptr<ImageData> image = AppState::getEditorImage();
    return image && image->isCompositeImage();
}

} // namespace

// The service must not be null, which the assertion checks in debug builds. Display and order may
// be null; the methods test them before use.
DisplayableService::DisplayableService(std::shared_ptr<const Service> service,
                                       ServiceDisplay *display,
                                       Order *order)
    : m_service(std::move(service))
    , m_display(display)
    , m_order(order)
{
    Q_ASSERT(m_service);
}

DisplayableService::~DisplayableService()
{
    // The groups are handed a plain reference here, since shared_from_this() no longer works once
    // destruction has begun.
    if (m_radioGroup)
        m_radioGroup->remove(*this);
    if (m_unselectableGroup)
        m_unselectableGroup->remove(*this);
}

const QString &DisplayableService::getID() const
{
    return m_service->getID();
}

const QString &DisplayableService::getDescription() const
{
    return m_service->getDescription();
}

QString DisplayableService::getLabel() const
{
    if (m_service->isOfferedOnCropLevel())
        return QStringLiteral("*") + getDescription();
    return getDescription();
}

const QString &DisplayableService::getActionCommand() const
{
    return m_service->getAction();
}

std::optional<int> DisplayableService::getButtonGroup() const
{
    const int group = m_service->getButtonGroup();
    // Group 0 in the service record stands for no group and becomes an empty optional, so callers
    // cannot mistake it for a real number.
    return group == 0 ? std::nullopt : std::optional<int>(group);
}

double DisplayableService::getPrice() const
{
    return m_service->getPrice();
}

bool DisplayableService::isInitiallySelected() const
{
    return m_service->isInitiallySelected();
}

bool DisplayableService::isSeparator() const
{
    return m_service->isSeperator();
}

bool DisplayableService::isOfferedOnSizeLevel() const
{
    return m_service->isOfferedOnSizeLevel();
}

// Changes the toggle without running the click rules or touching excluded services, which lets
// those rules use it to take a click back. The groups hear of switching on, even when the service
// was on already, but not of switching off.
void DisplayableService::setSelected(bool selected)
{
    setState(selected, m_enabled, m_drawnDisabled);
    if (selected) {
        for (const std::shared_ptr<ServiceToggleGroup> &group : {m_radioGroup, m_unselectableGroup}) {
            if (group)
                group->turnedOn(*this);
        }
    }
}

int DisplayableService::addChangeListener(std::function<void()> listener)
{
    return m_listeners.add(std::move(listener));
}

void DisplayableService::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

void DisplayableService::joinGroup(const std::shared_ptr<ServiceToggleGroup> &group)
{
    Q_ASSERT(group);
    // A service holds one group of each kind at a time, so joining a second radio group leaves the
    // first and keeps the unselectable group. Joining the same group again returns before add().
    std::shared_ptr<ServiceToggleGroup> &slot
        = group->getKind() == ServiceToggleGroup::Kind::Radio ? m_radioGroup : m_unselectableGroup;
    if (slot == group)
        return;
    if (slot)
        slot->remove(*this);
    slot = group;
    // shared_from_this() needs a shared_ptr that already owns the service, so no group can be
    // joined from the constructor.
    group->add(shared_from_this());
}

void DisplayableService::actionPerformed(bool checked)
{
    // The radio group answers first and the other group is given its answer, not the original
    // click.
    for (const std::shared_ptr<ServiceToggleGroup> &group : {m_radioGroup, m_unselectableGroup}) {
        if (group)
            checked = group->acceptedState(*this, checked);
    }
    // The state is set before the rules run because they read isSelected(). A rule that refuses
    // has switched the service off itself, so a refusal only has to skip clickStands().
    setSelected(checked);
    if (!serviceAction(getActionCommand()))
        return;
    clickStands();
}

void DisplayableService::clickStands()
{
    if (isSelected())
        checkExclusiveOrderedPrintLevelServicesWarning(m_service->getExclusiveIdList(), QString(), *this);
    // Read again, since the warning above was handed this service as a changeable object.
    const bool checked = isSelected();
    for (const std::shared_ptr<DisplayableService> &partner : getMutuallyExclusive())
        partner->setSelectable(!checked);
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes)
        size->parentServiceSelected(checked);
    if (m_display)
        m_display->updateDisplayableServices();
    // Remembers the state after a click that went through; setSelectable() needs it for radios
    // that were switched off since.
    m_lastSelected = isSelected();
}

bool DisplayableService::serviceAction(const QString &actionCommand)
{
    // The paper-type rule comes first, and its refusal means the overlay rule is not run at all.
    if (!paperTypeRule())
        return false;
    if (actionCommand == QLatin1String(SHOW_OVERLAY) && !overlayRule())
        return false;
    return true;
}

bool DisplayableService::paperTypeRule()
{
    // Only switching a paper type on is subject to the rule; switching one off passes and leaves
    // the order's master paper type as it is.
    if (!isSelected() || !m_service->isPaperType())
        return true;
    const QString current = m_order ? m_order->getMasterPaperTypeID() : QString();
    const bool master = m_service->isMasterPaperType();
    QString question;
    // If the order's master paper type is A, choosing A again asks nothing, choosing master type B
    // asks the first question, and choosing an ordinary paper type asks the second. With no master
    // set, an ordinary type asks nothing.
    if (master && getID() != current)
        question = masterPaperTypeText(*m_service);
    else if (!master && !current.isEmpty())
        question = defaultPaperTypeText(*m_service);

    // A null string means there is nothing to ask, so the choice goes straight through.
    if (!question.isNull() && !paperTypeConfirmed(m_display, question)) {
        // The person stopped choosing this paper type: it goes off again and the one confirmed
        // before comes back.
        setSelected(false);
        if (DisplayableService *remembered = m_display ? m_display->getOrderMasterPaperType() : nullptr)
            remembered->setSelected(true);
        return false;
    }
    // An ordinary paper type clears the order's master id, so the next ordinary one is chosen
    // without a question.
    if (m_order)
        m_order->setMasterPaperTypeID(master ? getID() : QString());
    // Ordinary paper types are remembered here too, despite the method's name, so that a later
    // Cancel can bring them back.
    if (m_display)
        m_display->setOrderMasterPaperType(this);
    return true;
}

bool DisplayableService::overlayRule()
{
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    // Only this one lab refuses overlays for composites. The test comes before the overlay is
    // looked up, so nothing is opened for a refused click.
    if (lab && lab->getLabID() == QLatin1String(OrderOverlays::DETAILED_LAB_ID) && editorShowsComposite()) {
        setSelected(false);
        UiUtils::showMessageLater(m_display ? m_display->dialogParent() : nullptr,
                                  QStringLiteral("Overlays cannot be ordered for image composites."),
                                  QStringLiteral("Composite Image"),
                                  UserDialogs::WARNING_MESSAGE);
        return false;
    }
    const std::shared_ptr<OrderOverlays> overlay
        = m_display ? m_display->getOrderProduct(*this, QString::fromLatin1(IMAGE_OVERLAY)) : nullptr;
    // With no overlay to show or remove, the click stands as it is.
    if (!overlay)
        return true;
    if (isSelected()) {
        showOverlay(*overlay);
        return true;
    }
    // Still ordered until the person says otherwise.
    setSelected(true);
    askRemoveOrEditOverlay(overlay);
    // The click stands with the service switched on again, so clickStands() keeps the excluded
    // services locked. If the person then removes the order, the delayed question runs
    // clickStands() a second time with the service off.
    return true;
}

void DisplayableService::askRemoveOrEditOverlay(const std::shared_ptr<OrderOverlays> &overlay)
{
    // The question runs after the current click, when the service may be gone, so only a weak
    // pointer to it is kept. The overlay is captured as a shared pointer and lives until the
    // question is done.
    const std::weak_ptr<DisplayableService> weakThis = weak_from_this();
    UiUtils::invokeLater([weakThis, overlay] {
        const std::shared_ptr<DisplayableService> self = weakThis.lock();
        if (!self)
            return;
        const IoResult<UserDialogs::Answer> answer
            = Question(self->m_display ? self->m_display->dialogParent() : nullptr,
                       QStringLiteral("Remove or Edit?"),
                       QStringLiteral(
                           "<html>Do you want to edit the overlay or remove <p>your order for an overlay?"))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons({QStringLiteral("Remove Order"), QStringLiteral("Edit Overlay")})
                  .defaultButton(0)
                  .withoutWindow()
                  .ask();
        // Removal needs a definite answer: a failed ask leads to the overlay, just as Edit Overlay
        // does, and the order stays.
        if (answer && answer->option == 0) {
            // Removing the order frees what the overlay held, as unticking it would.
            self->setSelected(false);
            self->clickStands();
            return;
        }
        self->showOverlay(*overlay);
    });
}

void DisplayableService::showOverlay(OrderOverlays &overlay) const
{
    overlay.show(m_display ? m_display->overlayOwner() : nullptr);
}

// Locks or frees the service for an excluded partner. Locking one that is on switches it off first
// and frees its own partners: if A goes on while B is on, B goes off, B's partner C is freed, and
// B is locked. The calls between partners end there, because freeing does not enter the first
// block.
void DisplayableService::setSelectable(bool selectable)
{
    // A radio its group has switched off is no longer selected, yet the partners it locked while
    // on may still be locked. m_lastSelected catches that case and is then cleared, so they are
    // freed once.
    if (!selectable && (isSelected() || (isRadio() && m_lastSelected))) {
        setSelected(false);
        m_lastSelected = false;
        for (const std::shared_ptr<DisplayableService> &partner : getMutuallyExclusive())
            partner->setSelectable(true);
    }
    setToggleEnabled(selectable);
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes)
        size->setSelectable(selectable);
}

// Leaves selection, partners and sizes untouched, unlike setSelectable().
void DisplayableService::setSelectableNoExcluseNotification(bool selectable)
{
    setToggleEnabled(selectable);
}

void DisplayableService::setToggleEnabled(bool enabled)
{
    // Radios keep their enabled state and can still be clicked while a partner is on. For them, a
    // lock from setSelectable() only switches them off and reaches their sizes.
    if (isRadio())
        return;
    setState(isSelected(), enabled, !enabled);
}

void DisplayableService::updateService()
{
    // A service without size-level choice has no single size to lock, so one partner that is
    // selected, wholly or for some size, locks it entirely. An already disabled service is not
    // locked again.
    if (!isOfferedOnSizeLevel() && m_enabled) {
        for (const std::shared_ptr<DisplayableService> &partner : getMutuallyExclusive()) {
            if (partner->hasAnySelectedSizes()) {
                setSelectable(false);
                break;
            }
        }
    }
    // Tested after the block above, which may have just switched this service off; it must not
    // lock its partners then.
    if (isSelected()) {
        for (const std::shared_ptr<DisplayableService> &partner : getMutuallyExclusive())
            partner->setSelectable(false);
    }
}

void DisplayableService::updateSize(const ImageSize &size)
{
    if (const std::shared_ptr<DisplayableServiceSize> shown = getDisplayableServiceSize(size))
        shown->updateExclusiveSizes();
}

void DisplayableService::updateSizes()
{
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes)
        size->parentServiceSelected(isSelected());
}

void DisplayableService::sizeChecked(const ImageSize &size)
{
    if (m_display)
        m_display->updateDisplayableServiceSizes(size);
}

bool DisplayableService::hasAnySelectedSizes() const
{
    if (isSelected())
        return true;
    // Sizes count only for a service offered per size; for others, the service's own state decides
    // alone.
    if (!isOfferedOnSizeLevel())
        return false;
    return std::any_of(m_sizes.begin(), m_sizes.end(), [](const auto &size) { return size->isSelected(); });
}

void DisplayableService::checkExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                                        const QString &sizeName,
                                                                        Selectable &source)
{
    if (m_display)
        m_display->checkExclusiveOrderedPrintLevelServicesWarning(exclusiveIds, sizeName, source);
}

void DisplayableService::setState(bool selected, bool enabled, bool drawnDisabled)
{
    // Without this test, listeners would be called for updates that change nothing, such as
    // locking a partner that is locked already.
    if (selected == isSelected() && enabled == m_enabled && drawnDisabled == m_drawnDisabled)
        return;
    m_selected.store(selected);
    m_enabled = enabled;
    m_drawnDisabled = drawnDisabled;
    // Called once the three values are stored, so a listener reads the new state as a whole.
    changed();
}

void DisplayableService::changed()
{
    m_listeners.call();
}

void DisplayableService::setupSizes(const std::vector<std::shared_ptr<ImageSize>> &sizes)
{
    const QStringList &excluded = m_service->getExcludeSizesList();
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        // Exclusion goes by this one form of the size's name, so the service's list has to use the
        // same form.
        if (!excluded.contains(size->getZeroPrecisionName()))
            addImageSize(size);
    }
}

void DisplayableService::addImageSize(const std::shared_ptr<ImageSize> &size)
{
    auto added = std::make_shared<DisplayableServiceSize>(*this, size);
    added->setToggleEnabled(true, true);
    // An equal size is replaced in its place, which keeps the order of the list and avoids
    // duplicates. The old entry's selection and exclusive links are not copied to the new one.
    const std::size_t at = sizeIndex(*size);
    if (at == m_sizes.size())
        m_sizes.push_back(added);
    else
        m_sizes[at] = added;
}

void DisplayableService::removeImageSize(const ImageSize &size)
{
    if (const std::size_t at = sizeIndex(size); at < m_sizes.size())
        m_sizes.erase(m_sizes.begin() + std::ptrdiff_t(at));
}

std::shared_ptr<DisplayableServiceSize>
DisplayableService::getDisplayableServiceSize(const ImageSize &size) const
{
    const std::size_t at = sizeIndex(size);
    return at < m_sizes.size() ? m_sizes[at] : nullptr;
}

// Gives the size of the list when nothing matches, so callers must compare with m_sizes.size()
// before using the index.
std::size_t DisplayableService::sizeIndex(const ImageSize &size) const
{
    // Equal sizes, not only the same record: an order holds the price list's copies of the lab's
    // sizes.
    const auto found = std::find_if(m_sizes.begin(), m_sizes.end(), [&size](const auto &held) {
        return held->getImageSize().get() == &size || held->getImageSize()->equals(size);
    });
    return std::size_t(found - m_sizes.begin());
}

std::vector<std::shared_ptr<DisplayableServiceSize>> DisplayableService::getAllSelectedSizes() const
{
    std::vector<std::shared_ptr<DisplayableServiceSize>> selected;
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes) {
        if (size->isSelected())
            selected.push_back(size);
    }
    return selected;
}

void DisplayableService::setupMutuallyExclusiveServices(const ById &services)
{
    for (const QString &id : m_service->getExclusiveIdList()) {
        const std::shared_ptr<DisplayableService> partner = services.value(id);
        // Ids with no displayable service in the map are skipped.
        if (partner)
            addMutuallyExclusive(partner);
    }
}

// Links one way only: the partner learns of this service through a call of its own. Sizes are
// paired where both services have an equal one; a size the partner lacks gets no link.
void DisplayableService::addMutuallyExclusive(const std::shared_ptr<DisplayableService> &partner)
{
    // Partners are held weakly, as getMutuallyExclusive() shows, so two services that exclude each
    // other do not keep each other alive.
    m_mutuallyExclusive.push_back(partner);
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes) {
        const std::shared_ptr<DisplayableServiceSize> partnerSize
            = partner->getDisplayableServiceSize(*size->getImageSize());
        if (partnerSize)
            size->addMutuallyExclusive(partnerSize);
    }
}

// Partners that no longer exist are dropped. The shared pointers in the result keep the others
// alive while a caller loops over them.
std::vector<std::shared_ptr<DisplayableService>> DisplayableService::getMutuallyExclusive() const
{
    std::vector<std::shared_ptr<DisplayableService>> partners;
    for (const std::weak_ptr<DisplayableService> &partner : m_mutuallyExclusive) {
        if (std::shared_ptr<DisplayableService> alive = partner.lock())
            partners.push_back(std::move(alive));
    }
    return partners;
}

} // namespace orvella
