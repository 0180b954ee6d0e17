#pragma once

#include "designer/TemplateDesignerPanel.h"

#include <QStringList>

namespace orvella {

// The designer panel of the main window's designer tabs: it keeps its effect windows across a
// change of canvas (closeActiveEffectsWindows remembers which were open, openActiveEffectsWindows
// opens those again) and titles the window with the application's and the lab's names.
//
// GUI thread.
class StandaloneTemplateDesigner : public TemplateDesignerPanel
{
    Q_OBJECT

public:
    // The views' window title is windowTitle's, unless a kind brings views of its own.
    StandaloneTemplateDesigner(FullScreenDesigner &container,
                               QWidget *mainWindow,
                               QWidget *parent,
                               const ViewsMaker &views = {});

    // Remembers "shadow" and "mask" for the dialogs open, then closes both.
    void closeActiveEffectsWindows();
    // Opens the remembered dialogs again and forgets them.
    void openActiveEffectsWindows();
    const QStringList &activeEffectsWindows() const { return m_activeEffectsWindows; }

    // The template groups the browser offers, opened again: the library's.
    virtual void openTemplateGroups();

    // The application's name, with a name ": " the lab's name and " (name.comp)".
    virtual QString windowTitle(const QString &name) const;

private:
    QStringList m_activeEffectsWindows;
};

} // namespace orvella
