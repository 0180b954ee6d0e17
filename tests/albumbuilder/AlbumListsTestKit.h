#pragma once

#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCoreApplication>
#include <QFileInfo>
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

// The album builder's column shown beside the main window's project; albums are written to the
// project in code, and the album dialogs are opened from the album builder's File menu and worked
// by mouse clicks while they are shown.
class AlbumListsTestKit : public AlbumMainFixture
{
protected:
    void SetUp() override
    {
        AlbumMainFixture::SetUp();
        user = ScriptedUser::install();
        ASSERT_NO_FATAL_FAILURE(showColumn());
        AlbumFiling::addAlbumListModifiedListener(&listener);
    }
    void TearDown() override
    {
        AlbumFiling::removeListener(&listener);
        AlbumMainFixture::TearDown();
    }

    QString albumsFolder() const { return kit->project->getProjectDir() + QStringLiteral("/Albums"); }

    // An album of AlbumFixture's company under its id and name: its record, one page side with the
    // images placed in the 4x6 opening of mat 7, and its name file. Returns the album's folder.
    QString addAlbum(const QString &albumId,
                     const QString &name,
                     const QList<std::shared_ptr<ImageData>> &placed = {})
    {
        AlbumPageFile::Content page{QStringLiteral("m1"), QStringLiteral("C1_M2_S3_7"), {}, {}};
        for (const std::shared_ptr<ImageData> &image : placed)
            page.images.append(AlbumPageFile::Image{
                image->getID(), QStringLiteral("1"), image->getCropSets().first()->getId(), {}});
        const QString recordFile = writeAlbum(record(albumId, name), {{QStringLiteral("1.ap"), page}});
        AlbumFiling::addAlbum(*kit->project, albumId, name);
        listener.created.clear();
        return QFileInfo(recordFile).absolutePath();
    }

    // Books the image's first crop mask in the lab's size into the open order.
    void orderPrint(const std::shared_ptr<ImageData> &image, const QString &sizeId)
    {
        kit->project->getCurrentOrder()->updateQty(
            image, image->getCropSets().first(), kit->lab->getImageSize(sizeId), 1, false);
    }

    QString openAlbumName() const
    {
        const BuildAlbum *open = album().getBuildAlbum();
        return open ? open->getAlbumPreferences(QStringLiteral("AlbumNameID")) : QString();
    }

    // Chooses the album builder's File menu item; the body works the dialog of the title while it
    // is shown and must close it.
    void whileShown(const QString &item, const QString &title, const std::function<void(QWidget *)> &body)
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
        chooseFrameItem({QStringLiteral("File"), item});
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
    RecordingAlbumListener listener;
};

} // namespace orvella::test
