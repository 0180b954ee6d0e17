#pragma once

class QTabWidget;
class QWidget;

namespace orvella {

class AlbumLightTablePanel;

// The template panel below a designer: the template browser, the project's images and the saved
// composites as three icon-only tabs on its left side; the light table is told whether it is the
// tab shown. GUI thread.
class TemplatePanelTabs
{
public:
    // The three pages become the tabs of a new tab pane in the parent.
    static QTabWidget *build(QWidget *parent, QWidget *templates, AlbumLightTablePanel *images, QWidget *composites);
};

} // namespace orvella
