/*
 * Builds a check box or radio button for a service or a size and ties the two together through a
 * Binding, a set of closures that hides which model type stands behind the button. Both toggleFor
 * overloads end in bind, which registers a listener on the model so that later changes reach
 * Binding::mirror. A user's click travels the other way, through clicked to the model, and is
 * followed by another mirror. m_bindings is the state these paths share; it is searched by button
 * address and loses an entry when that button is destroyed.
 */
#include "order/ui/ServiceToggleBinder.h"

#include "base/PlainText.h"
#include "framework/GuiThreadCheck.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"

#include <QCheckBox>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

#include <functional>

namespace orvella {

// One button and its model: the model is reached through these calls only, so a service and a
// size bind alike.
struct ServiceToggleBinder::Binding
{
    QPointer<QAbstractButton> button;
    // The button's address, only compared: a button tells it goes from its widget destructor,
    // when the QPointer still holds it but no longer reaches a button.
    const QObject *identity = nullptr;
    // Both colours are read once, in bind, before the first mirror. Reading them later would
    // return whatever colour mirror had last put in the palette.
    QColor defaultColour;
    QColor disabledColour;
    // Ask this before the three queries below: they dereference the locked model without a test of
    // their own. actionPerformed and removeListener do their own test.
    std::function<bool()> alive;
    std::function<bool()> isSelected;
    std::function<bool()> isEnabled;
    std::function<bool()> isDrawnDisabled;
    std::function<void(bool)> actionPerformed;
    std::function<void()> removeListener;

    void mirror() const
    {
        if (!button || !alive())
            return;
        // setChecked emits toggled when the state changes; blocking it keeps a mirrored model
        // change from being heard as input to the button.
        const QSignalBlocker blocker(button.data());
        button->setChecked(isSelected());
        button->setEnabled(isEnabled());
        // Labels of check boxes and radio buttons are drawn in the window-text colour; every
        // colour group gets the one colour, so a disabled toggle may keep the default colour.
        const QColor colour = isDrawnDisabled() ? disabledColour : defaultColour;
        QPalette palette = button->palette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(group, role, colour);
        }
        button->setPalette(palette);
    }
};

ServiceToggleBinder::ServiceToggleBinder(QObject *parent)
    : QObject(parent)
{
    GuiThreadCheck::assertGuiThread("ServiceToggleBinder");
}

ServiceToggleBinder::~ServiceToggleBinder()
{
    // The listeners hold raw pointers to the bindings and the models may outlive the binder, so
    // they are removed here, before m_bindings frees what they point to.
    for (const std::unique_ptr<Binding> &binding : m_bindings)
        binding->removeListener();
}

QAbstractButton *ServiceToggleBinder::toggleFor(const std::shared_ptr<DisplayableService> &service,
                                                QWidget *parent)
{
    Q_ASSERT(service);
    return bind(service, service->isRadio(), service->getLabel(), parent);
}

QAbstractButton *ServiceToggleBinder::toggleFor(const std::shared_ptr<DisplayableServiceSize> &size,
                                                QWidget *parent)
{
    Q_ASSERT(size);
    return bind(size, size->getDisplayableService().isRadio(), size->getLabel(), parent);
}

QCheckBox *ServiceToggleBinder::getAsCheckbox(const DisplayableService &service, QWidget *parent)
{
    GuiThreadCheck::assertGuiThread("ServiceToggleBinder::getAsCheckbox");
    return new QCheckBox(escapeMnemonics(service.getDescription()), parent);
}

template<typename Model>
QAbstractButton *ServiceToggleBinder::bind(const std::shared_ptr<Model> &model,
                                           bool radio,
                                           const QString &label,
                                           QWidget *parent)
{
    GuiThreadCheck::assertGuiThread("ServiceToggleBinder::toggleFor");
    QAbstractButton *button = nullptr;
    if (radio) {
        auto *radioButton = new QRadioButton(escapeMnemonics(label), parent);
        // Qt lets no click uncheck an auto-exclusive radio button. With the property off, a click
        // on a checked one reaches the model as checked == false, and the model decides.
        radioButton->setAutoExclusive(false);
        button = radioButton;
    } else {
        button = new QCheckBox(escapeMnemonics(label), parent);
    }
    // A size uses the action command of the service it belongs to, so all toggles of one service's
    // sizes carry the same command.
    const DisplayableService &service = [&model]() -> const DisplayableService & {
        if constexpr (std::is_same_v<Model, DisplayableService>)
            return *model;
        else
            return model->getDisplayableService();
    }();
    button->setProperty(ACTION_COMMAND, service.getActionCommand());

    auto binding = std::make_unique<Binding>();
    binding->button = button;
    binding->identity = button;
    const QPalette palette = button->palette();
    binding->defaultColour = palette.color(QPalette::Active, QPalette::ButtonText);
    binding->disabledColour = palette.color(QPalette::Disabled, QPalette::ButtonText);
    const std::weak_ptr<Model> weak = model;
    binding->alive = [weak] {
        return !weak.expired();
    };
    binding->isSelected = [weak] {
        return weak.lock()->isSelected();
    };
    binding->isEnabled = [weak] {
        return weak.lock()->isToggleEnabled();
    };
    binding->isDrawnDisabled = [weak] {
        return weak.lock()->isDrawnDisabled();
    };
    binding->actionPerformed = [weak](bool checked) {
        if (const std::shared_ptr<Model> alive = weak.lock())
            alive->actionPerformed(checked);
    };
    // The raw pointer stays valid when the unique_ptr moves into m_bindings or the vector grows,
    // because the Binding itself never moves.
    const Binding *mirrored = binding.get();
    const int id = model->addChangeListener([mirrored] { mirrored->mirror(); });
    binding->removeListener = [weak, id] {
        if (const std::shared_ptr<Model> alive = weak.lock())
            alive->removeChangeListener(id);
    };
    binding->mirror();
    m_bindings.push_back(std::move(binding));

    // clicked, unlike toggled, is not emitted by setChecked, so a mirrored change cannot come back
    // here as a user's action.
    connect(
        button, &QAbstractButton::clicked, this, [this, button](bool checked) { clicked(button, checked); });
    connect(button, &QObject::destroyed, this, [this](QObject *gone) { unbind(gone); });
    return button;
}

void ServiceToggleBinder::clicked(const QAbstractButton *button, bool checked)
{
    const Binding *binding = find(button);
    if (!binding)
        return;
    // Copied: the rules may remove the button, and its binding with it.
    const std::function<void(bool)> actionPerformed = binding->actionPerformed;
    actionPerformed(checked);
    // A refused click changes nothing in the model, so the button is set back here.
    if ((binding = find(button)))
        binding->mirror();
}

ServiceToggleBinder::Binding *ServiceToggleBinder::find(const QAbstractButton *button) const
{
    for (const std::unique_ptr<Binding> &binding : m_bindings) {
        if (binding->identity == button)
            return binding.get();
    }
    return nullptr;
}

// Runs from the button's destroyed signal. The listener goes before the predicate returns true,
// since the erase then frees the Binding that the listener points to.
void ServiceToggleBinder::unbind(const QObject *gone)
{
    std::erase_if(m_bindings, [gone](const std::unique_ptr<Binding> &binding) {
        if (binding->identity != gone)
            return false;
        binding->removeListener();
        return true;
    });
}

} // namespace orvella
