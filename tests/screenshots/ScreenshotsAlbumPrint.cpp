/*
 * Opens an album of four sides and takes two nested pictures, the print dialog and the preview
 * started from it. The preview is shot inside the step that closes the dialog, so the dialog is
 * still open behind it and the preview is closed first. The album is removed only after the wait
 * for the dialog to go.
 */
#include "ScreenshotsAlbumPrint.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "framework/PrintPreview.h"
#include "shell/ImageMain.h"

#include <QComboBox>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString printAlbumId = QStringLiteral("1700000000044");
const QString printAlbumName = QStringLiteral("Printed Sides");

// Four laid-out sides, mats 8 and 7 in turn.
QList<AlbumPageFile::Content> printSides()
{
    QList<AlbumPageFile::Content> sides;
    // Odd sides get the mat ending in 8 and even ones the mat ending in 7: p1 has 8, p2 has 7, p3
    // has 8 and p4 has 7.
    for (int i = 1; i <= 4; ++i)
        sides.append({QStringLiteral("p%1").arg(i),
                      i % 2 ? QStringLiteral("C1_M2_S3_8") : QStringLiteral("C1_M2_S3_7"),
                      {},
                      {}});
    return sides;
}

} // namespace

ScreenshotsAlbumPrint::ScreenshotsAlbumPrint(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumPrint::windowNames()
{
    return {QStringLiteral("print-album"), QStringLiteral("print-preview")};
}

void ScreenshotsAlbumPrint::shoot()
{
    const QString name = QStringLiteral("print-album");
    const QString previewName = QStringLiteral("print-preview");
    m_run.begin(name);
    const ScreenshotAlbum albumFiles(*m_window, printAlbumId, printAlbumName);
    if (!albumFiles.writeAndOpen(m_run, {name}, printSides()))
        return;

    // Set by the watch's callback, it lets the end of shoot() tell a dialog that never opened from
    // one that did not close.
    bool shown = false;
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(QStringLiteral("Print Album"), [&](QWidget *dialog) {
              shown = true;
              // The preview's name can be captured by reference because shoot() is still waiting
              // below while this runs.
              screenshotShootAndClose(m_run, name, dialog, [this, &previewName](QWidget *window) {
                  auto *kinds = window->findChild<QComboBox *>(QStringLiteral("print"));
                  // Moves the selection one entry down from the one in the dialog's own picture,
                  // so the preview is made for the next kind of print.
                  if (kinds)
                      QTest::keyClick(kinds, Qt::Key_Down);
                  m_run.begin(previewName);
                  test::clickButton(window, QStringLiteral("Print Preview"));
                  // The preview is looked up among the dialog's children, so it must be found
                  // before "Close" is clicked on the dialog.
                  auto *preview = window->findChild<PrintPreview *>();
                  if (!preview || !test::waitUntil([preview] { return preview->isVisible(); },
                                                   ScreenshotRun::WINDOW_DEADLINE_MS))
                      m_run.fail(previewName, QStringLiteral("no \"Print Preview\" after its button"));
                  else
                      screenshotShootAndClose(m_run, previewName, preview, [](QWidget *shot) { shot->close(); });
                  // Clicked whether or not the preview appeared, so a failed preview does not
                  // leave the dialog open.
                  test::clickButton(window, QStringLiteral("Close"));
              });
          });
    screenshotInLoop([this] {
        test::chooseMenuItem(m_window->getAlbumMain()->getFrame(), {QStringLiteral("File"), QStringLiteral("Print Album")});
    });
    // Both waits have a deadline, so a missing or stuck dialog becomes a failure and not an
    // endless run.
    if (!test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("no window \"Print Album\" from File > \"Print Album\""));
    else if (!test::waitForWindowGone(QStringLiteral("Print Album"), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Print Album\" did not close by \"Close\""));
    albumFiles.remove();
}

} // namespace orvella::screenshots
