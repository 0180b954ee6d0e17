/*
 * Builds a small album with its own mat catalogue and favourites list, opens it, and reaches the
 * mat browser the way a user does, by right click and menu item. The files must be written before
 * the album is opened, and the mats reset in between. Each stage hands the next a pointer that may
 * be null, and the checks turn a missing one into failures of the pictures that depend on it. The
 * browser is cancelled before the album and the favourites file are removed.
 */
#include "ScreenshotsSelectMat.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "album/ui/AlbumMatSelect.h"
#include "album/ui/ShowAllMats.h"
#include "album/ui/ShowAllMatsMatDisplay.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

namespace {

// Identify the album on disk for writing, opening and removing, which all go through one
// ScreenshotAlbum.
const QString selectMatAlbumId = QStringLiteral("1700000000043");
const QString selectMatAlbumName = QStringLiteral("Garcia Anniversary");

// Takes the fixture's company and appends mats 10 to 13 to its album size. The list is held by
// reference, so the appends land in the company that is returned; a copy of the list would lose
// them. Offsets come in opposite pairs, such as -2 and 2 in mat 10, which spreads the openings
// evenly about 0.
test::AlbumCatalogueBuilder::Company selectMatCompany()
{
    using Builder = test::AlbumCatalogueBuilder;
    Builder::Company company = test::AlbumFixture::albumCompany();
    QList<Builder::Mat> &mats = test::AlbumFixture::albumSize(company).mats;
    mats.append(Builder::Mat{QStringLiteral("10"),
                             {{"1", "3", "3", "-2", "-2", "Rectangle", ""},
                              {"2", "3", "3", "2", "-2", "Rectangle", ""},
                              {"3", "3", "3", "-2", "2", "Rectangle", ""},
                              {"4", "3", "3", "2", "2", "Rectangle", ""}}});
    mats.append(Builder::Mat{
        QStringLiteral("11"),
        {{"1", "4", "4", "-2.5", "0", "Ellipse", ""}, {"2", "4", "4", "2.5", "0", "Ellipse", ""}}});
    mats.append(Builder::Mat{QStringLiteral("12"), {{"1", "10", "10", "0", "0", "Rectangle", ""}}});
    mats.append(Builder::Mat{
        QStringLiteral("13"),
        {{"1", "8", "8", "-5", "0", "Rectangle", ""}, {"2", "8", "8", "5", "0", "Rectangle", ""}},
        true});
    return company;
}

// Writes the album and its favourites; its record file, or null.
// Writes the favourites list of the catalogue's size: mats 8 and 13; false when it could not.
bool writeSelectMatFavorites()
{
    const QString favorites
        = AlbumFiling::getMatFavoritesFile(QStringLiteral("F"), QStringLiteral("C1_M2_S3"));
    QFile favoritesFile(favorites);
    // The null path is tested first, so no open is tried on it. Truncating drops the entries of an
    // earlier list, leaving exactly the two written below.
    if (favorites.isNull() || !favoritesFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // An entry is the size's key, "C1_M2_S3", followed by the mat's number: "C1_M2_S3_13" is the
    // last mat appended above. The same key selects the favourites file. The file is closed as the
    // function returns, so the list is on disk before the browser opens.
    favoritesFile.write("C1_M2_S3_8\nC1_M2_S3_13\n");
    return true;
}

} // namespace

ScreenshotsSelectMat::ScreenshotsSelectMat(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsSelectMat::windowNames()
{
    return {QStringLiteral("select-mat-all"), QStringLiteral("select-mat-favorites")};
}

void ScreenshotsSelectMat::shoot()
{
    const QString allName = QStringLiteral("select-mat-all");
    const QString favoritesName = QStringLiteral("select-mat-favorites");
    m_run.begin(allName);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const ScreenshotAlbum albumFiles(*m_window, selectMatAlbumId, selectMatAlbumName);
    // Without a project nothing is written and the path stays null, which the check below treats
    // like a failed write. Side "s1" names no mat and so is the blank one; "s2" carries mat 7.
    const QString recordFile = project ? albumFiles.write({{QStringLiteral("s1"), QString(), {}, {}},
                                                           {QStringLiteral("s2"), QStringLiteral("C1_M2_S3_7"), {}, {}}},
                                                          selectMatCompany())
                                       : QString();
    // The favourites are written only once the album builder and the record file are there. Both
    // pictures need this album, so both fail together.
    if (!album || recordFile.isNull() || !writeSelectMatFavorites()) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no album could be made in the open project"));
        return;
    }
    // Comes after the new catalogue is written and before the album is opened, so that opening
    // starts from reset mats.
    AlbumCompany::getInstance().resetAllMats();
    if (!albumFiles.open(m_run, windowNames(), recordFile))
        return;
    AlbumStripView *strip = album->getStripView();
    // Two pixels in from the corner keeps the click inside the page rectangle instead of on its
    // edge.
    const QPoint onMat = strip->pageRect(1).topLeft() + QPoint(2, 2);
    screenshotInLoop([strip, onMat] { QTest::mouseClick(strip, Qt::RightButton, {}, onMat); });
    QMenu *menu = strip->getPopUp().getMenu();
    // Stays null when there is no menu or no such entry; the click is then skipped and the missing
    // browser is reported further down.
    QAction *item = nullptr;
    if (menu)
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Select Page Layout"))
                item = action;
    // The entry's rectangle is relied on only once the menu is visible, since the click is aimed
    // at its centre.
    if (item && test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
        screenshotInLoop([menu, item] {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
    // One check covers the whole way here: no menu, no entry, or a browser that did not show in
    // time.
    ShowAllMats *browser = ShowAllMats::getBrowser();
    if (!browser
        || !test::waitUntil([browser] { return browser->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("the blank side's \"Select Page Layout\" showed no Select Mat"));
    } else {
        ShowAllMats::MatDisplay::Panel *panel = browser->getMatDisplay().getAllMatsPanel();
        // Index 2 is the third tile, so at least three are needed; with fewer, the picture is
        // taken without the selecting click.
        if (panel->getTiles().size() > 2)
            screenshotInLoop(
                [panel] { QTest::mouseClick(panel, Qt::LeftButton, {}, panel->tileRect(2).center()); });
        // Lets the selection be painted before the grab.
        QCoreApplication::processEvents();
        m_run.save(allName, browser->grab());
        m_run.collectFaults(allName);

        m_run.begin(favoritesName);
        // Page 1 is the second tab, "My Favorites". If it fails to come forward, only its own
        // picture fails and the browser is still cancelled below.
        if (!screenshotSelectTab(browser->getTabPane(), browser->getTabPane()->widget(1))) {
            m_run.fail(favoritesName, QStringLiteral("the \"My Favorites\" tab did not come forward"));
        } else {
            QCoreApplication::processEvents();
            m_run.save(favoritesName, browser->grab());
            m_run.collectFaults(favoritesName);
        }
        screenshotInLoop([browser] { test::clickButton(browser, QStringLiteral("Cancel")); });
    }
    // Reached whether or not the browser showed, so later shots find neither the album nor its
    // favourites.
    albumFiles.remove();
    QFile::remove(AlbumFiling::getMatFavoritesFile(QStringLiteral("F"), QStringLiteral("C1_M2_S3")));
}

} // namespace orvella::screenshots
