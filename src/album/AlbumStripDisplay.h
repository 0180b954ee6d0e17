#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace orvella {

class AlbumMat;
class AlbumMatPage;

// What the window showing an album's page strip (BuildAlbum) is told, and the strip's layout
// figures it asks for: the thumbnails' size, the strip's preferred size, the inset of its rows and
// the information line above each side; also the side whose pop-up menu is open. A strip without
// a window tells nothing. Every strip (AlbumStrip) holds one; its sides repaint through it.
//
// Threads: the display is called on the GUI thread only; a call from another thread is queued
// there and dropped when the strip has gone meanwhile. The figures belong to the strip's thread.
class AlbumStripDisplay
{
public:
    // What a window showing the strip is told. Every call arrives on the GUI thread.
    class Display
    {
    public:
        virtual ~Display() = default;
        // The entries changed: lay every cell out again.
        virtual void pagesChanged() = 0;
        // The page's information line changed. The pointer identifies the page only: it may have
        // left the strip meanwhile.
        virtual void labelChanged(const AlbumMat *page) = 0;
        // The page is painted again; identifies the page only.
        virtual void pageChanged(const AlbumMat *page) = 0;
        // The strip's preferred size changed.
        virtual void preferredSizeChanged(const QSize &size) = 0;
        // The cursor type of a Qt::CursorShape (3 is the wait cursor, 0 the arrow).
        virtual void cursorChanged(int cursorType) = 0;
    };

    explicit AlbumStripDisplay(bool withWindow);

    // Not owned; null detaches. GUI thread.
    void setDisplay(Display *display);
    // Runs the call on the GUI thread for the display (queued from elsewhere); nothing without one.
    void tell(std::function<void(Display &)> call);
    // Runs the call on the GUI thread, queued from elsewhere and then only while the strip lives.
    void onGuiThread(std::function<void()> call);

    // The side's information line: its tool-tip text, "" for the cover.
    QString getLabelText(const AlbumMat &page) const;
    bool showsLabels() const;
    // The strip's size for that number of entries: 230 wide, rows of 116 (105 without labels).
    QSize getPreferredSize(int entries) const;
    QSize getPreferredSize() const { return m_preferredSize; }
    // Takes the size for that number of entries and tells the display.
    void resetPreferredSize(int entries);
    QSize getThumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(QSize size) { m_thumbnailSize = size; }
    // The left and right inset of the centred two-cell rows.
    int getSideInset() const;

    // The side is painted again, a panorama half with its other half.
    void repaintPage(const AlbumMatPage &side);
    // The light table is painted again; one repaint waits at a time.
    void repaintImageViews();

    // While the full-screen album designer is open, its page view follows a change of the page
    // structure: the entry, with its spread partner when both. Nothing else.
    void showInDesigner(const std::shared_ptr<AlbumMat> &entry, bool bothSides) const;

    // The side whose pop-up menu is open; "Move To" moves it.
    void setPopUpMat(const std::shared_ptr<AlbumMatPage> &side) { m_popUpMat = side; }
    std::shared_ptr<AlbumMatPage> getPopUpMat() const { return m_popUpMat.lock(); }

private:
    // Lets queued calls find out whether the strip still lives.
    struct Link
    {
        // Spelled out for compilers without aggregate initialization from parentheses (clang 14).
        explicit Link(AlbumStripDisplay *owner)
            : display(owner)
        {}
        AlbumStripDisplay *display;
        std::atomic<bool> repaintPending{false}; // a light-table repaint is queued
    };

    bool m_withWindow;
    Display *m_display = nullptr; // not owned
    QSize m_thumbnailSize;
    QSize m_preferredSize;
    std::weak_ptr<AlbumMatPage> m_popUpMat;
    std::shared_ptr<Link> m_link = std::make_shared<Link>(this);
};

} // namespace orvella
