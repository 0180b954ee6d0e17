#include "labproducts/ui/LabTemplateDesignerContainer.h"

#include <utility>

namespace orvella {

LabTemplateDesignerContainer::LabTemplateDesignerContainer(QWidget *mainWindow)
    : QWidget(mainWindow)
{
}

LabTemplateDesignerContainer::~LabTemplateDesignerContainer() = default;

bool LabTemplateDesignerContainer::closeDesigner()
{
    return !m_closeGuard || m_closeGuard();
}

void LabTemplateDesignerContainer::setCloseGuard(std::function<bool()> guard)
{
    m_closeGuard = std::move(guard);
}

} // namespace orvella
