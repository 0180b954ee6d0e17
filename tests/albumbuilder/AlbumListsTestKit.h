#pragma once

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"

#include "support/AlbumFixture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella::test {

// Hears what the album-list listeners are told.
class RecordingAlbumListener : public AlbumFiling::AlbumListModified
{
public:
    void albumCreated(const QString &name) override { created << name; }
    void albumDeleted(const QString &name) override { deleted << name; }
    QStringList created;
    QStringList deleted;
};

// The album builder over a shown main window and a project whose albums are written in code; the
// album dialogs are opened on it and worked by mouse clicks while they are shown.
class AlbumListsTestKit : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        user = ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")));
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 80, 900, 700);
        window->show();
        builder = std::make_unique<AlbumMain>(window.get());
        AlbumFiling::addAlbumListModifiedListener(&listener);
    }
    void TearDown() override
    {
        AlbumFiling::removeListener(&listener);
        builder.reset();
        window.reset();
        albums.reset();
        TempHomeTest::TearDown();
    }

    // An album of the fixture's company under its id and name: its record, one page side with the
    // images placed in the 4x6 opening of mat 7, and its name file.
    QString addAlbum(const QString &albumId,
                     const QString &name,
                     const QList<std::shared_ptr<ImageData>> &placed = {})
    {
        QMap<QString, QString> record = AlbumFixture::record(albumId);
        record.insert(QStringLiteral("AlbumNameID"), name);
        AlbumPageFile::Content page{QStringLiteral("m1"), QStringLiteral("C1_M2_S3_7"), {}, {}};
        for (const std::shared_ptr<ImageData> &image : placed)
            page.images.append(
                AlbumPageFile::Image{image->getID(), QStringLiteral("1"), albums->kit.firstCrop(*image)->getId(), {}});
        const QString folder = albums->writeAlbum(record, {{QStringLiteral("1.ap"), page}});
        AlbumFiling::addAlbum(*albums->kit.project, albumId, name);
        listener.created.clear();
        return folder;
    }

    void openAlbum(const QString &folder)
    {
        const QString recordFile = AlbumFiling::getAlbumRecordFile(folder);
        builder->startBuildAlbum(AlbumFiling::loadAlbumPrefs(recordFile), recordFile);
        ASSERT_NE(builder->getBuildAlbum(), nullptr);
    }
    QString openAlbumName() const
    {
        const BuildAlbum *open = builder->getBuildAlbum();
        return open ? open->getAlbumPreferences(QStringLiteral("AlbumNameID")) : QString();
    }

    // Runs the dialog's entry; the body works the dialog while it is shown and must close it.
    void whileShown(const QString &title, const std::function<void()> &entry, const std::function<void(QWidget *)> &body)
    {
        bool shown = false;
        const auto watch = whenWindowShows(title, [&](QWidget *dialog) {
            shown = true;
            body(dialog);
            QCoreApplication::processEvents();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->close();
            }
        });
        entry();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown) << title.toStdString();
    }

    static QStringList entries(const QListWidget *list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    static QPoint rowCentre(QListWidget *list, int row)
    {
        return list->visualItemRect(list->item(row)).center();
    }
    static void clickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
    }
    // A double click as the mouse gives it: a click, then the second press, which Qt reports as the
    // double click, and its release.
    static void doubleClickRow(QListWidget *list, int row)
    {
        const QPoint point = rowCentre(list, row);
        QWidget *viewport = list->viewport();
        clickRow(list, row);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    }

    std::shared_ptr<ScriptedUser> user;
    std::unique_ptr<AlbumFixture> albums;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AlbumMain> builder;
    RecordingAlbumListener listener;
};

} // namespace orvella::test
