/*
 * Puts a black bar of controls under a running slide show and turns clicks and keys into calls on
 * the show. A button's command word is also its object name, so the same word reaches
 * handleActionEvent on a click and finds the button again in getButton. The constructor creates
 * the controls; buildDisplay then decides which of the volume controls are visible, fits the
 * window to them, and runs again when the volume row opens or closes. Pause and mute take their
 * checked state from the show's answer, whether a click or a key asked.
 */
#include "lighttable/CtrlWindow.h"

#include "base/SystemResources.h"
#include "base/settings/ViewerPreferences.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/TableLayout.h"
#include "lighttable/SlideShow.h"
#include "widgets/GlyphTint.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace orvella {

namespace {

constexpr int kCtrlWindowCell = 28;

// A control's glyph in the bar's text colour: the pictures are dark drawings that would not show
// on the black bar.
QPixmap ctrlWindowGlyph(const QString &picture, const QColor &colour)
{
    return GlyphTint::tinted(SystemResources::getImageIcon(picture), colour);
}

// A toggle drawn as its picture on black, framed and lit while selected.
class CtrlWindowToggle final : public QAbstractButton
{
public:
    CtrlWindowToggle(const QPixmap &picture, QWidget *parent)
        : QAbstractButton(parent)
        , m_picture(picture)
    {
        // A click flips the checked state before clicked is sent, so the click's handler can still
        // overwrite it.
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override { return {kCtrlWindowCell, kCtrlWindowCell}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), isChecked() ? QColor(70, 70, 70) : QColor(Qt::black));
        if (isChecked()) {
            painter.setPen(QColor(200, 200, 200));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width: in a
            // 28-pixel cell the rectangle is 25 wide from 1, the frame's right edge falls on pixel
            // 26, and one pixel stays free on either side.
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
        if (!m_picture.isNull()) {
            const QPoint at((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
            painter.drawPixmap(at + (isDown() ? QPoint(1, 1) : QPoint()), m_picture);
        }
    }

private:
    QPixmap m_picture;
};

QToolButton *ctrlWindowButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kCtrlWindowCell, kCtrlWindowCell);
    return button;
}

} // namespace

CtrlWindow::CtrlWindow(SlideShow *show)
    : QWidget(show, Qt::Tool | Qt::FramelessWindowHint)
    , m_show(show)
{
    setWindowTitle(QStringLiteral("Slide Show Controls"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Button, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::ButtonText, Qt::white);
    setPalette(colours);

    const double cell = kCtrlWindowCell;
    // Five button columns and one as wide as the Mute button needs; the second row starts at
    // height 0 and is opened by buildDisplay.
    m_layout = new TableLayout({cell, cell, cell, cell, cell, TableLayout::PREFERRED}, {cell, 0}, this);
    const std::pair<const char *, const char *> pictures[] = {{"stepback", "StepBack16.gif"},
                                                              {"pause", "Pause16.gif"},
                                                              {"stop", "Stop16.gif"},
                                                              {"forward", "StepForward16.gif"},
                                                              {"volume", "volume.gif"}};
    int column = 0;
    for (const auto &[command, picture] : pictures) {
        const QString name = QLatin1String(command);
        QAbstractButton *button = nullptr;
        if (name == QLatin1String("pause") || name == QLatin1String("volume")) {
            button = new CtrlWindowToggle(ctrlWindowGlyph(QLatin1String(picture), colours.color(QPalette::ButtonText)),
                                          this);
        } else {
            QToolButton *plain = ctrlWindowButton(this);
            plain->setIcon(QIcon(ctrlWindowGlyph(QLatin1String(picture), colours.color(QPalette::ButtonText))));
            button = plain;
        }
        button->setObjectName(name);
        connect(button, &QAbstractButton::clicked, this, [this, name] { handleActionEvent(name); });
        m_layout->addWidget(button, QStringLiteral("%1,0").arg(column++));
    }

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("volumeslider"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    // The range comes before the value: a slider clamps to the range it has, and the default one
    // ends at 99. The value comes before the connection below, so the preset is not sent to the
    // show as a change of volume.
    m_slider->setRange(0, 100);
    m_slider->setValue(ViewerPreferences::getVolumeDefault());
    // The window's buttons are black on black; the handle and its groove take a light grey so the
    // volume reads on the black window.
    QPalette handle = m_slider->palette();
    handle.setColor(QPalette::Button, QColor(200, 200, 200));
    m_slider->setPalette(handle);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { m_show->setVolume(value); });
    m_layout->addWidget(m_slider, QStringLiteral("1,1,4,1"));

    QToolButton *mute = ctrlWindowButton(this);
    mute->setObjectName(QStringLiteral("mute"));
    mute->setText(QStringLiteral("Mute"));
    mute->setCheckable(true);
    mute->setFixedSize(QSize(mute->sizeHint().width(), kCtrlWindowCell));
    connect(mute, &QAbstractButton::clicked, this, [this] { handleActionEvent(QStringLiteral("mute")); });
    m_layout->addWidget(mute, QStringLiteral("5,1"));
}

// Returns null for a word that names no button. The callers here use the result unchecked, so the
// words they pass must be ones the constructor gave out.
QAbstractButton *CtrlWindow::getButton(const QString &command) const
{
    return findChild<QAbstractButton *>(command);
}

// The slider needs music: with sliderShown true and musicAvailable false the flag ends up false,
// and column 4 and row 1 both shrink to 0. The wish is not remembered, so music that comes back
// later needs a new call with sliderShown true.
void CtrlWindow::buildDisplay(bool sliderShown, bool musicAvailable)
{
    m_sliderShown = sliderShown && musicAvailable;
    m_musicAvailable = musicAvailable;
    getButton(QStringLiteral("volume"))->setVisible(musicAvailable);
    getButton(QStringLiteral("volume"))->setChecked(m_sliderShown);
    m_slider->setVisible(m_sliderShown);
    getButton(QStringLiteral("mute"))->setVisible(m_sliderShown);
    m_layout->setColumnSize(4, musicAvailable ? kCtrlWindowCell : 0);
    m_layout->setRowSize(1, m_sliderShown ? kCtrlWindowCell : 0);
    adjustSize();
    setFixedSize(m_layout->sizeHint());
    // A new size shifts the centred position; the rectangle is null until placeOn has run once.
    if (!m_screen.isNull())
        placeOn(m_screen);
}

// A window of 200 x 56 on a screen of 1920 x 1080 at the origin goes to x = 860 and y = 984, which
// leaves 40 pixels below it.
void CtrlWindow::placeOn(const QRect &screen)
{
    m_screen = screen;
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + screen.height() - height() - 40);
}

void CtrlWindow::handleActionEvent(const QString &command)
{
    if (command == QLatin1String("stepback")) {
        m_show->rw();
    } else if (command == QLatin1String("pause")) {
        // The click has already flipped the toggle; the show's answer replaces that, and
        // setChecked sends no clicked, so this does not run twice.
        getButton(command)->setChecked(m_show->togglePause());
    } else if (command == QLatin1String("stop")) {
        m_show->stopSlideShow();
    } else if (command == QLatin1String("forward")) {
        m_show->ff();
    } else if (command == QLatin1String("volume")) {
        toggleVolumeButtons();
    } else if (command == QLatin1String("mute")) {
        getButton(command)->setChecked(m_show->muteMusic());
    }
}

void CtrlWindow::toggleVolumeButtons()
{
    buildDisplay(!m_sliderShown, m_musicAvailable);
}

void CtrlWindow::changeVolumeBy(int step)
{
    // The player hears the step from the slider's value even where the slider stops at its end.
    const int volume = m_slider->value() + step;
    // A slider at 98 raised by 5 stops at 100 and sends setVolume(100) through valueChanged; the
    // direct call then sends 103. At 50 both calls carry 55.
    m_slider->setValue(volume);
    m_show->setVolume(volume);
}

void CtrlWindow::increaseVolume()
{
    changeVolumeBy(5);
}

void CtrlWindow::decreaseVolume()
{
    changeVolumeBy(-5);
}

void CtrlWindow::addKeyListeners(QWidget *window)
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(window);
    const std::shared_ptr<GlobalHotkeyManager::ActionMap> actions = manager.getActionMap(window);
    // The actions sit in the window's tables and can outlive this object; a key pressed after that
    // finds self null and does nothing.
    const QPointer<CtrlWindow> self = this;
    // A key finds its action in two steps, key to name and name to action, so both tables get an
    // entry. The action copies self and act, because it runs after this method has returned.
    const auto bind = [&](Qt::Key key, const QString &name, std::function<void(CtrlWindow &)> act) {
        inputs->insert(KeyStroke::pressed(key), name);
        actions->insert(name, HotKeyAction::create([self, act](const HotKeyAction::Event &) {
                            if (self)
                                act(*self);
                        }));
    };
    bind(Qt::Key_Right, QStringLiteral("RIGHT"), [](CtrlWindow &w) { w.m_show->ff(); });
    bind(Qt::Key_Left, QStringLiteral("LEFT"), [](CtrlWindow &w) { w.m_show->rw(); });
    bind(Qt::Key_Up, QStringLiteral("UP"), [](CtrlWindow &w) { w.increaseVolume(); });
    bind(Qt::Key_Down, QStringLiteral("DOWN"), [](CtrlWindow &w) { w.decreaseVolume(); });
    bind(Qt::Key_S, QStringLiteral("S"), [](CtrlWindow &w) { w.m_show->stopSlideShow(); });
    bind(Qt::Key_P, QStringLiteral("P"), [](CtrlWindow &w) {
        w.getButton(QStringLiteral("pause"))->setChecked(w.m_show->togglePause());
    });
    bind(Qt::Key_M, QStringLiteral("M"), [](CtrlWindow &w) {
        w.getButton(QStringLiteral("mute"))->setChecked(w.m_show->muteMusic());
    });
    bind(Qt::Key_V, QStringLiteral("V"), [](CtrlWindow &w) {
        if (w.m_musicAvailable)
            w.toggleVolumeButtons();
    });
    bind(Qt::Key_Tab, QStringLiteral("TAB"), [](CtrlWindow &w) { w.m_show->clearWindows(); });
    bind(Qt::Key_Escape, QStringLiteral("ESCAPE"), [](CtrlWindow &w) { w.m_show->stopSlideShow(); });
}

} // namespace orvella
