#pragma once

#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumImageTransfer.h"
#include "albumdesigner/AlbumStripView.h"
#include "image/ImageData.h"
#include "lighttable/ImageDragAutoScrollPane.h"

#include "support/AlbumFixture.h"
#include "support/DragEvents.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// A 10 x 10 album (cells of 105 x 105) of the fixture's company, shown in an AlbumStripView inside
// an ImageDragAutoScrollPane 260 x 200: side 1 is mat 8 with a.jpg in its 5x7 opening "1" and its
// 8x10 opening "2" empty; side 2 is mat 7 with b.jpg in its 4x6 opening "1"; sides 3 and 4 are
// blank; sides 5 and 6 are the halves of the empty panorama mat 9. The project also holds c.jpg to e.jpg,
// placed nowhere. Each test opens it (open).
class AlbumStripViewFixture : public TempHomeTest
{
protected:
    static constexpr char MAT_8[] = "C1_M2_S3_8";
    static constexpr char MAT_7[] = "C1_M2_S3_7";
    static constexpr char MAT_9[] = "C1_M2_S3_9";
    // The openings: mat 8's 5x7 and 8x10, mat 7's 4x6, the panorama's 10x20.
    static inline const QString L8_1 = QStringLiteral("C1_M2_S3_8_1");
    static inline const QString L8_2 = QStringLiteral("C1_M2_S3_8_2");
    static inline const QString L7_1 = QStringLiteral("C1_M2_S3_7_1");
    static inline const QString L9_1 = QStringLiteral("C1_M2_S3_9_1");

    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
    }

    // Writes the album over a project of a lab with these switches and shows it.
    void open(const TestLabOptions &lab = {})
    {
        AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        AlbumFixture::albumSize(company).maxPages = QStringLiteral("30");
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company, lab);
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
            m_images.push_back(m_albums->kit.addImage(QString::fromLatin1(name)));
        const QString folder = m_albums->writeAlbum(
            AlbumFixture::record(),
            {{"1.ap",
              {"m1",
               MAT_8,
               {},
               {{image(0)->getID(), L8_1, m_albums->kit.firstCrop(*image(0))->getId(), {}}}}},
             {"2.ap",
              {"m2",
               MAT_7,
               {},
               {{image(1)->getID(), L7_1, m_albums->kit.firstCrop(*image(1))->getId(), {}}}}},
             {"3.ap", {"m3", "", {}, {}}},
             {"4.ap", {"m4", "", {}, {}}},
             {"5.ap", {"m5", MAT_9, "m6", {}}},
             {"6.ap", {"m6", MAT_9, "m5", {}}}});
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, true);
        m_view = new AlbumStripView(*m_album);
        m_pane = std::make_unique<ImageDragAutoScrollPane>(
            m_view, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff);
        m_pane->resize(260, 200);
        m_pane->show();
    }
    void TearDown() override
    {
        // Qt sends a drag's later events to the widget that took its start until the drag is
        // dropped or leaves: a drag a test left over the strip leaves it before the strip goes.
        if (m_view)
            dragLeave(m_view);
        m_pane.reset();
        m_album.reset();
        m_images.clear();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    const std::shared_ptr<ImageData> &image(int index) const { return m_images.at(std::size_t(index)); }
    std::shared_ptr<AlbumMatPage> side(int index) const
    {
        return std::dynamic_pointer_cast<AlbumMatPage>(m_album->getAlbumPage(index));
    }
    // The image in the side's opening; null when it is empty.
    std::shared_ptr<ImageData> imageIn(int index, const QString &location) const
    {
        const AlbumMatPage::ImageTable &table = side(index)->getImageTable();
        const auto it = table.find(location);
        return it == table.end() ? nullptr : it->second;
    }
    // A point of the strip inside the side's opening and no other; the centre of the side's
    // picture when the location is null and that lies in no opening.
    QPoint inOpening(int index, const QString &location) const
    {
        const QRect page = m_view->pageRect(index);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (side(index)->overShape(QPointF(x, y)) == location)
                    return page.topLeft() + QPoint(x, y);
        ADD_FAILURE() << "no point in " << location.toStdString();
        return page.center();
    }
    // The bytes of the side's page file.
    QByteArray pageFile(int index) const
    {
        QFile file(m_albums->albumFolder() + QStringLiteral("/%1.ap").arg(index));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A point on the side's mat outside every opening.
    QPoint onMat(int index) const { return inOpening(index, QString()); }
    // A point on the side's information line.
    QPoint onLabel(int index) const { return m_view->cellRect(index).topLeft() + QPoint(20, 4); }

    std::shared_ptr<ScriptedUser> m_user;
    std::unique_ptr<AlbumFixture> m_albums;
    std::vector<std::shared_ptr<ImageData>> m_images;
    std::unique_ptr<BuildAlbum> m_album;
    AlbumStripView *m_view = nullptr; // owned by the pane
    std::unique_ptr<ImageDragAutoScrollPane> m_pane;
};

} // namespace orvella::test
