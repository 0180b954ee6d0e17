#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QMouseEvent;
class QToolButton;

namespace orvella {

class EditedImage;
class ImageData;
class ImageGroup;
class ImageProject;
class LightTableWork;
class OvComboBox;

// The full-screen window in which the photographer compares up to six images of the open project
// side by side: a frameless frame the size of the screen holding this view, a top row (the count
// of panes, the magnifier toggle, its zoom and the close button) over a grid of panes. Ranking,
// trashing and group changes go through the project's groups, which store themselves; the view
// saves nothing and reads its settings once, at opening. It opens from the main window's View menu
// ("Compare Images", the current group), the light tables' " Compare " button and F5 (their
// selection) and the editor (its image and the next); it asks the main window through its Roles and
// tells the photographer through UiUtils why a photo with orders stays out of the trash.
//
// The view belongs to its frame, which is deleted when it closes; the six panes, their ranking
// menus and the magnifier are owned by the frame too.
//
// Files: opening, layout and colours in ImageCompare.cpp; the keys and the trash in
// ImageCompare_keys.cpp.
//
// GUI thread only. The panes' proxy loads run on workers that touch no widget.
class ImageCompare : public QWidget
{
public:
    class ComparePanel;
    class DisplayPanel;
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // Black and white and sepia, exclusive.
    enum class ColourMode { Plain, BlackAndWhite, Sepia };

    // What a surface asks of the pane it draws for: the surface is made by the pane and knows it
    // through this only, so that the two need not know each other's class.
    class SurfaceHost
    {
    public:
        virtual ColourMode getColourMode() const = 0;
        // Whether the surface is the selected pane's own, drawn with the wider frame.
        virtual bool framesAsTarget(const ComparePanel *surface) const = 0;

    protected:
        ~SurfaceHost() = default;
    };

    // What the view asks of the main window, none without one: the light table's groups for the
    // panes' menus, and the editor's letting go of a photo the view put in the trash.
    struct Roles
    {
        std::shared_ptr<LightTableWork> lightTable;
        std::shared_ptr<EditedImage> edited;
    };

    static constexpr int PANE_COUNT = 6;
    // The magnifier window's width and height.
    static constexpr int MAGNIFIER_SIZE = 300;

    // Opens the view over the images (none: each pane starts on its group's first image) and the
    // group each pane lists at first (none: the panes' selectors start on their first group).
    // The callers show their own message for an empty selection.
    ImageCompare(const ImageList &images, ImageGroup *group, Roles roles);
    // The image views' form; the flag changes nothing.
    ImageCompare(const ImageList &images, ImageGroup *group, bool unused, Roles roles);
    ~ImageCompare() override;
    // Closes every open compare view: they show the project that is closing.
    static void closeAll();

    // The text colour that reads on the background: the background inverted, or on a mid grey
    // (every channel within 29 of 128) white below 128 grey and black from it on.
    static QColor textColorFor(const QColor &background);

    // Lays the view out for that many panes (1 to 6).
    void setLayout(int count);
    // Every pane's update.
    void update(bool refreshGroup);
    // The trash button of a pane: the image leaves every pane unless its orders or albums keep it.
    void trashImage(OvComboBox *imageSelector, const ImagePtr &image);
    // True when the image may go to the trash; otherwise "Remove Order First" is posted.
    bool checkAlbumAndOrders(const ImagePtr &image, QWidget *component);
    // Colours the tree in the view's colours; buttons lie flat and take no focus.
    void setComponentColor(QWidget *container) const;
    // Drags the magnifier window: the press point, then each move.
    void setPressLoc(const QPoint &globalPoint);
    void moveZoom(QMouseEvent *event);

    QWidget *getFrame() const { return m_frame; }
    ImageProject *getProject() const { return m_project; }
    const Roles &roles() const { return m_roles; }
    QColor getBackgroundColor() const { return m_background; }
    QColor getTextColor() const { return m_text; }
    bool getCropImages() const { return m_cropImages; }
    bool getShowTools() const { return m_showTools; }
    double getZoomFactor() const { return m_zoomFactor; }
    int getCount() const { return m_count; }
    DisplayPanel *getPane(int index) const { return m_panes[std::size_t(index)]; }
    // The panes of the current layout.
    std::vector<DisplayPanel *> getShownPanes() const;
    OvComboBox *getCountSelector() const { return m_countSelector; }
    QToolButton *getMagnifierButton() const { return m_magnifierButton; }
    QComboBox *getZoomSelector() const { return m_zoomSelector; }
    // Called by the pane that closes the magnifier.
    void magnifierClosed();
    // Whether exactly one pane is shown; the shown one is then a target without a click.
    bool hasSinglePane() const;
    // Deselects and repaints every pane but that one.
    void deselectOthers(DisplayPanel *selected);

protected:
    // Drags the magnifier by its surface and notices its window closing.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void init(const ImageList &images, ImageGroup *group);
    QWidget *buildTopRow();
    void countChosen(int index);
    void magnifierToggled(bool on);
    void zoomChosen(int index);
    void paintToggle(QToolButton *toggle) const;
    DisplayPanel *magnifierHolder() const;

    // ImageCompare_keys.cpp
    void addKeyListeners();
    void toggleTools();
    void rankTargets(int rankIndex);
    void stepFirstTarget(int delta);

    double m_zoomFactor = 2.0;
    QWidget *m_frame = nullptr;       // owns this view
    ImageProject *m_project = nullptr; // not owned
    Roles m_roles;
    OvComboBox *m_countSelector = nullptr;
    std::array<DisplayPanel *, PANE_COUNT> m_panes{};
    QColor m_background;
    QColor m_text;
    QToolButton *m_magnifierButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QComboBox *m_zoomSelector = nullptr;
    QWidget *m_topRow = nullptr;
    QWidget *m_grid = nullptr;
    int m_count = 0;
    bool m_layoutDone = false;
    bool m_cropImages = false;
    bool m_showTools = true;
    QPoint m_pressLoc;
};

} // namespace orvella
