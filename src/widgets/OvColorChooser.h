#pragma once

#include "framework/WindowViewListener.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/CustomSwatchPanel.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QTabWidget;
class QWidget;

namespace orvella {

class PaintedButton;

// The program's colour picker: a dialog around a chooser whose first tab is the program's swatch
// panel, with the transparent choice where the caller allows it and an eye dropper that picks a
// colour anywhere on the screen. Choosers made with shareChooser use one chooser for the whole
// run, so the recent colours carry from one dialog to the next (never to disk).
//
// Lifetime: the chooser owns itself. It is deleted (later, from the event loop) once its dialog
// is closed by OK, Cancel or the close box, so a caller keeps it in a QPointer; the caller's OK
// listener reads getColor before that. The caller's listeners are not owned and must outlive the
// dialog; they get the dialog's events with the commands "OK" and "cancel".
//
// The eye dropper waits 150 ms on a single-shot timer so the dialog has left the screen, then
// captures the screen on the GUI thread. A null or empty capture, or no screen at all, means no
// eye dropper: that is logged and the rest of the chooser works. GUI thread only.
class OvColorChooser : public QObject,
                       public WindowViewListener,
                       public CustomSwatchPanel::ColorSelectionListener
{
public:
    static constexpr char kEyeDropperCommand[] = "eyedroppertoggle";
    static constexpr int kCaptureDelayMs = 150;

    // Tests replace the screen with a picture of their own; an empty function restores the screen.
    using ScreenCapture = std::function<QImage()>;
    static void setScreenCapture(ScreenCapture capture);

    // Builds, places and shows the dialog. With eyeDropper the dialog is never modal.
    OvColorChooser(QWidget *parent,
                   const QString &title,
                   bool modal,
                   WindowViewListener *okListener,
                   WindowViewListener *cancelListener,
                   const QColor &initialColor,
                   QWidget *owner,
                   bool eyeDropper,
                   bool allowTransparent,
                   bool shareChooser);
    ~OvColorChooser() override;

    QColor getColor() const;
    // Detaches from the swatch panel and the eye-dropper button, hides the eye-dropper windows and
    // the dialog, and schedules this chooser's deletion.
    void close();
    void toggleEyeDropper(bool on);

    void actionPerformed(const WindowEvent &event) override;
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

    void colorPreviewed(const QColor &color) override;
    void colorSelected(const QColor &) override {}

    CustomColorChooserDialog *dialog() const { return mDialog; }
    CustomSwatchPanel *swatchPanel() const { return mSwatchPanel; }
    // Null when there is no screen capture.
    QWidget *eyeDropperWindow() const { return mEyeDropperWindow; }
    // Null while the eye dropper is off.
    QWidget *previewWindow() const { return mPreviewWindow; }
    PaintedButton *previewButton() const { return mPreviewButton; }
    QLabel *rgbLabel() const { return mRgbLabel; }
    bool isEyeDropperOn() const { return mEyeDropperOn; }

    // The preview window's top-left: centred over the dialog's rectangle, then 160 left and 55 up,
    // never below 0.
    static QPoint previewLocation(const QSize &previewSize, const QRect &dialogBounds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupColorChooser(bool shareChooser);
    void setupEyeDropper();
    void buildPreviewWindow();
    void captureScreen();
    void pickAt(const QPoint &at, bool click);
    void dropPreviewWindow();

    QPointer<QTabWidget> mChooser;
    QPointer<CustomSwatchPanel> mSwatchPanel;
    WindowViewListener *mOkListener = nullptr;     // not owned
    WindowViewListener *mCancelListener = nullptr; // not owned
    QPointer<QWidget> mParent;
    QPointer<QWidget> mOwner;
    QPointer<CustomColorChooserDialog> mDialog;   // owned
    QPointer<QWidget> mEyeDropperWindow;          // owned; the dialog's Qt parent when it exists
    QPointer<QWidget> mPreviewWindow;             // child of the eye-dropper window
    PaintedButton *mPreviewButton = nullptr;
    QLabel *mRgbLabel = nullptr;
    QSize mScreenSize;
    QImage mScreenImage;
    std::optional<QPoint> mSavedDialogLocation;
    QColor mSavedColor;
    QColor mLastColor;
    bool mAllowTransparent = false;
    bool mShareChooser = false;
    bool mEyeDropperOn = false;
    bool mClosed = false;
};

} // namespace orvella
