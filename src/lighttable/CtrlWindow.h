#pragma once

#include <QWidget>

class QAbstractButton;
class QSlider;

namespace orvella {

class SlideShow;
class TableLayout;

// The slide show's small borderless control window, owned by the show's frame and centred at the
// bottom of its screen: step back, pause (a painted toggle), stop, step forward and, with music, a
// painted volume toggle that shows or hides a second row with the volume slider (0 to 100) and
// the "Mute" toggle. Buttons are flat and never take the focus, on black.
//
// GUI thread only.
class CtrlWindow : public QWidget
{
public:
    explicit CtrlWindow(SlideShow *show);

    // Lays the rows out again: the second row only with the slider shown and music available.
    void buildDisplay(bool sliderShown, bool musicAvailable);
    // The show's keys, in the tables of the window.
    void addKeyListeners(QWidget *window);
    void increaseVolume();
    void decreaseVolume();
    void toggleVolumeButtons();

    bool isSliderShown() const { return m_sliderShown; }
    bool isMusicAvailable() const { return m_musicAvailable; }
    QSlider *getVolumeSlider() const { return m_slider; }
    // The button that carries the command ("stepback", "pause", "stop", "forward", "volume", "mute").
    QAbstractButton *getButton(const QString &command) const;
    // Puts the window centred at the bottom of the screen's rectangle.
    void placeOn(const QRect &screen);

private:
    void handleActionEvent(const QString &command);
    void changeVolumeBy(int step);

    SlideShow *const m_show; // not owned: the parent
    TableLayout *m_layout = nullptr;
    QSlider *m_slider = nullptr;
    QRect m_screen;
    bool m_sliderShown = false;
    bool m_musicAvailable = true;
};

} // namespace orvella
