/*
 * Adds two things to the designer panel: its own window title, and a memory of which effect
 * dialogs were open. The title is reached through a views object that the base panel makes during
 * its construction and that calls back into this class. The other two calls work as a pair around
 * a change of canvas, the closing one filling a list of names and the opening one using it up.
 */
#include "designer/StandaloneTemplateDesigner.h"

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "canvas/TemplateDesigner.h"
#include "designer/DesignerPanelViews.h"

#include <utility>

namespace orvella {

namespace {

// The panel's views, titled by the standalone designer.
class StandaloneViews final : public DesignerPanelViews
{
public:
    StandaloneViews(TemplateDesignerPanel &panel, const StandaloneTemplateDesigner &designer)
        : DesignerPanelViews(panel)
        , m_designer(designer)
    {}

    QString windowTitle(const QString &name) const override { return m_designer.windowTitle(name); }

private:
    const StandaloneTemplateDesigner &m_designer;
};

} // namespace

StandaloneTemplateDesigner::StandaloneTemplateDesigner(FullScreenDesigner &container,
                                                       QWidget *mainWindow,
                                                       QWidget *parent,
                                                       const ViewsMaker &views)
    : TemplateDesignerPanel(
        container, mainWindow, parent, views ? views : ViewsMaker([this](TemplateDesignerPanel &panel) {
            // The base constructor runs this before the derived part exists, so the views may only
            // store the reference here; asking it for a title must wait until construction is
            // over.
            return std::make_unique<StandaloneViews>(panel, *this);
        }))
{}

void StandaloneTemplateDesigner::closeActiveEffectsWindows()
{
    // A second close without an opening in between starts afresh too, and so remembers only what
    // is open by then.
    m_activeEffectsWindows.clear();
    if (getShadowDialog())
        m_activeEffectsWindows.append(QStringLiteral("shadow"));
    if (getMaskDialog())
        m_activeEffectsWindows.append(QStringLiteral("mask"));
    // The dialogs close only after both names are taken, because an open dialog is the sole sign
    // that it has to come back.
    showShadowDialog(false);
    showMaskDialog(false);
}

void StandaloneTemplateDesigner::openActiveEffectsWindows()
{
    // The list is emptied before the first dialog opens, so a repeated call opens nothing and the
    // loop runs over its own copy.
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
