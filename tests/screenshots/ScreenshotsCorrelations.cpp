/*
 * Takes two pictures that share no data: a dialog listing size correlations read from the lab's
 * file, and a prompt asked for directly. The first replaces the file's contents before the album
 * builder is opened and puts them back after it is closed. The second builds its own question and
 * never touches the file.
 */
#include "ScreenshotsCorrelations.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "album/AlbumPlacing.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "albumbuilder/ImageOrderCorrelation.h"
#include "albumbuilder/ImageOrderQuickCorrelation.h"
#include "base/FileUtils.h"
#include "shell/ImageMain.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QFile>
#include <QMainWindow>

#include <memory>
#include <optional>

namespace orvella::screenshots {

ScreenshotsCorrelations::ScreenshotsCorrelations(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsCorrelations::windowNames()
{
    return {QStringLiteral("size-correlations"), QStringLiteral("correlate-print-sizes")};
}

void ScreenshotsCorrelations::shoot()
{
    shootSizeCorrelations();
    shootCorrelatePrintSizes();
}

void ScreenshotsCorrelations::shootSizeCorrelations()
{
    const QString name = QStringLiteral("size-correlations");
    m_run.begin(name);
    AlbumMain *builder = m_window->getAlbumMain();
    const QString file = BuildAlbum::getLabSizeCorrelationsFile();
    if (!builder || file.isNull()) {
        m_run.fail(name, QStringLiteral("no album builder or no lab"));
        return;
    }
    // An optional, so that an existing but empty file can be told from a missing one: the first is
    // written back empty at the end, the second removed.
    std::optional<QByteArray> before;
    if (QFile existing(file); existing.open(QIODevice::ReadOnly))
        before = existing.readAll();
    // One correlation to a line, with "=" between the two sizes. The file must be in place before
    // the dialog is opened from the menu.
    if (!FileUtils::writeFile(file, QByteArrayLiteral("6x6=5x7\n12x9=10x8\n"))) {
        m_run.fail(name, QStringLiteral("could not write ") + file);
        return;
    }
    // View > "Album Builder" shows the album builder; its Settings menu opens the dialog, and its
    // File > "Close Album Builder" closes it again.
    screenshotInLoop([this] {
        test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
    });
    QMainWindow *frame = builder->getFrame();
    if (!test::waitUntil([frame] { return frame && frame->isVisible(); },
                         ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("View > Album Builder showed no album builder"));
    } else {
        bool shown = false;
        // Registered before the menu is used, as the dialog is shot and closed from inside the
        // watch.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("Size Correlations"), [&](QWidget *dialog) {
                  shown = true;
                  screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
                      test::clickButton(window, QStringLiteral("Close"));
                  });
              });
        screenshotInLoop([frame] {
            test::chooseMenuItem(frame,
                                 {QStringLiteral("Settings"), QStringLiteral("Image Size Correlations")});
        });
        // Read without a further wait, so the dialog has to show while screenshotInLoop() is still
        // running.
        if (!shown)
            m_run.fail(name, QStringLiteral("no window \"Size Correlations\" showed"));
        // The builder is closed on this path whether or not the dialog showed; only a frame that
        // never became visible skips it.
        screenshotInLoop([frame] {
            test::chooseMenuItem(frame, {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
        });
    }
    if (before)
        FileUtils::writeFile(file, *before);
    else
        QFile::remove(file);
}

void ScreenshotsCorrelations::shootCorrelatePrintSizes()
{
    OrderSizeQuestion question;
    // The strip is left null when there is no album builder, and the prompt is asked for all the
    // same.
    question.strip = m_window->getAlbumMain() ? m_window->getAlbumMain()->getBuildAlbum() : nullptr;
    question.albumSize = QStringLiteral("12x9");
    question.locationId = QStringLiteral("1");
    question.action = QStringLiteral("AddImage");
    // Both callbacks do nothing, so answering the prompt places no image; the shot only needs the
    // window and its "Cancel".
    question.resume = [] {
    };
    question.cancel = [] {
    };
    m_run.begin(QStringLiteral("correlate-print-sizes"));
    // The question is captured by value, so the opening call carries its own copy.
    screenshotShootModalAndCancel(m_run,
                                  QStringLiteral("correlate-print-sizes"),
                                  QStringLiteral("Correlate Print Sizes"),
                                  QStringLiteral("a placement in a 12x9 opening"),
                                  [question] { ImageOrderQuickCorrelation::ask(question); });
}

} // namespace orvella::screenshots
