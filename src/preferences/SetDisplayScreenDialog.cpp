/*
 * Shows a small picture of each screen as a button and, on OK, stores the chosen screen for one
 * display id. A button's id in m_group is its screen's index in m_screens, which is how a choice
 * leads back to a screen. choose() marks a button both for the stored screen while the dialog is
 * built and for later clicks; storeChoice() reads the result. The pictures come from a grabber
 * shared by all dialogs, so a replacement must be set before a dialog is constructed.
 */
#include "preferences/SetDisplayScreenDialog.h"

#include "base/Console.h"
#include "base/settings/ProjectionPreferences.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "image/ImageUtils.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace orvella {

namespace {

// Window id 0 stands for the whole screen. On failure the null picture is returned, and the reason
// is given if the caller passed a place for it.
QImage grabScreenWindow(QScreen *screen, QString *error)
{
    const QImage picture = screen->grabWindow(0).toImage();
    if (picture.isNull() && error)
        *error = QStringLiteral("the screen ") + screen->name() + QStringLiteral(" gave no picture");
    return picture;
}

// Returned by reference so that setScreenGrabber() can replace it. The static is made on first use
// and lasts for the program's run.
SetDisplayScreenDialog::ScreenGrabber &screenGrabber()
{
    static SetDisplayScreenDialog::ScreenGrabber grabber = grabScreenWindow;
    return grabber;
}

// The border of a screen button: the highlight colour on the chosen one, the background's (so
// that it does not show) on the others.
void setDisplayScreenBorder(QAbstractButton *button, const QColor &color)
{
    // Both states have a border of the same width, so choosing a button changes its colour without
    // moving the layout.
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: 2px solid %1; padding: 0px; }").arg(color.name()));
}

} // namespace

SetDisplayScreenDialog::SetDisplayScreenDialog(int displayId, QWidget *parent)
    : QDialog(parent)
    , m_displayId(displayId)
{
    setWindowTitle(QStringLiteral("Set Display Screen"));
    setModal(true);
    auto *layout = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL},
                                   {TableLayout::FILL,
                                    TableLayout::PREFERRED,
                                    10,
                                    TableLayout::PREFERRED,
                                    10,
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL},
                                   this);
    layout->addWidget(new QLabel(QStringLiteral("<html><b>Available Displays:"), this),
                      QStringLiteral("1,1"));
    QWidget *screens = buildScreenButtons();
    layout->addWidget(screens, QStringLiteral("1,3"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout(
        {TableLayout::PREFERRED, 10, TableLayout::PREFERRED}, {TableLayout::PREFERRED}, buttons);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    auto *ok = new QPushButton(QStringLiteral("OK"), buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &SetDisplayScreenDialog::storeChoice);
    buttonLayout->addWidget(cancel, QStringLiteral("0,0"));
    buttonLayout->addWidget(ok, QStringLiteral("2,0"));
    DialogDefaults::setMainAction(ok);
    layout->addWidget(buttons, QStringLiteral("1,5"));

    // Can be worked out only once the picture buttons exist, as their number and size decide it. A
    // panel of 400 by 100 with a button row 25 high gives 450 by 225.
    const QSize panel = screens->sizeHint();
    setFixedSize(panel.width() + 50, panel.height() + buttons->sizeHint().height() + 100);
}

void SetDisplayScreenDialog::setScreenGrabber(ScreenGrabber grabber)
{
    // An empty function brings back the real screen grabber, so the stored one can be called
    // without a test.
    screenGrabber() = grabber ? std::move(grabber) : ScreenGrabber(grabScreenWindow);
}

QList<QAbstractButton *> SetDisplayScreenDialog::screenButtons() const
{
    return m_group->buttons();
}

QAbstractButton *SetDisplayScreenDialog::chosenButton() const
{
    return m_chosen;
}

QWidget *SetDisplayScreenDialog::buildScreenButtons()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const QList<QScreen *> screens = QGuiApplication::screens();
    // If the stored screen is not among those shown, no button starts out chosen.
    const QScreen *stored = ProjectionPreferences::getDisplay(m_displayId);
    // Up to four stand side by side; more stand in rows of four.
    for (qsizetype index = 0; index < screens.size(); ++index) {
        QScreen *screen = screens.at(index);
        QString error;
        const QImage picture = screenGrabber()(screen, &error);
        if (picture.isNull()) {
            Console::log(QStringLiteral("Error creating a screen capture: ") + error);
            continue;
        }
        // The cast keeps the factor fractional: integer division would give 0 for a screen wider
        // than the picture. The width is not zero here, as null pictures were skipped above.
        const QImage scaled = ImageUtils::scaleImage(picture, double(PICTURE_WIDTH) / picture.width());
        auto *button = new QToolButton(panel);
        button->setCheckable(true);
        button->setIcon(QIcon(QPixmap::fromImage(scaled)));
        button->setIconSize(scaled.size());
        // The name is the screen's place in Qt's list, while the id below counts only the buttons
        // made. If the second of three screens gives no picture, the names are "0" and "2" but the
        // ids 0 and 1.
        button->setAccessibleName(QString::number(index));
        setDisplayScreenBorder(button, palette().color(QPalette::Window));
        // Taken before the screen is appended, so the id equals the index the screen is about to
        // get.
        const int id = int(m_screens.size());
        m_group->addButton(button, id);
        m_screens.append(screen);
        // Id 5 goes to row 1, column 1.
        grid->addWidget(button, id / 4, id % 4);
        if (screen == stored)
            choose(button);
    }
    // buttonClicked comes from clicks, not from setChecked(), so choose() does not call itself
    // when it checks a button.
    connect(m_group, &QButtonGroup::buttonClicked, this, &SetDisplayScreenDialog::choose);
    return panel;
}

void SetDisplayScreenDialog::choose(QAbstractButton *button)
{
    // There is no earlier button on the first choice, and a repeated click on the chosen one has
    // no old border to hide.
    if (m_chosen && m_chosen != button)
        setDisplayScreenBorder(m_chosen, palette().color(QPalette::Window));
    m_chosen = button;
    // A click has already checked the button; this is for the stored screen, which is chosen from
    // code.
    button->setChecked(true);
    setDisplayScreenBorder(button, palette().color(QPalette::Highlight));
}

void SetDisplayScreenDialog::storeChoice()
{
    // OK without a choice closes the dialog and leaves the stored screen unchanged.
    if (m_chosen)
        ProjectionPreferences::setDisplay(m_screens.value(m_group->id(m_chosen)), m_displayId);
    accept();
}

} // namespace orvella
