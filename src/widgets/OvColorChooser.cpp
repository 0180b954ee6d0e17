/*
 * Runs a colour dialog around a swatch panel and ends through close, which hides the windows and
 * schedules the object's own deletion. For an eye drop, toggleEyeDropper moves the dialog off the
 * screen, captureScreen takes a picture after a delay, and a borderless window shows that picture
 * over the screen. Mouse events in that window read pixels from the picture through pickAt, while
 * colorPreviewed shows the colour in a small preview window. A click or Escape ends the eye drop
 * and brings the dialog back.
 */
#include "widgets/OvColorChooser.h"

#include "base/AppState.h"
#include "base/SystemResources.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/GuiThreadCheck.h"
#include "framework/HotKeyAction.h"
#include "framework/KeyStroke.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowEvent.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/PaintedButton.h"

#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace orvella {

namespace {

// The guarded pointer turns null when the tabs are destroyed, and setupColorChooser then builds
// new ones.
QPointer<QTabWidget> &sharedChooser()
{
    static QPointer<QTabWidget> chooser;
    return chooser;
}

OvColorChooser::ScreenCapture &screenCapture()
{
    static OvColorChooser::ScreenCapture capture;
    return capture;
}

QImage captureWholeScreen()
{
    if (screenCapture())
        return screenCapture()();
    // Without a capture function only the primary screen is grabbed; window 0 stands for the whole
    // screen.
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

QCursor eyeDropCursor()
{
    const QImage picture = SystemResources::getImageIcon(QStringLiteral("eye_dropper.gif"));
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    // The picture is padded, not stretched, to at least 32 by 32. A 16 by 16 picture sits at the
    // top left and its hot spot is (1, 15), near its own lower left corner.
    QImage image(picture.size().expandedTo(QSize(32, 32)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, picture);
    painter.end();
    return QCursor(QPixmap::fromImage(image), 1, picture.height() - 1);
}

// The chooser's toolkit tabs follow the swatch panel's selection and the other way round.
void linkToolkitChooser(CustomSwatchPanel *panel, QColorDialog *toolkit)
{
    // Setting one side makes it emit its own change signal; the flag stops that from coming back
    // to the sender. It is shared because both lambdas outlive this function.
    auto syncing = std::make_shared<bool>(false);
    QObject::connect(panel, &CustomSwatchPanel::selectionChanged, toolkit, [toolkit, syncing](const QColor &color) {
        if (*syncing)
            return;
        *syncing = true;
        toolkit->setCurrentColor(color);
        *syncing = false;
    });
    QObject::connect(toolkit, &QColorDialog::currentColorChanged, panel, [panel, syncing](const QColor &color) {
        if (*syncing)
            return;
        *syncing = true;
        panel->setSelectedColor(color);
        *syncing = false;
    });
}

} // namespace

// An empty function brings back the grab of the primary screen.
void OvColorChooser::setScreenCapture(ScreenCapture capture)
{
    screenCapture() = std::move(capture);
}

OvColorChooser::OvColorChooser(QWidget *parent,
                               const QString &title,
                               bool modal,
                               WindowViewListener *okListener,
                               WindowViewListener *cancelListener,
                               const QColor &initialColor,
                               QWidget *owner,
                               bool eyeDropper,
                               bool allowTransparent,
                               bool shareChooser)
    : mOkListener(okListener)
    , mCancelListener(cancelListener)
    , mParent(parent)
    , mOwner(owner)
    , mAllowTransparent(allowTransparent)
    , mShareChooser(shareChooser)
{
    GuiThreadCheck::assertGuiThread("OvColorChooser::OvColorChooser");
    mScreenSize = SystemUtils::getScreenDimension();
    // The order matters: this creates or finds the swatch panel used next, and the eye dropper
    // window must exist before the dialog, which takes it as parent.
    setupColorChooser(shareChooser);
    mSwatchPanel->setSelectedColor(initialColor);
    if (eyeDropper) {
        setupEyeDropper();
        // A modal dialog would block mouse input to the eye dropper window.
        modal = false;
    }
    QWidget *dialogParent = mEyeDropperWindow ? mEyeDropperWindow.data() : parent;
    mDialog = CustomColorChooserDialog::createDialog(dialogParent, title, modal, mChooser, this, this);
    if (parent)
        mDialog->move(WidgetUtils::getLocationRelativeTo(mDialog, parent));
    // Lets eventFilter see the dialog being closed by its window frame, which sends no OK or
    // Cancel command.
    mDialog->installEventFilter(this);
    mDialog->show();
}

OvColorChooser::~OvColorChooser()
{
    // Shared tabs are taken out of the dialog first, or deleting it would delete them as its
    // children and the next chooser could not reuse them.
    if (mShareChooser && mChooser) {
        mChooser->hide();
        mChooser->setParent(nullptr);
    }
    delete mDialog;
    delete mEyeDropperWindow;
}

void OvColorChooser::setupColorChooser(bool shareChooser)
{
    if (shareChooser && sharedChooser()) {
        mChooser = sharedChooser();
        // The swatch panel is the first tab added below, so it is at index 0.
        mSwatchPanel = qobject_cast<CustomSwatchPanel *>(mChooser->widget(0));
        Q_ASSERT(mSwatchPanel);
    } else {
        auto *chooser = new QTabWidget;
        auto *panel = new CustomSwatchPanel;
        auto *toolkit = new QColorDialog(QColor(255, 255, 255));
        toolkit->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        // Drops the dialog's window flag so that it can sit inside a tab as a plain child.
        toolkit->setWindowFlags(Qt::Widget);
        linkToolkitChooser(panel, toolkit);
        chooser->addTab(panel, panel->getDisplayName());
        chooser->addTab(toolkit, QStringLiteral("HSV / RGB"));
        mChooser = chooser;
        mSwatchPanel = panel;
        if (shareChooser)
            sharedChooser() = chooser;
    }
    // A shared panel outlives this object, so close has to remove this registration again.
    mSwatchPanel->addNotifyColorPreviewListener(this);
    mSwatchPanel->showTransparentColorOption(mAllowTransparent);
}

void OvColorChooser::setupEyeDropper()
{
    if (!QGuiApplication::primaryScreen() && !screenCapture()) {
        qInfo().noquote() << "OvColorChooser: no screen capture available; the eye dropper is off";
        // With no eye dropper window, toggleEyeDropper returns without doing anything and the
        // dialog takes the caller's widget as parent.
        return;
    }
    QPushButton *button = mSwatchPanel->getEyeDropperButton();
    connect(button, &QPushButton::clicked, this, [this, button] {
        WindowEvent event;
        event.source = button;
        event.sourceName = button->objectName();
        event.command = QString::fromLatin1(kEyeDropperCommand);
        actionPerformed(event);
    });
    // A window of the caller's, so a modal caller (a style dialog) does not block the chooser.
    auto *window = new QWidget(mParent, Qt::Window | Qt::FramelessWindowHint);
    // Without tracking, moves arrive only while a button is held, and there would be no preview
    // under a free pointer.
    window->setMouseTracking(true);
    window->setCursor(eyeDropCursor());
    window->installEventFilter(this);
    mEyeDropperWindow = window;
}

QColor OvColorChooser::getColor() const
{
    // Falls back on the colour that close stored, once the panel is gone.
    return mSwatchPanel ? mSwatchPanel->getSelectedColor() : mLastColor;
}

void OvColorChooser::close()
{
    if (mClosed)
        return;
    // Set before the other steps so that a second call, such as a listener closing the chooser
    // before actionPerformed does, returns at once.
    mClosed = true;
    mLastColor = getColor();
    toggleEyeDropper(false);
    if (mSwatchPanel) {
        mSwatchPanel->removeNotifyColorPreviewListener(this);
        // The button of a shared panel lives on, and its clicks must not reach a closed chooser.
        disconnect(mSwatchPanel->getEyeDropperButton(), nullptr, this, nullptr);
    }
    if (mEyeDropperWindow)
        mEyeDropperWindow->hide();
    if (mDialog)
        mDialog->hide();
    // close can run inside an event or signal of the dialog, which the destructor deletes, so
    // deletion waits for the event loop.
    deleteLater();
}

void OvColorChooser::actionPerformed(const WindowEvent &event)
{
    if (event.command == QLatin1String(CustomColorChooserDialog::kOkCommand)) {
        if (mOkListener)
            mOkListener->actionPerformed(event);
        close();
    } else if (event.command == QLatin1String(CustomColorChooserDialog::kCancelCommand)) {
        if (mCancelListener)
            mCancelListener->actionPerformed(event);
        close();
    } else if (event.command == QLatin1String(kEyeDropperCommand)) {
        toggleEyeDropper(true);
    }
}

void OvColorChooser::toggleEyeDropper(bool on)
{
    GuiThreadCheck::assertGuiThread("OvColorChooser::toggleEyeDropper");
    if (on) {
        if (!mEyeDropperWindow || mEyeDropperOn || mClosed)
            return;
        mEyeDropperOn = true;
        mSavedColor = getColor();
        mSavedDialogLocation = mDialog->pos();
        // Must come before the move: the preview is placed by the dialog's bounds while it is
        // still on the screen.
        buildPreviewWindow();
        const int offScreen = SystemPlatform::isMac() ? 5000 : -500;
        mDialog->move(offScreen, offScreen);
        mDialog->setCursor(eyeDropCursor());
        mEyeDropperWindow->setCursor(eyeDropCursor());
        // Repaints the areas the dialog covered, so that the picture shows what lies beneath it.
        if (mOwner)
            mOwner->repaint();
        if (QWidget *main = AppState::getDialogParent())
            main->repaint();
        mEyeDropperWindow->setGeometry(0, 0, mScreenSize.width(), mScreenSize.height());
        // Gives the screen time to show the move and repaints. The timer is tied to this object
        // and does not fire once it is deleted.
        QTimer::singleShot(kCaptureDelayMs, this, [this] { captureScreen(); });
        return;
    }
    if (!mEyeDropperOn)
        return;
    mEyeDropperOn = false;
    dropPreviewWindow();
    if (mEyeDropperWindow)
        mEyeDropperWindow->hide();
    if (mSavedDialogLocation && mDialog) {
        mDialog->move(*mSavedDialogLocation);
        mDialog->unsetCursor();
    }
}

void OvColorChooser::captureScreen()
{
    // The eye drop may have been ended during the delay.
    if (!mEyeDropperOn)
        return;
    const QImage image = captureWholeScreen();
    if (image.isNull() || image.size().isEmpty()) {
        qInfo().noquote() << "OvColorChooser: the screen could not be captured; the eye dropper is off";
        // Brings the dialog back from its place off the screen.
        toggleEyeDropper(false);
        return;
    }
    // Stored before the window is shown, because painting that window draws this picture.
    mScreenImage = image;
    mPreviewWindow->show();
    mEyeDropperWindow->setCursor(eyeDropCursor());
    mEyeDropperWindow->show();
    // The preview must lie above the full-screen picture and hold the focus, since the Escape key
    // is bound to it.
    mPreviewWindow->raise();
    mPreviewWindow->activateWindow();
    mPreviewWindow->setFocus();
}

void OvColorChooser::buildPreviewWindow()
{
    dropPreviewWindow();
    auto *preview = new QWidget(mEyeDropperWindow, Qt::Tool | Qt::FramelessWindowHint);
    preview->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new TableLayout({2, 150, 2}, {2, 50, -2, 2}, preview);
    mPreviewButton = new PaintedButton(QStringLiteral("Preview Color"), preview);
    mRgbLabel = new QLabel(QStringLiteral("RGB Value"), preview);
    layout->addWidget(mPreviewButton, QStringLiteral("1,1"));
    layout->addWidget(mRgbLabel, QStringLiteral("1,2"));
    preview->adjustSize();
    const QRect dialogBounds = mDialog->frameGeometry();
    preview->move(previewLocation(preview->size(), dialogBounds));

    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const QString name = QLatin1String(GlobalHotkeyManager::CLOSE_WINDOW);
    manager.getInputMap(preview)->insert(KeyStroke::pressed(Qt::Key_Escape), name);
    // The guarded pointer makes the action do nothing once the chooser is gone.
    const QPointer<OvColorChooser> self = this;
    manager.getActionMap(preview)->insert(name, HotKeyAction::create([self](const HotKeyAction::Event &) {
                                              if (!self)
                                                  return;
                                              // Moving over the picture has changed the panel's
                                              // selection, so Escape restores the colour held when
                                              // the eye drop began.
                                              const QColor before = self->mSavedColor;
                                              self->toggleEyeDropper(false);
                                              self->mSwatchPanel->setSelectedColor(before);
                                          }));
    mPreviewWindow = preview;
}

void OvColorChooser::dropPreviewWindow()
{
    if (mPreviewWindow) {
        mPreviewWindow->hide();
        // Escape is handled on behalf of this very window, so it is deleted later; the pointers
        // are cleared now, so colorPreviewed stops using its children at once.
        mPreviewWindow->deleteLater();
    }
    mPreviewWindow = nullptr;
    mPreviewButton = nullptr;
    mRgbLabel = nullptr;
}

QPoint OvColorChooser::previewLocation(const QSize &previewSize, const QRect &dialogBounds)
{
    const QPoint centred = UiUtils::getLocationRelativeTo(previewSize, dialogBounds);
    // Shifted left and up from the centre but never below 0: (200, 100) becomes (40, 45) and (100,
    // 40) becomes (0, 0).
    return QPoint(std::max(0, centred.x() - 160), std::max(0, centred.y() - 55));
}

void OvColorChooser::colorPreviewed(const QColor &color)
{
    // Colours are also reported when no eye drop runs, and then there is no preview to update.
    if (!mPreviewButton || !mRgbLabel)
        return;
    QPalette palette = mPreviewButton->palette();
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Window, color);
    mPreviewButton->setPalette(palette);
    mRgbLabel->setText(QStringLiteral("<html><span align=center>  R: %1  G: %2  B: %3")
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue()));
}

void OvColorChooser::pickAt(const QPoint &at, bool click)
{
    // The point in the window is used directly as a pixel position, and points beyond the picture
    // are ignored.
    if (!mEyeDropperOn || mScreenImage.isNull() || !mScreenImage.rect().contains(at))
        return;
    QColor color = mScreenImage.pixelColor(at);
    // The alpha of a captured pixel is dropped, so a picked colour is opaque.
    color.setAlpha(255);
    if (click) {
        // A press hands the colour over as the final pick and ends the eye drop; a move only
        // changes the selection.
        mSwatchPanel->setMyMostRecentPanel(color);
        toggleEyeDropper(false);
    } else {
        mSwatchPanel->setMySlectedColor(color);
    }
}

bool OvColorChooser::eventFilter(QObject *watched, QEvent *event)
{
    // The watched windows also send events while they are being destroyed, when they are no
    // longer of their own class: a window is looked at, as a plain object, only for the events
    // that a live one receives.
    switch (event->type()) {
    case QEvent::Close:
        if (watched == static_cast<QObject *>(mDialog.data())) {
            close();
            // The dialog still handles its own close event, which works because close only
            // schedules the deletion.
            return false;
        }
        break;
    case QEvent::Paint:
        if (watched == static_cast<QObject *>(mEyeDropperWindow.data())) {
            QPainter painter(mEyeDropperWindow);
            painter.drawImage(0, 0, mScreenImage);
            // Marks the paint as handled, so the window's own paint handler is not run.
            return true;
        }
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        if (watched == static_cast<QObject *>(mEyeDropperWindow.data())) {
            pickAt(static_cast<QMouseEvent *>(event)->position().toPoint(),
                   event->type() == QEvent::MouseButtonPress);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
