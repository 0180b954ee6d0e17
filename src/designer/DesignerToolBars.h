#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace orvella {

class DesignerLayerFields;
class DesignerTints;
class LayerPanel;
class TableLayout;
class TemplateDesigner;

// The designer panel's controls around the canvas: the tools column, the full tool bar at "3,1"
// or the short one in its place (then the tools column is 0 pixels wide and the layers are
// locked), a kind's own top bar in place of both, and the layers panel with the layer list. It
// builds them, finds a button by its command, enables and disables them, and shows the two colours
// on their buttons (tints). Every button runs its command; the fields and the border-size box are
// the layer fields'. The panel owns this; the widgets are the panel's children. GUI thread.
class DesignerToolBars
{
public:
    using Command = std::function<void(const QString &command)>;

    // Which bar shows comes from the show-template-designer-tools setting.
    DesignerToolBars(QWidget &panel,
                     TableLayout &layout,
                     TemplateDesigner &designer,
                     DesignerLayerFields &fields,
                     Command command);
    ~DesignerToolBars();

    QWidget *buildToolsPanel();
    QWidget *buildTopNavAndTools();
    QWidget *buildShortBar();
    QWidget *buildLayersPanel();

    // The button of the command; of two, the one on the bar that shows.
    QAbstractButton *toolButton(const QString &command) const;
    LayerPanel *layerPanel() const { return m_layerPanel; }
    DesignerTints &tints() const { return *m_tints; }

    bool isFullToolBarShown() const { return m_fullBarShown; }
    // The full or the short bar at "3,1", enabled like the one it replaces.
    void showFullToolBar(bool full);
    void placeToolBar();
    // The bar at "3,1" in place of both tool bars, which stay hidden (the lab products' own bar).
    void setTopBar(QWidget *bar);
    // The tools column, the layers panel and the bar that shows, with everything in them; both
    // bars while the panel is being built.
    void setEnabled(bool enabled);
    void disableAll();
    // The previous and next layout buttons of both bars.
    void enableStepButtons(bool previous, bool next);

private:
    QToolButton *makeButton(
        QWidget *parent, const QString &command, const QString &icon, const QString &toolTip, bool checkable);
    // The previous and next layout buttons at "1,0" and "3,0" of a bar's grid.
    void addLayoutStepButtons(TableLayout &grid, QWidget *bar);

    QWidget &m_panel;
    TableLayout &m_layout;
    TemplateDesigner &m_designer;
    DesignerLayerFields &m_fields;
    Command m_command;
    std::unique_ptr<DesignerTints> m_tints;
    std::vector<QPointer<QAbstractButton>> m_buttons; // by their command names
    QWidget *m_tools = nullptr;                       // child of the panel
    QWidget *m_fullBar = nullptr;                     // child of the panel
    QWidget *m_shortBar = nullptr;                    // child of the panel
    QWidget *m_layers = nullptr;                      // child of the panel
    LayerPanel *m_layerPanel = nullptr;               // child of the layers panel
    bool m_fullBarShown = true;
};

} // namespace orvella
