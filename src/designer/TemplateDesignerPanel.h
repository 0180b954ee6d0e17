#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orvella {

class CropSet;
class DesignerCanvasArea;
class DesignerKeyTable;
class DesignerLayerFields;
class DesignerPanelViews;
class DesignerToolBars;
class DigitalCanvas;
class FullScreenDesigner;
class ImageArea;
class ImageData;
class Layer;
class MaskSettingsDialog;
class RulerPanel;
class ShadowSettings;
class TableLayout;
class TemplateDesigner;
class TextImage;

// The interactive composite designer: the tools column, the tool bar, the layer fields and list,
// and the canvas framed by its rulers in a grey holder. It owns the designer's core and is seen by
// it through its views (DesignerPanelViews); its commands are the lower-case action strings of its
// controls, dispatched by actionPerformed. The container (not owned) outlives the panel and gets
// the undo, zoom and tool notices. Keys are bound in the container's window.
//
// GUI thread; the views' calls from the canvas's scale jobs are handed to it.
class TemplateDesignerPanel : public QWidget
{
    Q_OBJECT

public:
    // The grid of the panel: the tools column is column 1, the canvas holder spans "3,3,3,6".
    static constexpr double TOOLS_WIDTH = 100;
    // The light grey of the canvas holder; the lab products and cover designers spread it over
    // the whole panel.
    static inline const QColor kCanvasAreaColour = QColor(240, 240, 240);

    // The views a kind of panel shows its core through; by default the panel's own.
    using ViewsMaker = std::function<std::unique_ptr<DesignerPanelViews>(TemplateDesignerPanel &panel)>;

    TemplateDesignerPanel(FullScreenDesigner &container,
                          QWidget *mainWindow,
                          QWidget *parent,
                          const ViewsMaker &views = {});
    ~TemplateDesignerPanel() override;

    TemplateDesigner &designer() const { return *m_designer; }
    RulerPanel *ruler() const;
    DesignerToolBars &toolBars() const { return *m_bars; }
    DesignerLayerFields &layerFields() const { return *m_fields; }

    void actionPerformed(const QString &command);

    // The tools, the layer fields and the container's canvas menus together.
    void setToolsEnabled(bool enabled);
    // Flips show-template-designer-tools: the full bar with the tools column, or the short bar
    // with locked layers.
    void showHideTools();

    // Fits the canvas to the holder at the designer's zoom and keeps the view's centre.
    void revalidateCanvasSize();

    // The grid-options tool and the ruler preferences to the container.
    void updateGridOptions();
    void showRuler(bool show);
    // The View menu's check items: each writes its setting, then applies itself when the grid
    // options tool and its ruler preference are on.
    void showRulerCheckBox(bool show);
    void enableLayerGuidesCheckBox(bool enable);
    void enableCustomGuidesCheckBox(bool enable);
    void enableSnapToGridCheckBox(bool enable);

    // The X, Y, W and H fields to the selected layers; which names the one field that changed.
    void updateLayerSizes(const QString &which);

    void selectAllLayers();
    void lockLayers();

    // The colour chooser on the tint button's colour ("Choose Layer Color") or the border button's
    // ("Choose Border Color"); its OK gives the colour to the selected layers. A new tint waits for
    // the next edit's undo step, a new border colour takes one at once.
    void setTint();
    void setBorderTint();
    void setTintFromColorChooser();
    void setBorderTintFromColorChooser();
    QColor getTint() const;

    // The small undecorated window of the opacity slider, 20 pixels below the opacity field. A
    // press anywhere else, or its losing activation, closes it with one undo step.
    void showOpacityDialog();

    // Asks for a font size for the selected text layers (Ctrl+T).
    void setTextSize();

    // The effects menu below the effects button: "Shadows..." and "Masks...", each ticked while
    // its dialog shows. Null while closed.
    void openEffectsMenu();
    void closeEffectsMenu();
    QWidget *effectsMenu() const { return m_effectsMenu; }
    // The effect dialogs, owned by the container's window: made anew for the open canvas with
    // true, gone with false. Escape or the close box closes them.
    void showShadowDialog(bool show);
    void showMaskDialog(bool show);
    ShadowSettings *getShadowDialog() const;
    MaskSettingsDialog *getMaskDialog() const;

    // The editing the effect dialogs' keys forward too.
    void undo();
    void redo();
    void copySelectedLayers();
    void pasteSelectedLayers();
    void removeSelectedLayers();

    // The eight zoom strokes in the container window's key table; each call does nothing while
    // they already are (or are not) installed.
    void addZoomKeyListeners();
    void removeZoomKeyListeners();
    bool areZoomKeysInstalled() const { return m_zoomKeys; }
    // Puts all the designer's keys into the container window's table, or takes them out and gives
    // the keys back what they did there before. The designer's own window binds them for good; a
    // tab of the main window only while it shows, so the main window keeps its Ctrl+A elsewhere.
    void setHotKeysBound(bool bound);
    // The container's window or an effect dialog is the active window, or the platform knows none.
    bool isDesignerActive() const;

    // What the core asks of the panel through its views.
    void repaint(DigitalCanvas *canvas);
    void showOutOfMemoryError(const QString &title, const QString &message);
    // Only on the GUI thread, where the double click that asks for it comes from.
    void showTextEditor(TextImage &text);
    void
    editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop, ImageArea *area);
    // The tools show the layer's values (none: nothing changes), or their defaults.
    void setToolsToLayerValues(Layer *layer);
    void setToolsToDefaultValues();
    void updatedSelectedLayerPosition();
    void removeTextFieldFocus();
    void setAddingLayer(bool adding);
    void setEditText(bool editing);
    // The container's window, which owns the designer's questions.
    QWidget *getParentWindow() const;

private:
    friend class DesignerPanelViews;

    void buildDisplay();
    QWidget *buildToolsPanel();
    QWidget *buildTopNavAndTools();
    QWidget *buildLayersPanel();
    void addKeyListeners();
    void updateStepButtons();

    FullScreenDesigner &m_container;
    std::unique_ptr<TemplateDesigner> m_designer;
    std::unique_ptr<DesignerPanelViews> m_views;
    std::unique_ptr<DesignerLayerFields> m_fields;
    std::unique_ptr<DesignerKeyTable> m_keys;
    TableLayout *m_layout = nullptr; // owned by the panel
    std::unique_ptr<DesignerToolBars> m_bars;
    std::unique_ptr<DesignerCanvasArea> m_canvasArea;
    QPointer<QWidget> m_effectsMenu;           // owned by the container's window
    QPointer<ShadowSettings> m_shadowDialog;   // owned by the container's window
    QPointer<MaskSettingsDialog> m_maskDialog; // owned by the container's window
    std::vector<std::unique_ptr<Layer>> m_copiedLayers;
    bool m_zoomKeys = false;
    bool m_hotKeysBound = false;
};

} // namespace orvella
