#pragma once

#include "canvas/DesignerViews.h"
#include "designer/DesignerEditing.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLineEdit;
class QSlider;
class QToolButton;

namespace orvella {

class DesignerKeyTable;
class DesignerOpacityWindow;
class DesignerTints;
class FullScreenDesigner;
class ImageProject;
class LayerPanel;
class MaskSettingsDialog;
class OvColorChooser;
class RulerPanel;
class ShadowSettings;
class TableLayout;
class TemplateDesigner;

// The interactive composite designer: the tools column, the tool bar, the layer fields and list,
// and the canvas framed by its rulers in a grey holder. It owns the designer's core and is its
// views; its commands are the lower-case action strings of its controls, dispatched by
// actionPerformed. The container (not owned) outlives the panel and gets the undo, zoom and
// tool notices. Keys are bound in the container's window.
//
// GUI thread; the views' calls from the canvas's scale jobs are handed to it.
class TemplateDesignerPanel : public QWidget, public DesignerViews, public DesignerEditing
{
    Q_OBJECT

public:
    // The grid of the panel: the tools column is column 1, the canvas holder spans "3,3,3,6".
    static constexpr double TOOLS_WIDTH = 100;
    // The light grey of the canvas holder; the lab products and cover designers spread it over
    // the whole panel.
    static inline const QColor kCanvasAreaColour = QColor(240, 240, 240);

    TemplateDesignerPanel(FullScreenDesigner &container, QWidget *mainWindow, QWidget *parent);
    ~TemplateDesignerPanel() override;

    TemplateDesigner &designer() const { return *m_designer; }
    FullScreenDesigner &container() const { return m_container; }
    RulerPanel *ruler() const { return m_ruler; }
    LayerPanel *layerPanel() const { return m_layerPanel; }
    QWidget *canvasHolder() const { return m_holder; }
    TableLayout *panelLayout() const { return m_layout; }

    void actionPerformed(const QString &command);

    // The tools, the layer fields and the container's canvas menus together.
    void setToolsEnabled(bool enabled);
    // Flips show-template-designer-tools: the full bar with the tools column, or the short bar
    // with locked layers.
    void showHideTools();
    bool isFullToolBarShown() const { return m_fullBarShown; }

    // Fits the canvas to the holder at the designer's zoom and keeps the view's centre.
    void revalidateCanvasSize() override;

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
    bool isUnitInches() const { return m_inches; }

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
    // The two colours as their buttons show them, and the open colour chooser.
    DesignerTints &tints() const { return *m_tints; }

    // The small undecorated window of the opacity slider, 20 pixels below the opacity field. A
    // press anywhere else, or its losing activation, closes it with one undo step. Null while
    // closed.
    void showOpacityDialog();
    DesignerOpacityWindow &opacityWindow() const { return *m_opacity; }

    // Asks for a font size for the selected text layers (Ctrl+T).
    void setTextSize();

    // The effects menu below the effects button: "Shadows..." and "Masks...", each ticked while
    // its dialog shows. Null while closed.
    void openEffectsMenu();
    void closeEffectsMenu() override;
    QWidget *effectsMenu() const { return m_effectsMenu; }
    // The effect dialogs, owned by the container's window: made anew for the open canvas with
    // true, gone with false. Escape or the close box closes them.
    void showShadowDialog(bool show);
    void showMaskDialog(bool show);
    ShadowSettings *getShadowDialog() const;
    MaskSettingsDialog *getMaskDialog() const;

    // DesignerEditing
    void undo() override;
    void redo() override;
    void copySelectedLayers() override;
    void pasteSelectedLayers() override;
    void removeSelectedLayers() override;
    void saveUndoStep() override;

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

    QLineEdit *field(const QString &name) const;
    QAbstractButton *toolButton(const QString &command) const;
    QComboBox *borderSizeBox() const { return m_borderSize; }

    // DesignerViews
    QSize getContainerSize() const override;
    double getLabGuideLineValue() const override { return -1.0; }
    void repaint(DigitalCanvas *canvas) override;
    void showOutOfMemoryError(const QString &title, const QString &message) override;
    void showWarning(const QString &title, const QString &message) override;
    void showTextEditor(TextImage &text) override;
    void editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                   ImageArea *area) override;
    void setToolsToLayerValues(Layer *layer) override;
    void setToolsToDefaultValues() override;
    void updatedSelectedLayerPosition() override;
    void removeTextFieldFocus() override;
    void setAddingLayer(bool adding) override;
    void setEditText(bool editing) override;
    bool designerHasFocus() const override;
    void openNewComposite(const QString &widthText, const QString &heightText) override;
    TemplateGroup *getSelectedTemplateGroup() const override;
    void templatesChanged() override;
    void canvasShown(DigitalCanvas *canvas) override;
    QWidget *getParentWindow() const override;
    void enableUndo(bool enabled) override;
    void enableRedo(bool enabled) override;
    void showWindowTitle(const QString &title) override;
    void zoomChanged() override;
    void runWhileSaving(const std::function<void()> &steps) override;
    void verifyBeforeSave() override;

protected:
    // The bar at "3,1" in place of both tool bars, which stay hidden (the lab products' own bar).
    void setTopBar(QWidget *bar);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildDisplay();
    QWidget *buildToolsPanel();
    QWidget *buildTopNavAndTools();
    QWidget *buildShortBar();
    QWidget *buildLayersPanel();
    QToolButton *makeButton(QWidget *parent, const QString &command, const QString &icon, const QString &toolTip,
                            bool checkable);
    QLineEdit *makeField(QWidget *parent, const QString &name, const QString &text);
    void addKeyListeners();
    void fieldEdited(const QString &name);
    // The layer's place in the X, Y, W and H fields, in the unit chosen.
    void showLayerPosition(const Layer &layer);
    void borderSizeChosen();
    void opacitySliderMoved(int value);
    void updateStepButtons();
    void placeToolBar();
    ImageProject *project() const;
    // Runs the call at once on the panel's thread, else queued there while the panel lives.
    void onPanelThread(const std::function<void(TemplateDesignerPanel &)> &call);

    FullScreenDesigner &m_container;
    std::unique_ptr<TemplateDesigner> m_designer;
    TableLayout *m_layout = nullptr;   // owned by the panel
    QWidget *m_tools = nullptr;        // child
    QWidget *m_fullBar = nullptr;      // child
    QWidget *m_shortBar = nullptr;     // child
    QWidget *m_layers = nullptr;       // child
    QWidget *m_holder = nullptr;       // child
    RulerPanel *m_ruler = nullptr;     // owned by its scroll pane, a child of the holder
    LayerPanel *m_layerPanel = nullptr; // child of the layers panel
    QComboBox *m_borderSize = nullptr; // child of the full bar
    QAbstractButton *m_unitToggle = nullptr;
    QPointer<QWidget> m_effectsMenu;               // owned by the container's window
    QPointer<ShadowSettings> m_shadowDialog;       // owned by the container's window
    QPointer<MaskSettingsDialog> m_maskDialog;     // owned by the container's window
    std::vector<QPointer<QAbstractButton>> m_buttons; // by their command names
    std::vector<QPointer<QLineEdit>> m_fields;        // by their names
    std::vector<std::unique_ptr<Layer>> m_copiedLayers;
    bool m_fullBarShown = true;
    bool m_inches = true;
    bool m_internalUpdate = false;
    bool m_fillingPositions = false;
    bool m_zoomKeys = false;
    bool m_hotKeysBound = false;
    std::unique_ptr<DesignerTints> m_tints;
    std::unique_ptr<DesignerOpacityWindow> m_opacity;
    std::unique_ptr<DesignerKeyTable> m_keys;
    int m_rememberedHorizontal = 0;
    int m_rememberedVertical = 0;
    int m_rememberedHorizontalMax = 0;
    int m_rememberedVerticalMax = 0;
};

} // namespace orvella
