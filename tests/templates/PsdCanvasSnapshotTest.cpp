#include "templates/PsdCanvasSnapshot.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "templates/PSDWriter.h"

#include "support/CanvasFixture.h"
#include "support/PsdWalker.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvella::test {

// A saved 2 x 1.6 inch page of a red and a blue block, its snapshot taken; then the open page is
// changed and let go, as the designer may do while the writer's thread writes the snapshot.
class PsdCanvasSnapshotTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_page = canvas(2.0, 1.6, QSize(200, 160));
        ASSERT_TRUE(m_page);
        m_page->addLayer(QRectF(0.0, 0.0, 0.5, 1.0), Qt::red);
        m_page->addLayer(QRectF(0.5, 0.0, 0.5, 1.0), Qt::blue);
        m_designer->setDigitalCanvas(m_page.get());
        ASSERT_TRUE(m_designer->saveCanvas().ok());
    }
    void TearDown() override
    {
        m_designer->setDigitalCanvas(nullptr);
        if (m_page)
            m_page->flush();
        m_page.reset();
        CanvasFixture::TearDown();
    }

    // The merged image's red, green and blue at the document pixel.
    static QColor mergedAt(const PsdWalker &walked, int x, int y)
    {
        const qsizetype plane = qsizetype(walked.rows) * walked.columns;
        const qsizetype at = qsizetype(y) * walked.columns + x;
        return QColor(quint8(walked.merged.at(at)), quint8(walked.merged.at(plane + at)),
                      quint8(walked.merged.at(2 * plane + at)));
    }

    std::unique_ptr<DigitalCanvas> m_page;
};

TEST_F(PsdCanvasSnapshotTest, TheWriterWritesThePageAsSavedWhateverBecomesOfTheOpenOne)
{
    IoResult<std::unique_ptr<PsdCanvasSnapshot>> taken = PsdCanvasSnapshot::take(*m_page, nullptr);
    ASSERT_TRUE(taken.ok()) << taken.errorMessage().toStdString();
    const std::unique_ptr<PsdCanvasSnapshot> snapshot = std::move(taken).value();
    EXPECT_NE(&snapshot->canvas(), m_page.get());
    EXPECT_EQ(snapshot->designer().getDigitalCanvas(), &snapshot->canvas());
    EXPECT_EQ(snapshot->canvas().getSize(), QSize(500, 400)) << "the document's pixels at 250 an inch";

    m_page->getLayers().at(1)->setLayerColor(Qt::green);
    m_page->addLayer(QRectF(0.25, 0.25, 0.5, 0.5), Qt::yellow);
    m_designer->setDigitalCanvas(nullptr);
    m_page->flush();
    m_page.reset();

    const QString file = pathInHome(QStringLiteral("snapshot.psd"));
    PSDWriter writer(file, &snapshot->designer());
    const IoStatus written = writer.process();
    ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const std::optional<PsdWalker> walked = PsdWalker::read(in.readAll());
    ASSERT_TRUE(walked);
    EXPECT_EQ(walked->columns, 500);
    EXPECT_EQ(walked->rows, 400);
    // The white background, the page's own white bottom layer, the red and the blue block.
    EXPECT_EQ(walked->layerCount, 4);
    EXPECT_EQ(walked->records.at(2).rect, QRect(0, 0, 250, 400));
    EXPECT_EQ(walked->records.at(3).rect, QRect(250, 0, 250, 400));
    ASSERT_EQ(walked->merged.size(), 3 * 500 * 400);
    // Both points lie under the later yellow block too.
    EXPECT_EQ(mergedAt(*walked, 200, 200), QColor(Qt::red)) << "the red block, not the later green";
    EXPECT_EQ(mergedAt(*walked, 300, 200), QColor(Qt::blue)) << "no later yellow block";
}

} // namespace orvella::test
