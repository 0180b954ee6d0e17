/*
 * Answers which window a designer belongs to and whether it is interactive, from the views set at
 * the moment of asking. It also holds the title rule that views use by default.
 */
#include "canvas/DesignerWindowLink.h"

#include "canvas/DesignerViews.h"
#include "canvas/TemplateDesigner.h"

namespace orvella {

DesignerWindowLink::DesignerWindowLink(const TemplateDesigner &designer, QWidget *mainWindow)
    : m_designer(designer)
    , m_mainWindow(mainWindow)
{}

bool DesignerWindowLink::isInteractive() const
{
    // Having views is not enough: a rendering instance stays non-interactive.
    return m_views && !m_designer.isRenderingInstance();
}

QWidget *DesignerWindowLink::dialogParent() const
{
    QWidget *window = m_views ? m_views->getParentWindow() : nullptr;
    return window ? window : m_mainWindow;
}

QString DesignerWindowLink::windowTitleFor(const QString &name)
{
    const QString title = QStringLiteral("Composite Designer");
    // The name cover gives "Composite Designer: cover.comp".
    return name.isEmpty() ? title : title + QStringLiteral(": ") + name + QStringLiteral(".comp");
}

QString DesignerViews::windowTitle(const QString &name) const
{
    return DesignerWindowLink::windowTitleFor(name);
}

} // namespace orvella
