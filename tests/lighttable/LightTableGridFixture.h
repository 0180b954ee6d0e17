#pragma once

#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDisplay.h"

#include "support/ProjectFixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

namespace orvella::test {

// A grid shown alone, with a host of the test's own, over records that need no project. The grid
// installs its layouts from the event loop, so every step runs the posted events before looking.
class LightTableGridFixture : public ProjectFixture
{
protected:
    class Host final : public LightTableDisplay
    {
    public:
        virtual ~Host() = default;
        ImageGroup *getCurrentGroup() const override { return group; }
        ImageGroup *group = nullptr;
    };

    void TearDown() override
    {
        m_table.reset();
        ProjectFixture::TearDown();
    }

    // IMG_0000.JPG on, their originals in <home>/photos, none on disk.
    LightTable::ImageList records(int count) const
    {
        LightTable::ImageList images;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
            images.push_back(std::make_shared<ImageData>(pathInHome(QStringLiteral("project")),
                                                         name,
                                                         pathInHome(QStringLiteral("photos/")) + name,
                                                         1700000000000,
                                                         nullptr));
        }
        return images;
    }

    // A new grid of that size over the images, shown, its layout installed. The viewport is the
    // whole widget while no vertical scroll bar is needed.
    LightTable &showTable(const LightTable::ImageList &images, const QSize &size)
    {
        m_table = std::make_unique<LightTable>(&m_host);
        m_table->resize(size);
        m_table->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_table.get()));
        m_table->setImages(images);
        settle();
        return *m_table;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The middle of the cell of that list index, in viewport coordinates.
    QPoint cellCentre(int index) const
    {
        const int columns = m_table->getColumnCount();
        const QModelIndex cell = m_table->model()->index(index / columns, index % columns);
        return m_table->visualRect(cell).center();
    }

    // The list positions of the selection, in selection order.
    std::vector<int> selectedIndexes() const
    {
        std::vector<int> indexes;
        const LightTable::ImageList &images = m_table->getImages();
        for (const LightTable::ImagePtr &image : m_table->getSelectedImages())
            indexes.push_back(int(std::find(images.begin(), images.end(), image) - images.begin()));
        return indexes;
    }

    Host m_host;
    std::unique_ptr<LightTable> m_table;
};

} // namespace orvella::test
