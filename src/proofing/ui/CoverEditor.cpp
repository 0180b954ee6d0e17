#include "proofing/ui/CoverEditor.h"

#include "base/AppState.h"
#include "labproducts/LabTemplateGroup.h"

#include <QPainter>
#include <QPaintEvent>

namespace orvella {

CoverEditor::CoverEditor(FullScreenDesigner &container, QWidget *mainWindow, QWidget *parent)
    : StandaloneTemplateDesigner(container, mainWindow, parent)
{}

void CoverEditor::openTemplateGroups()
{
    LabTemplateGroup::openLabTemplateGroups(designer(), AppState::getLabID());
}

QString CoverEditor::windowTitle(const QString &) const
{
    return QStringLiteral("Edit Cover Page");
}

void CoverEditor::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), kBackground);
    painter.end();
    StandaloneTemplateDesigner::paintEvent(event);
}

} // namespace orvella
