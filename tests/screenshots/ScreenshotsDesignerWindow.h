#pragma once

#include <QStringList>

class QMainWindow;

namespace orvella {
class DigitalCanvas;
class FullScreenDesignerWindow;
class ImageMain;
} // namespace orvella

namespace orvella::screenshots {

class ScreenshotRun;

// The road every designer shot takes: the designer window that the main window's View >
// "Composite Designer" shows for the open project; null, with each of the names failed, when
// none shows.
FullScreenDesignerWindow *
screenshotOpenDesignerWindow(ScreenshotRun &run, ImageMain *main, const QStringList &names);
// That window with a new 10 x 8 inch composite of the name, made by its File > "New Composite";
// null, with each of the names failed, when either does not come.
FullScreenDesignerWindow *screenshotDesignerWithComposite(ScreenshotRun &run,
                                                          ImageMain *main,
                                                          const QString &composite,
                                                          const QStringList &names);
// The project's first three images in three bordered openings on a warm page of the window's
// composite, their pictures loaded. When the project holds fewer, each of the names fails, the
// composite is discarded and the answer is false.
bool screenshotFillComposite(ScreenshotRun &run, FullScreenDesignerWindow *window, const QStringList &names);
// The window with its menu of that title opened by a click on the title, shot; failed when the
// menu is missing or does not open.
void screenshotShootMenu(ScreenshotRun &run, const QString &shot, QMainWindow *window, const QString &title);
// The window lets go of its composite unsaved, the composite's folder goes and the window hides.
void screenshotDiscardComposite(FullScreenDesignerWindow *window);

// The composite designer's own window, opened by the main window's View > "Composite Designer"
// on the open project: a new composite of three of the project's images with the rulers and four
// guides shown; the window with its Edit menu open, with its File menu open and the main window
// with its Composites menu open (both offering Save As PSD); the "New or Swap?" question of a library
// template chosen for it and the "Save Composite?" question that File > "Close" asks, both
// cancelled. The composite is discarded and its folder removed again. GUI thread.
class ScreenshotsDesignerWindow
{
public:
    ScreenshotsDesignerWindow(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
