/*
 * Builds a throwaway album, opens it in the album builder and shoots the dialog that Settings >
 * "Set Default Mats" shows. defaultMatsCompany() supplies the catalogue, and shoot() writes an
 * album record that points into it by ID, so the two have to agree. A window watch armed before
 * the menu is chosen does the clicking, shooting and cancelling while the dialog is open.
 * Afterwards shoot() only checks whether the watch fired and removes the album's files.
 */
#include "ScreenshotsDefaultMats.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/ui/AlbumDefaultMats.h"
#include "album/ui/AlbumDefaultMatsPane.h"
#include "albumbuilder/AlbumMain.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString defaultMatsAlbumId = QStringLiteral("1700000000043");
const QString defaultMatsAlbumName = QStringLiteral("Garcia Christening");

// A company of its own, so the catalogue the other shots read stays as they left it.
test::AlbumCatalogueBuilder::Company defaultMatsCompany()
{
    using Builder = test::AlbumCatalogueBuilder;
    // The mats differ on purpose, so that the tiles do not look alike: 102 is an ellipse, 104 has
    // a Rotation of 15, 120 is the one built with the extra true, and 201 holds two entries, set
    // off by -2.5 and 2.5.
    Builder::Size size;
    size.id = QStringLiteral("S3");
    size.description = QStringLiteral("10x10 Square");
    size.insertColours = {QStringLiteral("Ivory")};
    size.mats = {Builder::Mat{QStringLiteral("101"), {{"1", "6", "8", "0", "0", "Rectangle", ""}}},
                 Builder::Mat{QStringLiteral("102"), {{"1", "7", "7", "0", "0", "Ellipse", ""}}},
                 Builder::Mat{QStringLiteral("103"), {{"1", "5", "7", "0", "-1", "Rectangle", ""}}},
                 Builder::Mat{QStringLiteral("104"),
                              {{"1", "5", "5", "0", "0", "Rectangle", "", {{"Rotation", "15"}}}}},
                 Builder::Mat{QStringLiteral("105"), {{"1", "8", "6", "0", "0", "Rectangle", ""}}},
                 Builder::Mat{QStringLiteral("106"), {{"1", "4", "6", "2", "2", "Rectangle", ""}}},
                 Builder::Mat{QStringLiteral("107"), {{"1", "10", "10", "0", "0", "Rectangle", ""}}},
                 Builder::Mat{QStringLiteral("120"), {{"1", "16", "8", "0", "0", "Rectangle", ""}}, true},
                 Builder::Mat{QStringLiteral("201"),
                              {{"1", "4", "6", "-2.5", "0", "Rectangle", ""},
                               {"2", "4", "6", "2.5", "0", "Rectangle", ""}}}};
    // The IDs C5, M2 and S3 come back joined in the record shoot() writes, as C5_M2 for the design
    // and C5_M2_S3 for the size. The directory Garcia and the colour Ivory are repeated there too,
    // so a change here needs the same change there.
    return {QStringLiteral("Garcia"),
            QStringLiteral("C5"),
            QStringLiteral("Velmora Studio"),
            {{QStringLiteral("M2"), QStringLiteral("Heirloom"), {size}}}};
}

} // namespace

ScreenshotsDefaultMats::ScreenshotsDefaultMats(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsDefaultMats::windowNames()
{
    // Has to be the same text as the name in shoot(), under which the picture is saved and
    // failures are reported.
    return {QStringLiteral("choose-default-mats")};
}

void ScreenshotsDefaultMats::shoot()
{
    const QString name = QStringLiteral("choose-default-mats");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    // The album of one blank side, in a size of the company of its own.
    const ScreenshotAlbum albumFiles(*m_window, defaultMatsAlbumId, defaultMatsAlbumName);
    // Without an open project nothing is written and the path stays null, which ends the shot at
    // the check below.
    const QString recordFile = project ? albumFiles.write({{QStringLiteral("p1"), QString(), {}, {}}},
                                                          defaultMatsCompany(),
                                                          {{QStringLiteral("AlbumCompanyID"), QStringLiteral("C5")},
                                                           {QStringLiteral("AlbumDesignID"), QStringLiteral("C5_M2")},
                                                           {QStringLiteral("AlbumDirectory"), QStringLiteral("Garcia")},
                                                           {QStringLiteral("AlbumSizeID"), QStringLiteral("C5_M2_S3")},
                                                           {QStringLiteral("InsertColorID"), QStringLiteral("Ivory")}})
                                       : QString();
    // The album pointer is first used after this check, when its frame is fetched.
    if (!album || recordFile.isNull()) {
        m_run.fail(name, QStringLiteral("no album could be made in the open project"));
        return;
    }
    test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
    QMainWindow *frame = album->getFrame();
    album->openAlbumFile(recordFile);
    // With no album open the wait is skipped, so a failed opening is reported at once and not
    // after the deadline.
    if (!album->getBuildAlbum()
        || !test::waitUntil([frame] { return frame->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the album builder did not show the album"));
        return;
    }
    // Declared ahead of the watch because the handler writes to it by reference; it therefore
    // outlives the watch.
    bool shown = false;
    const auto watch = test::whenWindowShows(QStringLiteral("Choose Default Mats"), [&](QWidget *window) {
        shown = true;
        // A tile chosen, so the preview and the mat's ID show beside the tiles.
        if (auto *dialog = qobject_cast<AlbumDefaultMats *>(window))
            if (AlbumDefaultMatsPane *pane = dialog->getMatPane(); !pane->getTiles().empty())
                QTest::mouseClick(pane, Qt::LeftButton, {}, pane->getTileGeometry(3).center());
        // Handles the events the click left pending, so that the preview is up to date when the
        // picture is taken.
        QCoreApplication::processEvents();
        screenshotShootAndClose(
            m_run, name, window, [](QWidget *open) { test::clickButton(open, QStringLiteral("Cancel")); });
    });
    // The watch above must already exist here, since the dialog is dealt with from its handler
    // while the menu call is still under way.
    screenshotInLoop([frame] {
        test::chooseMenuItem(frame, {QStringLiteral("Settings"), QStringLiteral("Set Default Mats")});
    });
    // Still false when no window of that title appeared. The handler then never ran, and without
    // this the picture would be missing with no failure recorded.
    if (!shown)
        m_run.fail(name,
                   QStringLiteral("the album builder's Settings > \"Set Default Mats\" showed no window"));
    albumFiles.remove();
}

} // namespace orvella::screenshots
