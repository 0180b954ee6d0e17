#pragma once

#include "framework/WindowForm.h"

#include <QString>

#include <initializer_list>

namespace orvella {

class FolioProofCatalog;

// What the portfolio wizard's steps over the lab's catalogue share (ProofDesignStepForm,
// ProofOptionsStepForm): the wizard routes its action events to handleStepCommand, every change of
// the design is announced by designModified, and each step lays itself out on a grid of its own.
//
// GUI thread only. The catalogue is not owned and outlives the step; it may be null.
class ProofStepForm : public WindowForm
{
    Q_OBJECT

public:
    // Takes the commands of this step; true when the command was one of them.
    virtual bool handleStepCommand(const WindowEvent &event) = 0;
    void handleActionEvent(const WindowEvent &event) override { handleStepCommand(event); }

Q_SIGNALS:
    void designModified();

protected:
    ProofStepForm(WindowViewListener *listener, const QString &title, const FolioProofCatalog *catalog);

    const FolioProofCatalog *catalog() const { return m_catalog; }
    // The step's own grid, columns first.
    void addStepLayout(std::initializer_list<double> columns, std::initializer_list<double> rows);
    // The widget, named after the command it sends.
    template<typename Widget> static Widget *namedAfter(Widget *widget, const char *command)
    {
        widget->setObjectName(QString::fromLatin1(command));
        return widget;
    }

private:
    const FolioProofCatalog *m_catalog; // not owned
};

} // namespace orvella
