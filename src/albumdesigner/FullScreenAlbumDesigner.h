#pragma once

#include "designer/FullScreenDesigner.h"
#include "lighttable/LightTableRoles.h"

#include <QMainWindow>
#include <QSize>

#include <memory>
#include <optional>

class QFrame;

namespace orvella {

class AlbumLightTablePanel;
class AlbumMain;
class AlbumMatPage;
class CropSet;
class EditAlbumImage;
class ImageData;
class TableLayout;

// The full-screen album designer: the album builder's frame in the album column at the left, the
// current page or spread large in the page panel, the album light table below; a double click on a
// placed image gives the whole window to the edit pane until the photographer returns. One at a
// time. A view over the album's documents, which hold every album state. GUI thread.
//
// While it is open the album builder's frame (with the strip) lives in the album column and the
// window carries the album builder's menu bar; closing it hands the frame back to the album
// builder's own desktop pane.
class FullScreenAlbumDesigner : public QMainWindow, public FullScreenDesigner
{
public:
    // The largest window the designer opens at, whatever the screen.
    static constexpr int MAX_WIDTH = 1024;
    static constexpr int MAX_HEIGHT = 768;

    // Builds and shows the window; the album builder's frame moves into its album column.
    FullScreenAlbumDesigner(QWidget *mainWindow, AlbumMain &albumMain);
    ~FullScreenAlbumDesigner() override;

    // The designer made last; null when it is gone.
    static FullScreenAlbumDesigner *getInstance();

    // 95 % of the screen's width and height, at most MAX_WIDTH by MAX_HEIGHT.
    static QSize windowSizeFor(const QSize &screen);
    // For the test kit: the screen size the designer sizes itself by (none: the main window's
    // screen).
    static void setScreenSizeForTests(std::optional<QSize> screen);
    // The light table's height: 220 on a Mac, 190 elsewhere.
    static int lightTableHeight();

    QWidget *getFrame() const override;
    void updateEditImage() override;

    // The edit pane takes the window for the image in the side's opening; ignored while editing.
    void showEditImage(AlbumMatPage &side,
                       const std::shared_ptr<CropSet> &crop,
                       const std::shared_ptr<ImageData> &image);
    // Back from the edit pane to the page view.
    void showFullScreenAlbumDesigner();
    // The page panel, into which the album's full-screen view goes.
    QWidget *getFullScreenContainer() const;
    // The room the designer's other areas take from the window: across, then down.
    QSize getPageAreaAllowance() const;
    bool isEditing() const;
    EditAlbumImage &getEditPane() const;

    // The album column (holding the album builder's frame) and the light table's area.
    QWidget *getAlbumColumn() const { return m_albumColumn; }
    QFrame *getLightTableArea() const { return m_lightTableArea; }
    AlbumLightTablePanel *getLightTablePanel() const { return m_lightTablePanel; }

    void repaintLightTable();
    // Puts the album builder's frame into a new album column.
    void repaintAlbumColumn();
    // "viewslideshow" starts a slide show of the open project's last accessed group; other
    // commands are ignored.
    void actionPerformed(const QString &command);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void init(QWidget *mainWindow);
    void buildDisplay(QWidget *mainWindow);
    QFrame *buildTemplatePanel();
    // The column that holds the album builder's frame, the frame moved into it.
    QWidget *buildAlbumColumn();
    // Back from an icon: the album builder again in the column, and the page view.
    void windowDeiconified();
    // The close box and close(): the album builder's frame goes home.
    void closeDesigner();
    // The album builder's frame back into its internal frame.
    void returnFrame();

    AlbumMain &m_albumMain;
    // The album builder's roles that the designer and its light table ask.
    const LightTableRoles m_roles;
    QWidget *m_mainPanel;                              // owned by the window
    TableLayout *m_mainLayout;                         // owned by the main panel
    QWidget *m_pagePanel;                              // owned by the main panel
    QWidget *m_albumColumn = nullptr;                  // owned by the main panel
    QFrame *m_lightTableArea = nullptr;                // owned by the main panel
    AlbumLightTablePanel *m_lightTablePanel = nullptr; // owned by the light table's area
    EditAlbumImage *m_editPane;                        // owned by the window
    bool m_editing = false;
    bool m_closed = false;
};

} // namespace orvella
