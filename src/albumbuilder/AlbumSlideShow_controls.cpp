/*
 * Builds what the person sees of the show: a frameless row of buttons and the panel that paints
 * the spread. The buttons call the show's own methods and keep no state of the show, while the
 * panel asks the show for its image at each paint. A new spread therefore needs just a repaint of
 * the panel, with no copy to hand over.
 */
#include "albumbuilder/AlbumSlideShow.h"

#include "base/SystemResources.h"
#include "widgets/GlyphTint.h"

#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace orvella {

AlbumSlideShow::CtrlWindow::CtrlWindow(AlbumSlideShow &show)
    : QWidget(&show, Qt::Tool | Qt::FramelessWindowHint)
    , m_show(show)
{
    setObjectName(QStringLiteral("AlbumSlideShowControls"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(
        createButton(
            QStringLiteral("StepBack16.gif"), QStringLiteral("StepBack"), false, &AlbumSlideShow::rw),
        0,
        0);
    layout->addWidget(
        createButton(
            QStringLiteral("Pause16.gif"), QStringLiteral("Pause"), true, &AlbumSlideShow::togglePause),
        0,
        1);
    layout->addWidget(
        createButton(QStringLiteral("Stop16.gif"), QStringLiteral("Stop"), false, &AlbumSlideShow::stop),
        0,
        2);
    layout->addWidget(
        createButton(
            QStringLiteral("StepForward16.gif"), QStringLiteral("StepForward"), false, &AlbumSlideShow::ff),
        0,
        3);
    adjustSize();
}

QAbstractButton *AlbumSlideShow::CtrlWindow::createButton(const QString &iconFile,
                                                          const QString &name,
                                                          bool toggle,
                                                          void (AlbumSlideShow::*action)())
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setCheckable(toggle);
    // Without this a click would move the keyboard focus to the button, and keys meant for the
    // show would go there instead.
    button->setFocusPolicy(Qt::NoFocus);
    // The glyphs are dark drawings: in the button's text colour they read on the theme's buttons.
    const QImage icon = SystemResources::getImageIcon(iconFile, QStringLiteral("image/"));
    if (!icon.isNull()) {
        button->setIcon(QIcon(GlyphTint::tinted(icon, button->palette().color(QPalette::ButtonText))));
        button->setIconSize(icon.size());
    }
    // The show is the receiver, so Qt drops the connection if either the button or the show is
    // destroyed.
    connect(button, &QPushButton::clicked, &m_show, action);
    return button;
}

AlbumSlideShow::DisplayPanel::DisplayPanel(AlbumSlideShow &show, QSize screen)
    : QWidget(&show)
    , m_show(show)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("AlbumSlideShowPanel"));
}

void AlbumSlideShow::DisplayPanel::paintEvent(QPaintEvent *)
{
    const QImage &image = m_show.getSpreadImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), m_screen), palette().color(backgroundRole()));
    // Centres the image: a screen 1920 wide with an image of 1800 puts its left edge at 960 - 900
    // = 60.
    painter.drawImage(
        QPoint(m_screen.width() / 2 - image.width() / 2, m_screen.height() / 2 - image.height() / 2), image);
}

} // namespace orvella
