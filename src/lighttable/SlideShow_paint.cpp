/*
 * Draws one picture of the show: a black ground, then either the prepared transition frame that
 * shownFrame points at or the current slide at its zoom, and the slide's name on top. Everything
 * is read under the state's lock, which the transition tasks also take to change frames, centres
 * and images, so a paint sees one consistent set.
 */
#include "lighttable/SlideShow.h"

#include "base/WaitClock.h"
#include "framework/GuiThreadCheck.h"
#include "lighttable/SlideShowState.h"

#include <QFont>
#include <QFontMetrics>
#include <QMutexLocker>
#include <QPaintEvent>
#include <QPainter>

namespace orvella {

void SlideShow::paintEvent(QPaintEvent *)
{
    GuiThreadCheck::assertGuiThread("SlideShow::paintEvent");
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    SlideShowState &state = *m_state;
    {
        const QMutexLocker guard(&state.lock);
        const int frame = state.shownFrame;
        // TransitionThread puts shownFrame back to -1 when it ends; that, or a frame not yet
        // drawn, leads to the plain slide below.
        if (frame >= 0 && frame < int(state.transImages.size()) && !state.transImages[frame].isNull()) {
            const QImage &image = state.transImages[frame];
            const QSize doubled = image.size() * SlideShowState::FADE_SETUP_SCALE;
            painter.drawImage(QRect(SlideShowState::topLeftAround(state.frameCentre, doubled), doubled),
                              image);
        } else if (!state.currentImage.isNull()) {
            const QSize size = SlideShowState::scaledSize(state.currentImage.size(), state.currentZoom);
            const QPoint topLeft = SlideShowState::topLeftAround(state.currentCentre, size);
            // The ready-scaled copy serves only while zoom and size both still match; a slide that
            // is zooming is scaled by the painter instead.
            if (!state.shownScaled.isNull() && state.shownScaledZoom == state.currentZoom
                && state.shownScaled.size() == size)
                painter.drawImage(topLeft, state.shownScaled);
            else
                painter.drawImage(QRect(topLeft, size), state.currentImage);
        }
        // Emptied first, so a hidden or empty name leaves no stale rectangle behind.
        state.nameBox = QRect();
        if (!state.controlsHidden.load() && !state.currentName.isEmpty()) {
            QFont font(QStringLiteral("Arial"));
            font.setBold(true);
            font.setPixelSize(28);
            const QFontMetrics metrics(font);
            const int fontHeight = metrics.height();
            // In a window 600 high with a font height of 32, the box spans 555 to 589 and the
            // text's baseline lies at 580.
            state.nameBox = QRect(9,
                                  height() - 13 - fontHeight,
                                  metrics.horizontalAdvance(state.currentName) + 2,
                                  fontHeight + 2);
            painter.fillRect(state.nameBox, Qt::black);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QPoint(10, height() - 20), state.currentName);
        }
    }
    // The show thread waits for the first slide to be on screen.
    if (!state.firstPaintDone.exchange(true))
        state.clock->wake();
}

} // namespace orvella
