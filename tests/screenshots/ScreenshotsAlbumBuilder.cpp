/*
 * Builds an album from the open project's images, opens it in the album builder and shoots the
 * main window, then the Album Summary window opened from the builder's own menu. albumSides() lays
 * out the sides and ScreenshotAlbum writes and opens them; if that fails, neither picture is
 * taken. The summary needs the builder still open, so the builder is closed last.
 */
#include "ScreenshotsAlbumBuilder.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>

namespace orvella::screenshots {

ScreenshotsAlbumBuilder::ScreenshotsAlbumBuilder(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumBuilder::windowNames()
{
    return {QStringLiteral("album-builder"), QStringLiteral("album-summary")};
}

QList<AlbumPageFile::Content> ScreenshotsAlbumBuilder::albumSides()
{
    ImageProject *project = ImageMain::getProject();
    if (!project)
        return {};
    // Sides of mat 7 (one opening) and mat 8 (two), filled with the project's first images, then a
    // blank side.
    QList<AlbumPageFile::Content> pages{{QStringLiteral("m1"), QStringLiteral("C1_M2_S3_7"), {}, {}},
                                        {QStringLiteral("m2"), QStringLiteral("C1_M2_S3_8"), {}, {}},
                                        {QStringLiteral("m3"), QStringLiteral("C1_M2_S3_7"), {}, {}},
                                        {QStringLiteral("m4"), QString(), {}, {}}};
    // Each pair is an index into the sides above and an opening on that side. The first four
    // usable images go to m1, the two openings of m2, and m3; index 3 is not listed, which keeps
    // m4 blank.
    const QList<QPair<int, QString>> openings{
        {0, "C1_M2_S3_7_1"}, {1, "C1_M2_S3_8_1"}, {1, "C1_M2_S3_8_2"}, {2, "C1_M2_S3_7_1"}};
    qsizetype next = 0;
    for (const std::shared_ptr<ImageData> &image : project->getList()) {
        if (next == openings.size())
            break;
        // An image without a crop set has no crop ID to store. It is skipped before next moves on,
        // so it uses up no opening: if the first image has none, the second one goes to m1. With
        // too few usable images the last openings stay empty.
        if (image->getCropSets().isEmpty())
            continue;
        const auto &[page, location] = openings.at(next++);
        pages[page].images.append({image->getID(), location, image->getCropSets().first()->getId(), {}});
    }
    return pages;
}

void ScreenshotsAlbumBuilder::shoot()
{
    const QString name = QStringLiteral("album-builder");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    // Unlike the later album shots, this one leaves its album in the project: only the builder is
    // closed at the end.
    const ScreenshotAlbum albumFiles(*m_window,
                                     test::AlbumFixture::record().value(QStringLiteral("AlbumID")),
                                     QStringLiteral("Smith & Sons Wedding"));
    const QList<AlbumPageFile::Content> sides = albumSides();
    if (!albumFiles.writeAndOpen(m_run, {name}, sides))
        return;
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);

    const QString summary = QStringLiteral("album-summary");
    m_run.begin(summary);
    // The menu is that of the builder's frame, not of the main window.
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("View"), QStringLiteral("Album Summary")});
    QWidget *dialog = test::waitForWindow(QStringLiteral("Album Summary"), ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!dialog) {
        m_run.fail(summary, QStringLiteral("no window \"Album Summary\" showed"));
    } else {
        QCoreApplication::processEvents();
        // Just the dialog is grabbed here, without the main window behind it.
        m_run.save(summary, dialog->grab());
        m_run.collectFaults(summary);
        test::clickButton(dialog, QStringLiteral("Close"));
        // The summary has to be gone before the builder's File menu is used below.
        test::waitForWindowGone(QStringLiteral("Album Summary"), ScreenshotRun::WINDOW_DEADLINE_MS);
    }
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
}

} // namespace orvella::screenshots
