#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace orvella {

// The picture shown while the program starts: the splash picture (SystemUtils::getSplashScreen)
// in a borderless window of its size, centred on the primary screen. Except on a Mac, what the
// screen showed beneath it is captured before it shows and painted under the picture, so the
// picture's transparent parts look as if they float over the desktop. GUI thread.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    // Owned by the main window; not shown yet.
    explicit SplashWindow(QWidget *mainWindow);
    ~SplashWindow() override;

    // Shows the window, when there is a picture, and paints it at once, since the start-up holds
    // the GUI thread until the main window shows.
    void showNow();

    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QPixmap m_background;
};

} // namespace orvella
