#pragma once

#include "album/AlbumViews.h"
#include "albumdesigner/BuildAlbumFullScreen.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QDialog;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace orvella {

class AlbumStripView;
class BuildAlbum;
class FullScreenAlbumDesigner;
class ImageDragAutoScrollPane;
struct MainWindowRoles;

// The Album Builder of the main window: an internal frame, maximised in a desktop pane of its own
// that fills the column panel (the main window's second side column), with the album builder's
// menus and, while an album is open, the album's page strip in a scroll pane. It holds at most one
// open album and is, as the album documents' AlbumViews, the window an open album reaches.
//
// Files: AlbumMain.cpp the frame, the albums it opens and closes, the titles and the full-screen
// designer's operations; AlbumMain_menus.cpp the menus and their commands; AlbumMain_summary.cpp the
// album summary, its dialog and its file.
//
// The full-screen pages it keeps (BuildAlbumFullScreen) call back only through the calls it
// hands them as their Owner: the pages know those calls, not this class.
//
// GUI thread, except getLowResImage; the summary's file is written on a worker of its own, which
// reaches the person only through UiUtils.
class AlbumMain : public QObject, public AlbumViews
{
public:
    // Not counting the ".." that a longer title ends with.
    static constexpr int TITLE_LIMIT = 40;

    // The column panel becomes a child of the main window. Installs itself as the AlbumViews.
    // An album builder of its own has none of the main window's roles.
    explicit AlbumMain(QWidget *mainWindow);
    // The main window's album builder, which hands its roles on to the strip, the full-screen
    // pages and the designer.
    AlbumMain(QWidget *mainWindow, const MainWindowRoles &roles);
    const MainWindowRoles &mainWindowRoles() const { return *m_roles; }
    ~AlbumMain() override;
    AlbumMain(const AlbumMain &) = delete;
    AlbumMain &operator=(const AlbumMain &) = delete;

    QWidget *getColumnPanel() const { return m_columnPanel; }
    // The desktop pane and the internal frame in it (the sub-window and the window it holds,
    // whose menu bar and centre the album builder fills).
    QMdiArea *getDesktopPane() const { return m_desktop; }
    QMdiSubWindow *getInternalFrame() const { return m_internalFrame; }
    QMainWindow *getFrame() const { return m_frame; }
    // The frame's title.
    QString getTitle() const;

    bool isAlbumOpen() const { return m_albumOpen || m_buildAlbum; }
    // For the test kit: an album counts as open until closed.
    void setAlbumOpenForTests(bool open) { m_albumOpen = open; }

    // ---- Opening and closing albums ---------------------------------------------------------

    // Closes the open album, then opens the album of the record file.
    void openAlbumFile(const QString &recordFile);
    // Tears the open album down, then opens the record's album: a new one without a record file,
    // else the album of the file's folder. Titles the frame with the album's name.
    void startBuildAlbum(const QMap<QString, QString> &record, const QString &recordFile);
    // Closes the open album, if any, and resets the title; "Edit Album" is disabled.
    void closeAlbumFile() override;
    // The same teardown without the title and the menu.
    void closeBuildAlbum();
    // The open album's strip, or null.
    BuildAlbum *getBuildAlbum() const { return m_buildAlbum.get(); }
    AlbumStripView *getStripView() const { return m_stripView; }
    ImageDragAutoScrollPane *getScrollPane() const;
    // The new-album action: the question about an order with prints, then the new-album wizard
    // over the lab's album makers' catalogue.
    void showSetupAlbum();

    // ---- Menus -------------------------------------------------------------------------------

    // A new menu bar of the album builder, not installed; its items carry their command words as
    // object names and go to actionPerformed.
    QMenuBar *createMenuBar();
    QMenuBar *getMenuBar() const;
    // The one handler of the album builder's commands, by command word.
    void actionPerformed(const QString &command);
    // Enables or disables the File, View and Settings menus together.
    void setMenuBarEnabled(bool enabled);

    // ---- The full-screen album designer ------------------------------------------------------

    // "Full Screen Designer": opens the designer with the open album's first spread.
    void launchFullScreenDesigner();
    // The designer window, or null before it is opened and after it is gone.
    FullScreenAlbumDesigner *getFullScreenAlbumDesigner() const;
    bool isInFullScreenAlbumDesigner() const override { return m_inFullScreenAlbumDesigner; }
    // The open album's large page views.
    BuildAlbumFullScreen &getFullScreenPages() const { return *m_fullScreenPages; }
    // True: the designer owns the album builder's dialogs and the frame loses its menu bar. False:
    // the main window owns them and the frame gets a fresh menu bar.
    void setInFullScreenAlbumDesigner(bool inDesigner);
    // The designer closed: a fresh menu bar, Full Screen Designer enabled again, the title.
    void exitFullScreenDesigner();
    // Closes and forgets the designer when there is one, and leaves designer mode.
    void killFullScreenDesigner();
    // Remembers the scroll pane's position; updateScrollPane lays it out again and goes back there.
    void storeScrollPaneBounds();
    void updateScrollPane();

    // ---- The album summary (AlbumMain_summary.cpp) -------------------------------------------

    // The open album's summary, line by line, as HTML (outside text escaped) or as plain text;
    // empty without an album.
    QStringList getAlbumDescription(bool html) const;
    // The summary dialog while it is open, else null.
    QDialog *getSummaryDialog() const;

    // ---- AlbumViews --------------------------------------------------------------------------

    // The full-screen designer in designer mode, else the main window.
    QWidget *getDialogParent() override;
    void repaintLightTable() override;
    void updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop) override;
    void openOrder(Order &order) override;
    void askOrderSize(const OrderSizeQuestion &question) override;
    bool removeFromOpenAlbum(const std::shared_ptr<ImageData> &image) override;
    void showSelectMat(AlbumMatPage &side) override;
    void showSetDefaultMats(BuildAlbum &album) override;
    std::optional<int> askMovePage(int pageCount) override;
    void showMatFullScreen(AlbumMat &side, bool bothSides) override;
    void showMatFullScreenNonDesigner(AlbumMat &side, bool bothSides) override;
    void showEditImage(AlbumMatPage &side,
                       const std::shared_ptr<CropSet> &crop,
                       const std::shared_ptr<ImageData> &image) override;
    void repaintFullScreenAlbumDesigner() override;
    const AlbumMat *getFullScreenSide() const override;

    // The display copy of an image placed on an album page: its low-resolution picture in the
    // crop mask's black-and-white or sepia look, or in colour. Any thread.
    static QImage getLowResImage(ImageData &image, const CropSet *crop);

protected:
    // The strip's cursor reaches the frame and the main window (or the designer), and the wait
    // cursor holds the menus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTitle(const QString &title);
    void installMenuBar();
    // The items that act on the open album follow it.
    void setAlbumItemsEnabled(bool enabled);
    // The keys of the column's menus, taken by the main window for them.
    void addColumnMenuKeys();
    void followStripCursor();

    // The commands (AlbumMain_menus.cpp).
    void newAlbumCommand();
    void closeBuildAlbumCommand();
    void showImageAboveAlbumPage(bool shown);
    // The summary (AlbumMain_summary.cpp).
    void showSummary();
    void saveSummary();
    void writeOutOrderPreview(bool word);

    QWidget *m_mainWindow;          // not owned
    // Held apart, never null, so that the builder's includers need not know every role.
    std::unique_ptr<const MainWindowRoles> m_roles;
    QWidget *m_columnPanel;         // owned by the main window
    QMdiArea *m_desktop;            // owned by the column panel
    QMdiSubWindow *m_internalFrame; // owned by the desktop pane
    QMainWindow *m_frame;           // owned by the internal frame
    QPointer<QMenuBar> m_menuBar;   // owned by the frame while installed
    QPointer<QMenu> m_fileMenu;     // these four owned by the menu bar
    QPointer<QMenu> m_viewMenu;
    QPointer<QMenu> m_settingsMenu;
    std::vector<QPointer<QAction>> m_albumItems; // Edit Album and Close Album; owned by the menu bar
    QPointer<QAction> m_fullScreenItem;
    QPointer<ImageDragAutoScrollPane> m_scrollPane; // owned by the frame; none before an album
    AlbumStripView *m_stripView = nullptr;          // owned by the scroll pane
    std::unique_ptr<BuildAlbum> m_buildAlbum;
    bool m_albumOpen = false;

    QPointer<FullScreenAlbumDesigner> m_fullScreenDesigner; // a window of its own; none until opened
    std::unique_ptr<BuildAlbumFullScreen> m_fullScreenPages;
    bool m_inFullScreenAlbumDesigner = false;
    QPoint m_scrollPosition;
    bool m_showsWaitCursor = false; // the strip's wait cursor is on the frame and the window

    QPointer<QDialog> m_summaryDialog; // deletes itself when closed
    // Where the summary's save chooser opens: the target refused last time.
    QString m_lastRejectedSaveTarget;
};

} // namespace orvella
