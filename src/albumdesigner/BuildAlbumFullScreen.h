#pragma once

#include <functional>

#include <QPointer>
#include <QSize>

#include <map>
#include <memory>

class QWidget;

namespace orvella {

class AlbumFullScreen;
class AlbumMat;
class BuildAlbum;
class FullScreenAlbumDesigner;
struct MainWindowRoles;

// The open album's large page views: one side, or a whole spread, as page clones sized to the room
// there is, in the full-screen album designer's page panel or, while the designer is not open, in
// a plain "Album Full Screen" window. The album strip is a document without widgets; these are its
// full-screen operations, kept by the album builder for whichever album is open. GUI thread.
class BuildAlbumFullScreen
{
public:
    // What the pages ask of the album builder that keeps them (AlbumMain), handed over as calls
    // when it makes them: the open album, the designer window and a parent for messages. The
    // builder owns the pages and calls them; the pages reach back through these only, so nothing
    // here names the builder's own operations.
    struct Owner
    {
        // The open album's strip, or null.
        std::function<BuildAlbum *()> albumOnStrip;
        // The designer window, or null before it is opened and after it is gone.
        std::function<FullScreenAlbumDesigner *()> designerOpen;
        std::function<bool()> isDesignerShown;
        // Opens the designer with the open album's first spread.
        std::function<void()> launchDesigner;
        std::function<QWidget *()> parentForMessages;
        // The main window's roles the builder was made with (none without a window); they
        // outlive the pages.
        const MainWindowRoles *roles = nullptr;
    };

    // The plain window's margins around its pages, across and down.
    static constexpr int PLAIN_WINDOW_MARGIN_WIDTH = 10;
    static constexpr int PLAIN_WINDOW_MARGIN_HEIGHT = 50;
    // The plain window's size before it is maximised.
    static constexpr int PLAIN_WINDOW_SIZE = 600;

    explicit BuildAlbumFullScreen(Owner albumMain);
    ~BuildAlbumFullScreen();
    const MainWindowRoles &mainWindowRoles() const { return *m_albumMain.roles; }
    BuildAlbumFullScreen(const BuildAlbumFullScreen &) = delete;
    BuildAlbumFullScreen &operator=(const BuildAlbumFullScreen &) = delete;

    // Empties the current view; with create a new view for the designer's page panel.
    void newAlbumFullScreenSetup(bool create);
    // Forgets the view and its container and empties the full-screen map.
    void closeMatFullScreen();
    // The side, alone or with its spread partner, in the designer (opened first when it is not).
    void showMatFullScreen(AlbumMat &side, bool bothSides);
    // showMatFullScreen again with the last side and flag.
    void rebuildMatFullScreen();
    // In the designer while it is open, else in a plain window of its own.
    void showMatFullScreenNonDesigner(AlbumMat &side, bool bothSides);
    // The plain window "Album Full Screen", shown; its Escape and its close box forget the view.
    QWidget *createAlbumFullScreenContainer();

    // The size of one large page for an album of that size (any unit) in that area: the whole
    // width when the album is wider than the area, else the whole height, less 50 pixels for a
    // lone side; with both sides each page gets half the width less 10. Empty for an empty size.
    static QSize getPageSize(QSize albumSize, QSize area, bool bothSides);

    bool isInFullScreenAlbumDesigner() const;
    AlbumFullScreen *getView() const;
    QWidget *getContainer() const { return m_container; }
    // The clone shown for the side; null when it is not shown.
    std::shared_ptr<AlbumMat> getFullScreenClone(const AlbumMat &side) const;
    int getFullScreenMapSize() const { return int(m_fullScreenMap.size()); }
    // The side showMatFullScreen showed last; null for none or when it is gone.
    const AlbumMat *getLastShownSide() const { return m_lastSide.lock().get(); }

private:
    using FullScreenMap = std::
        map<std::weak_ptr<AlbumMat>, std::shared_ptr<AlbumMat>, std::owner_less<std::weak_ptr<AlbumMat>>>;

    // The designer window; null when none is open.
    FullScreenAlbumDesigner *designer() const;
    // A new view in the designer's page panel, watching the designer.
    void newDesignerView(FullScreenAlbumDesigner &open);
    // The side's entry in the open album's pages, with its index; null when it is not there.
    std::shared_ptr<AlbumMat> findEntry(const AlbumMat &side, int &index) const;
    // The clones of the side (and its partner) added to the view and recorded in the map.
    void addClones(BuildAlbum &album,
                   const std::shared_ptr<AlbumMat> &side,
                   int index,
                   bool bothSides,
                   QSize area,
                   bool registered);
    // The area of the view's watched window left for pages.
    QSize getPageArea() const;
    void relayoutContainer() const;
    void clearContainer() const;

    Owner m_albumMain;
    QPointer<AlbumFullScreen> m_view;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_plainWindow; // the plain window made last; deletes itself when closed
    FullScreenMap m_fullScreenMap;
    std::weak_ptr<AlbumMat> m_lastSide;
    bool m_lastBothSides = false;
};

} // namespace orvella
