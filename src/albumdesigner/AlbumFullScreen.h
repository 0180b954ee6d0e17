#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace orvella {

class AlbumMat;
class AlbumMatCloneView;
class BuildAlbumFullScreen;
class FullScreenClone;
class WaitClock;

// The panel of the large pages: one side, or the two sides of a spread 5 pixels apart, centred.
// It watches a window (the designer, or the plain "Album Full Screen" window): a burst of size
// changes lays the pages out once, 100 ms after the last change, and in the designer first makes
// the album's large pages again at the new size. Every view shares one pending delay. GUI thread.
class AlbumFullScreen : public QWidget
{
public:
    // The quiet period after the last size change.
    static constexpr int RELAYOUT_DELAY_MS = 100;

    explicit AlbumFullScreen(BuildAlbumFullScreen &pages, QWidget *parent = nullptr);
    // Disposes the pages and calls off a pending re-layout of this view.
    ~AlbumFullScreen() override;

    // A page clone, next in page order; the view keeps its side alive while it shows it.
    void addMats(std::shared_ptr<FullScreenClone> clone, std::shared_ptr<AlbumMat> side);
    // A cover made for the view.
    void addMats(std::shared_ptr<AlbumMat> cover);
    // The pages shown, in panel order.
    std::vector<AlbumMatCloneView *> getMats() const;
    // Takes the page out and disposes it.
    void removeMats(AlbumMatCloneView *mat);
    // Takes every page out and disposes it.
    void removeAllMats();
    // Disposes every page and every clone made for the view.
    void dispose();

    // Size changes of this window lay the pages out again; it replaces any view watching it.
    void setWatchedWindow(QWidget *window);
    QWidget *getWatchedWindow() const { return m_watchedWindow; }
    // The album forgets its full-screen view.
    void resetBuildAlbum();

    // True while a re-layout is waiting for size changes to stop (shared by every view).
    static bool isRelayoutPending();
    // The clock the re-layout delay counts on; null for the real one. Not owned.
    static void setRelayoutClock(WaitClock *clock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shown
    {
        QPointer<AlbumMatCloneView> view;
        std::shared_ptr<FullScreenClone> clone; // null for a cover
        std::shared_ptr<AlbumMat> side;         // keeps the mirrored side while it is shown
    };

    void addView(AlbumMatCloneView *view, Shown shown);
    // A new, empty mat panel in place of the old one.
    void refreshLayout();
    void sizeChanged();
    // On the GUI thread once the size changes stopped: the queued action of the delay of that
    // generation.
    void relayout(quint64 generation);
    void cancelRelayout();

    BuildAlbumFullScreen &m_pages;
    QWidget *m_matPanel; // owned by the view
    QPointer<QWidget> m_watchedWindow;
    std::vector<Shown> m_shown;
};

} // namespace orvella
