#pragma once

#include "templates/ui/CreateNewComposite.h"

namespace orvella {

// "New Composite" of the lab products: the new-composite dialog with the lab's heading and hint,
// a lab canvas, and after a created composite the reminder "Save when finished" until the
// photographer ticks it off.
//
// GUI thread.
class CreateNewLabComposite : public CreateNewComposite
{
    Q_OBJECT

public:
    // Shows the dialog modally over the owner and returns once it is closed.
    static void open(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                     const QString &widthText, const QString &heightText);

    CreateNewLabComposite(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                          const QString &widthText, const QString &heightText);

    void createComposite() override;

protected:
    DigitalCanvas::Result buildCanvas() override;
};

} // namespace orvella
