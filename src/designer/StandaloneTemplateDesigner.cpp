#include "designer/StandaloneTemplateDesigner.h"

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "canvas/TemplateDesigner.h"

#include <utility>

namespace orvella {

StandaloneTemplateDesigner::StandaloneTemplateDesigner(FullScreenDesigner &container, QWidget *mainWindow,
                                                       QWidget *parent)
    : TemplateDesignerPanel(container, mainWindow, parent)
{}

void StandaloneTemplateDesigner::closeActiveEffectsWindows()
{
    m_activeEffectsWindows.clear();
    if (getShadowDialog())
        m_activeEffectsWindows.append(QStringLiteral("shadow"));
    if (getMaskDialog())
        m_activeEffectsWindows.append(QStringLiteral("mask"));
    showShadowDialog(false);
    showMaskDialog(false);
}

void StandaloneTemplateDesigner::openActiveEffectsWindows()
{
    const QStringList open = std::exchange(m_activeEffectsWindows, QStringList());
    for (const QString &name : open) {
        if (name == QLatin1String("shadow"))
            showShadowDialog(true);
        else if (name == QLatin1String("mask"))
            showMaskDialog(true);
    }
}

void StandaloneTemplateDesigner::openTemplateGroups()
{
    designer().resetTemplateGroups();
}

QString StandaloneTemplateDesigner::windowTitle(const QString &name) const
{
    const QString application = DataHome::getApplicationName();
    if (name.isEmpty())
        return application;
    return application + QStringLiteral(": ") + AppState::getLabName() + QStringLiteral(" (") + name
           + QStringLiteral(".comp)");
}

} // namespace orvella
