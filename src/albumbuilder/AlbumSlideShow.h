#pragma once

#include "album/BuildAlbum.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QAbstractButton;

namespace orvella {

class AlbumMatCover;
class FullScreenClone;

// The open album on the whole screen as two-page spreads, the way the finished album is leafed
// through: it advances by itself at the slide-show interval and is stepped, paused and stopped
// with its control window or keys. It changes nothing in the album.
//
// Threads: the window, its panel and its control window live on the GUI thread. Every step (the
// change of the spread index with the rendering of that spread) runs on the show thread under one
// lock, so an automatic advance and a step by the person never overlap; the GUI thread only asks
// for steps. Everything the spreads show is taken from the album on the GUI thread when the show
// starts: an unregistered clone of each side and a copy of the cover for each place they fill. The
// show thread only paints those into a QImage, handed to the panel queued, so the panel always
// paints a complete spread.
class AlbumSlideShow : public QWidget
{
public:
    // Two entries of the page list side by side; the right one is null for a cover alone.
    struct Spread
    {
        std::shared_ptr<AlbumMat> left;
        std::shared_ptr<AlbumMat> right;
    };

    static constexpr int COVER_TITLE_SIZE = 60;

    // A new show over the page list (cover first) of an album of that page size; it deletes
    // itself when it ends.
    static AlbumSlideShow *start(const BuildAlbum::Pages &pages, QSize albumSize);
    // Ends every show at once, its thread included: the sides it draws go with their album.
    static void endAllShows();
    ~AlbumSlideShow() override;

    // The spreads of a page list: the cover with the first side, then each pair of sides of
    // which one has a layout, and a last side with a layout alone beside the back of the cover.
    static QList<Spread> buildSpreads(const BuildAlbum::Pages &pages);
    // One page on a screen of that size, keeping the album page's proportions.
    static QSize getPageDisplaySize(QSize screen, QSize albumSize);
    // A stand-in for the screen's size while set (tests); an empty size gives the screen again.
    static void setScreenSizeForTesting(QSize size);

    // One spread forward; past the last the show ends.
    void ff();
    // One spread back; nothing at the first.
    void rw();
    void stop();
    void togglePause();
    // The interval 1000 ms shorter while it stays above 0, or 1000 ms longer.
    void increaseSpeed();
    void decreaseSpeed();

    const QList<Spread> &getSpreads() const { return m_spreads; }
    QSize getPageSize() const { return m_pageSize; }
    int getInterval() const { return m_interval.load(); }
    bool isPaused() const;
    // The spread the panel paints and its index; a null image until the first arrives.
    const QImage &getSpreadImage() const { return m_image; }
    int getShownIndex() const { return m_shownIndex; }
    QWidget *getControlWindow() const;

private:
    // The automatic advance and every step, on a thread of its own.
    class SlideShowThread
    {
    public:
        explicit SlideShowThread(AlbumSlideShow &show);
        ~SlideShowThread();
        SlideShowThread(const SlideShowThread &) = delete;
        SlideShowThread &operator=(const SlideShowThread &) = delete;

        void start();
        // Asked from any thread; the show thread makes the step and starts a full interval again.
        void nextImage();
        void previousImage();
        // The loop ends at its next test and the window closes (queued from the show thread).
        void stopShow();
        bool isPaused() const { return m_paused.load(); }
        void setPaused() { m_paused.store(true); }
        void clearPaused() { m_paused.store(false); }
        bool isStopped() const { return m_stopped.load(); }
        // The spread index; the step lock is held while it changes and its spread renders.
        int currentIndex() const;

    private:
        enum class Step { Forward, Back };

        void run();
        void step(Step step);
        void ask(Step step);

        AlbumSlideShow &m_show;
        std::atomic<bool> m_paused{false};
        std::atomic<bool> m_stopped{false};
        mutable std::mutex m_stepLock;
        int m_index = 0;
        std::mutex m_waitLock;
        std::condition_variable m_wake;
        std::vector<Step> m_asked;
        std::thread m_thread;
    };

    // The row of buttons at the top left of the screen, closed with the show.
    class CtrlWindow : public QWidget
    {
    public:
        explicit CtrlWindow(AlbumSlideShow &show);

    private:
        // An icon button without text; no icon when the picture is missing.
        QAbstractButton *createButton(const QString &iconFile,
                                      const QString &name,
                                      bool toggle,
                                      void (AlbumSlideShow::*action)());

        AlbumSlideShow &m_show;
    };

    // Paints the current spread centred on the screen over its background.
    class DisplayPanel : public QWidget
    {
    public:
        DisplayPanel(AlbumSlideShow &show, QSize screen);

    protected:
        void paintEvent(QPaintEvent *event) override;

    private:
        AlbumSlideShow &m_show;
        QSize m_screen;
    };

    AlbumSlideShow(const BuildAlbum::Pages &pages, QSize albumSize, const QRect &screen);

    void registerKeys();
    // One page of a spread as the show thread paints it: a side's clone, the cover's copy, or
    // nothing.
    struct PreparedPage
    {
        std::shared_ptr<FullScreenClone> clone;
        std::shared_ptr<AlbumMatCover> cover;
    };
    struct PreparedSpread
    {
        PreparedPage left;
        PreparedPage right;
    };

    // GUI thread, when the show starts.
    PreparedPage preparePage(const std::shared_ptr<AlbumMat> &entry, bool right, int index) const;
    // Show thread, under the step lock.
    void setImage(int index);
    void drawPage(QPainter &painter, const PreparedPage &page) const;
    // GUI thread.
    void showSpread(const QImage &image, int index);

    QList<Spread> m_spreads;
    std::vector<PreparedSpread> m_prepared; // one for each spread: all the show thread paints
    QSize m_pageSize;
    QColor m_firstColour;
    QColor m_secondColour;
    QColor m_windowColour;
    std::atomic<int> m_interval;
    QImage m_image;
    int m_shownIndex = -1;
    DisplayPanel *m_panel = nullptr;
    QRect m_screen;
    QPointer<CtrlWindow> m_ctrlWindow;
    std::unique_ptr<SlideShowThread> m_thread;
};

} // namespace orvella
