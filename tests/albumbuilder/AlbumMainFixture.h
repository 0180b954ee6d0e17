#pragma once

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"
#include "shell/ImageMain.h"

#include "editor/ImageEditorFixture.h"
#include "shell/ImageMainState.h"
#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/UiDriver.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>
#include <vector>

namespace orvella::test {

// The main window with a project of two images (a.jpg, b.jpg) open and the album company of
// AlbumFixture in the lab's catalogue; albums are written to the project as the wizard and the
// page sides leave them and opened through the album builder.
class AlbumMainFixture : public ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        AlbumCompany::getInstance().resetAllMats();
        ASSERT_NO_FATAL_FAILURE(
            openEditorProject({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, [](EditorTestProject &) {
                AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory())
                    .write(AlbumFixture::albumCompany());
            }));
    }
    void TearDown() override
    {
        if (ImageMainState::window() && album().getBuildAlbum())
            album().closeAlbumFile();
        ImageEditorFixture::TearDown();
    }

    AlbumMain &album() const { return *window().getAlbumMain(); }
    QMainWindow *frame() const { return album().getFrame(); }

    // The record of AlbumFixture with another album id and name.
    static QMap<QString, QString> record(const QString &albumId, const QString &name)
    {
        QMap<QString, QString> values = AlbumFixture::record(albumId);
        values.insert(QStringLiteral("AlbumNameID"), name);
        return values;
    }

    // Writes the record and the pages (by page file name); returns the record file.
    QString writeAlbum(const QMap<QString, QString> &values,
                       const std::vector<std::pair<QString, AlbumPageFile::Content>> &pages)
    {
        EXPECT_TRUE(AlbumFiling::saveAlbumPrefs(*kit->project, values));
        const QString folder = kit->project->getProjectDir() + QStringLiteral("/Albums/")
                               + values.value(QStringLiteral("AlbumID"));
        for (const auto &[name, page] : pages)
            EXPECT_TRUE(AlbumPageFile::writeAlbumPage(folder + QLatin1Char('/') + name, page).ok());
        return AlbumFiling::getAlbumRecordFile(folder);
    }

    // Three sides: mat 7 holding a.jpg, mat 7 empty, and a blank side.
    QString writeThreeSides(const QMap<QString, QString> &values)
    {
        const std::shared_ptr<ImageData> a = kit->images.front();
        return writeAlbum(
            values,
            {{QStringLiteral("1.ap"),
              {QStringLiteral("m1"),
               QStringLiteral("C1_M2_S3_7"),
               {},
               {{a->getID(), QStringLiteral("C1_M2_S3_7_1"), a->getCropSets().first()->getId(), {}}}}},
             {QStringLiteral("2.ap"), {QStringLiteral("m2"), QStringLiteral("C1_M2_S3_7"), {}, {}}},
             {QStringLiteral("3.ap"), {QStringLiteral("m3"), QString(), {}, {}}}});
    }

    // Opens the album of the record file and waits until its strip shows.
    void openAlbum(const QString &recordFile)
    {
        album().openAlbumFile(recordFile);
        ASSERT_NE(album().getBuildAlbum(), nullptr);
        QCoreApplication::processEvents();
    }

    // View > "Album Builder", as a person shows the column.
    void showColumn()
    {
        chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Album Builder")});
        QWidget *column = album().getColumnPanel();
        ASSERT_TRUE(waitUntil([column] { return column->width() == 252 && column->isVisible(); }))
            << column->width();
        ASSERT_TRUE(waitUntil([this] { return frame()->isVisible() && frame()->menuBar()->isVisible(); }));
    }

    // An item of the album builder's own menus.
    QAction *frameItem(const QStringList &path) const { return findMenuAction(album().getMenuBar(), path); }
    void chooseFrameItem(const QStringList &path) { chooseMenuItem(frame(), path); }
};

} // namespace orvella::test
