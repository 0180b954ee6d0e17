#pragma once

#include "preferences/PreferencesSection.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace orvella {

class SpinnerControl;
class TableLayout;

// "SlideShow": seconds per image (committed by Save & Close, not while the spinner turns), image
// size, fade and cropping; while projection sales are integrated also the music list, which
// "Add" and "Remove" change in the store directly, the playing options and the default volume.
class SlideShowPrefs : public PreferencesSection
{
public:
    explicit SlideShowPrefs(UserPreferences &dialog);

    QString toString() const override;

    SpinnerControl *secondsSpinner() const { return m_seconds; }
    QRadioButton *fullSizeButton() const { return m_fullSize; }
    QRadioButton *fitToSizeButton() const { return m_fitToSize; }
    QRadioButton *noFadeButton() const { return m_noFade; }
    QRadioButton *fadeButton() const { return m_fade; }
    QCheckBox *cropBox() const { return m_crop; }
    // Null without projection sales.
    QListWidget *musicList() const { return m_music; }
    QCheckBox *randomBox() const { return m_random; }
    QCheckBox *hideControlsBox() const { return m_hideControls; }
    QSlider *volumeSlider() const { return m_volume; }
    QLabel *volumeText() const { return m_volumeText; }

private:
    void buildMusicRows(TableLayout *grid);
    QWidget *buildVolumePanel();
    void addSong();
    void deleteSong();
    void refillMusicList();

    SpinnerControl *m_seconds = nullptr;
    QRadioButton *m_fullSize = nullptr;
    QRadioButton *m_fitToSize = nullptr;
    QRadioButton *m_noFade = nullptr;
    QRadioButton *m_fade = nullptr;
    QCheckBox *m_crop = nullptr;
    QListWidget *m_music = nullptr;
    QCheckBox *m_random = nullptr;
    QCheckBox *m_hideControls = nullptr;
    QSlider *m_volume = nullptr;
    QLabel *m_volumeText = nullptr;
};

} // namespace orvella
