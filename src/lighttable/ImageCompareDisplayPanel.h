#pragma once

#include "lighttable/ImageCompare.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;
class QScrollArea;
class QToolButton;

namespace orvella {

class ImageCompareListModel;

// One pane of the compare view: a group selector and an image selector over its group, the
// "B&W", "Sep", "Ranking", trash and stepping buttons in two tool bars (shown while the view shows
// its tools), and the image surface. A click on the surface makes the pane the view's target; the
// first pane also carries the magnifier the view's toggle switches on, which passes from pane to
// pane as it is dragged.
//
// The image selector's list and index are the pane's state: it keeps no list of its own.
//
// Files: building, selection and stepping in ImageCompareDisplayPanel.cpp; the ranking menu and
// the pop-up in ImageCompareDisplayPanel_menus.cpp; the magnifier in
// ImageCompareDisplayPanel_magnifier.cpp.
//
// The pane owns its image surface (ComparePanel) and asks it about the image and the pointer; the
// surface calls back through the pane's SurfaceHost side.
//
// GUI thread only. The ranking groups tell their changes on the thread that made them; the pane
// follows on the GUI thread.
class ImageCompare::DisplayPanel : public QWidget, public ImageCompare::SurfaceHost
{
public:
    class RankingMouseListener;

    using ColourMode = ImageCompare::ColourMode;

    DisplayPanel(ImageCompare *view, const ImagePtr &image, QWidget *parent);
    ~DisplayPanel() override;

    // A group of the selector, or "All Images" by name, then its list.
    void setSelectedGroup(ImageGroup *group);
    void setSelectedImage(const ImagePtr &image);
    void updateImageList(ImageGroup *group);
    void updateImage(const ImagePtr &image);
    // Keeps the selector's index (the new last when the list got shorter) and shows its image;
    // with refreshGroup the list is built again from the group first.
    void update(bool refreshGroup);
    void refresh() { update(false); }
    // Empties the pane and lays it out again, tool bars in or out as the view says.
    void rebuildDisplay();
    // Steps through the list, never wrapping.
    void move(int delta);
    bool getIsSelected() const;
    void setIsSelected(bool selected) { m_selected = selected; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    ImagePtr getImageData() const;
    void removeImage(const ImagePtr &image);
    void checkForPanelSelection(const QPoint &surfacePoint);
    void groupChanged(ImageGroup *group);

    OvComboBox *getGroupSelector() const { return m_groupSelector; }
    OvComboBox *getImageSelector() const { return m_imageSelector; }
    ImageGroup *getSelectedGroup() const;
    ComparePanel *getSurface() const { return m_surface; }
    ImageCompare *getView() const { return m_view; }
    ColourMode getColourMode() const override;
    bool framesAsTarget(const ComparePanel *surface) const override;
    QToolButton *getBlackAndWhiteToggle() const { return m_bwToggle; }
    QToolButton *getSepiaToggle() const { return m_sepiaToggle; }
    QToolButton *getRankingButton() const { return m_rankingButton; }
    QToolButton *getTrashButton() const { return m_trashButton; }

    // ImageCompareDisplayPanel_menus.cpp
    void openRankingMenu(QWidget *anchor);
    void closeRankingMenu();
    QWidget *getRankingMenu() const { return m_rankingMenu; }
    // The pop-up at the pointer; it deletes itself when it closes.
    QMenu *showPopupMenu(const QPoint &globalPoint);

    // ImageCompareDisplayPanel_magnifier.cpp
    void activateZoom(bool on);
    void onZoom(const QPoint &surfacePoint);
    // Scrolls the magnifier so that the image point under the surface's point is in its middle.
    void centerZoom(ComparePanel *surface, const QPoint &surfacePoint);
    void spyZoom(double factor);
    // Takes over the magnifier window of another pane and shows this pane's image in it.
    void giveZoomBox(QWidget *window);
    void zoom(double factor);
    // Rebuilds an open magnifier for the pane's raster at the same place.
    void refreshZoom();
    void disposeZoom();
    // After the window was dragged: passes it on, or follows its centre.
    void zoomMoved();
    bool isMagnifierActive() const { return m_magnifierActive; }
    QWidget *getMagnifier() const { return m_magnifier; }
    ComparePanel *getZoomSurface() const { return m_zoomSurface; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class RankWatch;

    void buildToolBars();
    void buildDisplay();
    void colourModeChosen(QToolButton *toggle, bool on);
    void trashPressed();
    void imageChosen();
    void rankOwnImage(int rankIndex);
    void addRankingMouseListener(QWidget *component);
    void takeMagnifier(QWidget *window, const QPoint &globalCentre);

    ImageCompare *m_view;              // not owned
    ImageProject *m_project = nullptr; // not owned
    ComparePanel *m_surface = nullptr;
    OvComboBox *m_groupSelector = nullptr;
    OvComboBox *m_imageSelector = nullptr;
    ImageCompareListModel *m_imageList = nullptr; // owned by m_imageSelector
    QWidget *m_firstBar = nullptr;
    QWidget *m_secondBar = nullptr;
    QToolButton *m_bwToggle = nullptr;
    QToolButton *m_sepiaToggle = nullptr;
    QToolButton *m_rankingButton = nullptr;
    QToolButton *m_trashButton = nullptr;
    QPointer<QWidget> m_rankingMenu;
    RankingMouseListener *m_rankingMouseListener = nullptr;
    bool m_selected = false;
    bool m_shown = false;
    bool m_fillingList = false;
    QPointer<QWidget> m_magnifier; // owned by the view's frame
    QScrollArea *m_zoomScroll = nullptr;
    ComparePanel *m_zoomSurface = nullptr;
    bool m_magnifierActive = false;
    std::unique_ptr<RankWatch> m_rankWatch;
};

// Closes the pane's open ranking menu as soon as the pointer enters any part of the pane.
class ImageCompare::DisplayPanel::RankingMouseListener : public QObject
{
public:
    explicit RankingMouseListener(DisplayPanel *pane);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DisplayPanel *m_pane; // not owned; the pane owns the listener
};

} // namespace orvella
