#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QWidget;

namespace orvella {

class DisplayableService;
class DisplayableServiceSize;

// Makes the toggle buttons of displayable services and their sizes and keeps each a view of its
// model: a click goes to the model's actionPerformed, and every change of the model (on, enabled,
// text colour) is mirrored into the button with the button's signals blocked. A radio service is
// a QRadioButton that is not auto-exclusive (the model's groups keep it exclusive), any other a
// QCheckBox; the model's action command is the button's "actionCommand" property.
//
// Owned by the window that shows the toggles (a child of it). The buttons belong to their parents;
// the models are held weakly. A binding ends, with its model listener, when the button or the
// binder goes. GUI thread only.
class ServiceToggleBinder : public QObject
{
public:
    static constexpr char ACTION_COMMAND[] = "actionCommand";

    explicit ServiceToggleBinder(QObject *parent);
    ~ServiceToggleBinder() override;

    QAbstractButton *toggleFor(const std::shared_ptr<DisplayableService> &service, QWidget *parent);
    QAbstractButton *toggleFor(const std::shared_ptr<DisplayableServiceSize> &size, QWidget *parent);

    // A plain check box labelled with the service's description (no star), bound to nothing.
    static QCheckBox *getAsCheckbox(const DisplayableService &service, QWidget *parent);

private:
    struct Binding;

    template<typename Model>
    QAbstractButton *
    bind(const std::shared_ptr<Model> &model, bool radio, const QString &label, QWidget *parent);
    void clicked(const QAbstractButton *button, bool checked);
    Binding *find(const QAbstractButton *button) const;
    void unbind(const QObject *gone);

    std::vector<std::unique_ptr<Binding>> m_bindings;
};

} // namespace orvella
