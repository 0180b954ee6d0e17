#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QScreen;

namespace orvella {

// "Set Display Screen": a picture of every screen on a toggle button, the one stored for the
// full-screen component chosen at first; "OK" stores the chosen screen for the component's display
// id (ProjectionPreferences: 0 Projection Sales, 1 Compare Images, 2 Slide Show), "Cancel" nothing.
// The chosen button has a border in the highlight colour, the others one in the background's.
//
// GUI thread only.
class SetDisplayScreenDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PICTURE_WIDTH = 200;

    // The picture of a screen's whole area; a null image with the reason in error when it cannot
    // be taken.
    using ScreenGrabber = std::function<QImage(QScreen *screen, QString *error)>;

    // Builds the dialog for the display id, sized to its buttons; exec() shows it.
    SetDisplayScreenDialog(int displayId, QWidget *parent);

    // The screens' pictures come from QScreen::grabWindow unless a test sets its own; none
    // restores it.
    static void setScreenGrabber(ScreenGrabber grabber);

    // The screen buttons, in the system's order of their screens (a screen without a picture has
    // none), and the one chosen now.
    QList<QAbstractButton *> screenButtons() const;
    QAbstractButton *chosenButton() const;

private:
    QWidget *buildScreenButtons();
    void choose(QAbstractButton *button);
    void storeChoice();

    int m_displayId;
    QButtonGroup *m_group = nullptr;
    QList<QScreen *> m_screens; // the screen of each button, by the button's id
    QAbstractButton *m_chosen = nullptr;
};

} // namespace orvella
