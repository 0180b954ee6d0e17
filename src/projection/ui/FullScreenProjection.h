#pragma once

#include "designer/FullScreenDesignerWindow.h"

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace orvella {

class CropSet;
class EditorOrdering;
class ImageArea;
class ImageData;
class ImageSize;
class Layer;
class Order;
class ProjectionCanvas;
class ProjectionControlRow;
class ProjectionEditImage;
class ProjectionLightTablePanel;
class ProjectionSalesDesigner;
class ProjectionTemplateThumbs;
class ProjectionSettings;

// The "Projection Sales Tool": a borderless window over the whole screen stored for display 0
// that shows one image at the size a print will have on the wall, alone or in a frame. Up and
// Down step through the print sizes, Tab hides and brings back the bottom panel, Escape closes.
// The quantity typed is the order's for the image, its print mask and the shown size; each size
// shown gets a mask, which goes again when the size is left unordered (only masks the window
// made; the image's own masks stay).
//
// Display modes of the bottom: 0 nothing, 1 the option panel, 2 the template panel.
//
// The design area (ProjectionSalesDesigner) is this window's own part: the window sizes it and
// hands it its canvas, and the area tells the window of the image shown and asks it to show a
// frame, so the two know each other.
//
// GUI thread. The project (not owned) outlives the window; closing it deletes it.
class FullScreenProjection : public FullScreenDesignerWindow
{
    Q_OBJECT

public:
    static constexpr char TITLE[] = "Projection Sales Tool";

    // Opens on the image; closed runs once the window has closed.
    // The main window's editor, when given, follows the quantities ordered here; the main
    // window's roles for the parts, none without a window, go to its light table and image edit.
    FullScreenProjection(QWidget *owner,
                         ImageProject &project,
                         std::shared_ptr<ImageData> image,
                         std::function<void()> closed,
                         std::shared_ptr<EditorOrdering> editor = nullptr,
                         LightTableRoles partRoles = {});
    ~FullScreenProjection() override;

    void actionPerformed(const QString &command);
    using FullScreenDesignerWindow::project;

    // Shows the size at its true size; the same size again only when forced.
    void setProjectionSize(const std::shared_ptr<ImageSize> &size, bool force = false);
    void loadSizes();
    void nextSize();
    void previousSize();
    // 0 horizontal, 1 vertical.
    void setOrientation(int orientation);
    int getOrientation() const { return m_orientation; }
    void rebuildDisplay(int mode, bool remember = true);
    void toggleOptions();
    // Mode 2 when shown, else mode 1.
    void showTemplatePanel(bool show);
    int getDisplayMode() const { return m_mode; }

    void setProjectionImage(const std::shared_ptr<ImageData> &image);
    // The frame's canvas in place of the one shown, its photo layer showing the image (a layer of
    // its own on top when it has none); the orientation follows the frame's shape.
    void showFrame(std::unique_ptr<ProjectionCanvas> frame);
    // Back to the plain canvas, the print's tone kept.
    void removeTemplate();
    void updateOrderDisplay(const std::shared_ptr<ImageSize> &size, bool blackAndWhite, bool sepia);
    // The mask shown goes when this window made it and no size of it is ordered.
    void removeUnusedCrops();
    // Switches the print's tone; source is the browser that asked, or null.
    void enableBW(bool on, QObject *source);
    void enableSepia(bool on, QObject *source);
    bool isBW() const;
    bool isSepia() const;

    // Removes the unordered mask of the size shown, refreshes the main window's editor and tells
    // the light table.
    bool close();
    // close, then the window goes.
    void dispose();
    // The window that shows, closed and gone at once; the main window lets go of its project.
    static void closeShown();

    // The edit pane in place of the whole projection view, on the area's image and mask; its
    // return brings the view back with the edited print.
    void showEditImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                       ImageArea *area) override;
    void updateEditImage() override;
    // The edit pane while it shows, else null.
    ProjectionEditImage *editImagePane() const;

    const std::shared_ptr<ImageSize> &getCurrentSize() const { return m_size; }
    const std::shared_ptr<ImageData> &getProjectionImage() const { return m_image; }
    ImageArea *getProjectionArea() const { return m_area; }
    ProjectionSettings &settings() const { return *m_settings; }
    ProjectionSalesDesigner &salesDesigner() const { return *m_designer; }
    QComboBox *sizeList() const { return m_sizes; }
    QLineEdit *quantityField() const { return m_quantity; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    ProjectionTemplateThumbs *framesBrowser() const { return m_frames; }
    ProjectionLightTablePanel *imagesBrowser() const { return m_images; }
    QTabWidget *templatePanel() const { return m_templatePanel; }
    QWidget *closeButton() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<EditorOrdering> m_editor;
    void init();
    void addKeyListeners();
    void buildDisplay(QWidget *panel, int height);
    // The close button, the design area and the size label in the grid.
    void placeProjectionView();
    // Back from the edit pane: the view again, the print redrawn and the browsers' toggles set
    // from its mask.
    void showProjectionView();
    QWidget *buildOptionPanel();
    QWidget *buildTemplatePanel();
    // Shows the image in the layer, or in a full-canvas layer of its own when null, at the tone.
    void showImage(const std::shared_ptr<ImageData> &image, Layer *layer, bool blackAndWhite, bool sepia);
    // Sets the browsers' toggles from the mask shown, but the source's.
    void updatePanelButtons(QObject *source);
    void buildCanvas();
    int bottomPanelHeight() const;
    // The order line with a quantity of the image in the size; null for none.
    std::shared_ptr<CropSet> orderedMask(const ImageSize &size) const;
    // Runs once after the quantity field's edits, on the GUI thread.
    void updateText();
    void refreshImageEditor();
    void showSettingsDialog();
    void showSettingsWarning();

    std::shared_ptr<ImageData> m_image;
    std::function<void()> m_closed;
    QScreen *m_screen = nullptr;
    ProjectionSettings *m_settings = nullptr;     // child
    ProjectionSalesDesigner *m_designer = nullptr; // in the content
    Layer *m_layer = nullptr;                      // the canvas's
    ImageArea *m_area = nullptr;                   // the layer's
    std::shared_ptr<ImageSize> m_size;
    int m_orientation = 0;
    int m_mode = 1;
    int m_previousMode = -1;
    bool m_updating = false;
    bool m_loading = false;
    bool m_checkPending = false;
    bool m_closing = false;
    Order *m_order = nullptr; // the project's
    // The masks this window added to the image, by id.
    QSet<qint64> m_createdMasks;
    QComboBox *m_sizes = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_optionPanel = nullptr;
    QWidget *m_bottom = nullptr; // the panel shown at the bottom, or null
    QWidget *m_empty = nullptr;  // mode 0's
    QTabWidget *m_templatePanel = nullptr; // mode 2's
    ProjectionTemplateThumbs *m_frames = nullptr; // the template panel's
    ProjectionLightTablePanel *m_images = nullptr; // the template panel's
    std::vector<ProjectionControlRow *> m_browserRows; // the browsers'
    ProjectionEditImage *m_editImage = nullptr; // child, made at the first edit
    bool m_editing = false;
};

} // namespace orvella
