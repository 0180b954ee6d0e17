#include "framework/DialogDefaults.h"

#include <QPushButton>

namespace orvella {

void DialogDefaults::setMainAction(QPushButton *main)
{
    main->setAutoDefault(true);
    main->setDefault(true);
}

void DialogDefaults::keepOffReturn(QPushButton *button)
{
    button->setDefault(false);
    button->setAutoDefault(false);
}

} // namespace orvella
