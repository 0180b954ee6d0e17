#pragma once

#include <QString>

class QWidget;

namespace orvella {

class DesignerViews;
class TemplateDesigner;

// What ties a composite designer to the windows around it: the main window that owns its later
// views, the views themselves (none off screen) and the window its questions open over. A designer
// with views that is no rendering instance is interactive: it keeps undo snapshots, asks before
// dropping changes and sets window titles.
//
// Threads: as its designer; the views are called from the canvas's thread and from the image
// areas' scale jobs.
class DesignerWindowLink
{
public:
    DesignerWindowLink(const TemplateDesigner &designer, QWidget *mainWindow);

    QWidget *getMainWindow() const { return m_mainWindow; }
    // Not owned; null off screen.
    DesignerViews *getViews() const { return m_views; }
    void setViews(DesignerViews *views) { m_views = views; }
    bool isInteractive() const;
    // The views' window, else the main window: the owner of the designer's questions.
    QWidget *dialogParent() const;
    // "Composite Designer", with ": name.comp" when the name is neither null nor empty.
    static QString windowTitleFor(const QString &name);

private:
    const TemplateDesigner &m_designer;
    QWidget *m_mainWindow;            // not owned
    DesignerViews *m_views = nullptr; // not owned
};

} // namespace orvella
