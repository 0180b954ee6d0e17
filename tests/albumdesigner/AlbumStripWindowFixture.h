/*
 * Puts an album strip on screen for tests that drag images out of it or drop them on it. SetUp has
 * writeAlbum put the catalogue, the album's record and one page on disk while the project is
 * opened, then builds the album from that folder and wraps a view of it in a scroll pane. Tests
 * aim at the page through inOpening, which finds a point by asking the page's own hit test. The
 * pane, the view and the album depend on each other, so TearDown takes them apart in a set order.
 */
#pragma once

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumImageTransfer.h"
#include "albumdesigner/AlbumStripView.h"
#include "framework/MainWindowRoles.h"
#include "image/CropSet.h"
#include "lighttable/ImageDragAutoScrollPane.h"

#include "editor/ImageEditorFixture.h"
#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "base/settings/DataHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// The main window with a project of a.jpg and b.jpg; its album's side 1 is mat 8 with a.jpg, cut
// by an album crop mask of its own, in the 5x7 opening and the 8x10 opening empty. The album is
// shown in a strip view of the test's own inside an ImageDragAutoScrollPane.
class AlbumStripWindowFixture : public ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        AlbumCompany::getInstance().resetAllMats();
        ASSERT_NO_FATAL_FAILURE(
            openEditorProject({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")},
                              [this](EditorTestProject &project) { writeAlbum(project); }));
        // Needs m_folder, which writeAlbum set during the call above.
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), m_folder, true);
        const MainWindowRoles roles = window().roles();
        m_view
            = new AlbumStripView(*m_album, {roles.images, roles.ordering, roles.screens, roles.lightTable});
        m_pane = std::make_unique<ImageDragAutoScrollPane>(
            m_view, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff);
        m_pane->resize(260, 300);
        m_pane->show();
    }
    void TearDown() override
    {
        // The pane goes first because it owns the view, and the view was built on a reference to
        // *m_album.
        m_pane.reset();
        m_album.reset();
        ImageEditorFixture::TearDown();
    }

    void writeAlbum(EditorTestProject &project)
    {
        AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory())
            .write(AlbumFixture::albumCompany());
        const std::shared_ptr<ImageData> a = project.images.front();
        // The crop covers 20% to 70% of the width and 10% to 90% of the height. It must exist
        // before the page is written, because the page refers to it by id.
        m_albumCrop = std::make_shared<CropSet>(CropSet::getNewId(),
                                                std::make_shared<QRectF>(0.2, 0.1, 0.5, 0.8),
                                                CropSet::CROP_VERTICAL,
                                                CropSet::PARENT_ALBUM,
                                                0.0,
                                                1);
        a->addCropSet(m_albumCrop, false);
        ASSERT_TRUE(AlbumFiling::saveAlbumPrefs(*project.project, AlbumFixture::record()));
        m_folder = project.project->getProjectDir() + QStringLiteral("/Albums/") + AlbumFixture::ALBUM_ID;
        // Only kFilled gets an image entry, which is what leaves kEmpty empty.
        ASSERT_TRUE(AlbumPageFile::writeAlbumPage(m_folder + QStringLiteral("/1.ap"),
                                                  {QStringLiteral("m1"),
                                                   QStringLiteral("C1_M2_S3_8"),
                                                   {},
                                                   {{a->getID(), kFilled, m_albumCrop->getId(), {}}}})
                        .ok());
    }

    std::shared_ptr<AlbumMatPage> side() const
    {
        // Index 0 is the cover, so side 1 is entry 1. The cast gives null if that entry is no mat
        // page.
        return std::dynamic_pointer_cast<AlbumMatPage>(m_album->getAlbumPage(1));
    }
    // A point of the strip in the opening and no other; null: on the mat outside every opening.
    QPoint inOpening(const QString &location) const
    {
        // overShape takes page coordinates, so the page's corner is added back for the result. The
        // scan runs row by row and returns the first hit, which lies on the top edge of the
        // opening.
        const QRect page = m_view->pageRect(1);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (side()->overShape(QPointF(x, y)) == location)
                    return page.topLeft() + QPoint(x, y);
        // The failure is recorded but the function goes on, so the caller still gets a usable
        // point.
        ADD_FAILURE() << "no point in " << location.toStdString();
        return page.center();
    }

    static inline const QString kFilled = QStringLiteral("C1_M2_S3_8_1");
    static inline const QString kEmpty = QStringLiteral("C1_M2_S3_8_2");
    QString m_folder;
    std::shared_ptr<CropSet> m_albumCrop;
    std::unique_ptr<BuildAlbum> m_album;
    AlbumStripView *m_view = nullptr; // owned by the pane
    std::unique_ptr<ImageDragAutoScrollPane> m_pane;
};

} // namespace orvella::test
